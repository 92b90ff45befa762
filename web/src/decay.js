// Decay times travel as null for an undamped mode.
export const tauOrInfinity = (tau) => (tau === null ? Infinity : tau);
