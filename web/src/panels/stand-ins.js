// The result panels (properties, modes, tuning, response, spectrum, Bode,
// motion, waves) have their places in the dock; their content comes later.
export const emptyPanel = { key: () => '', build: () => {} };
