// Readout formats of the result panels beside the toolkit's own. A reply
// writes a value that is not finite as null; it reads "—", never "NaN".

/** A number through its format; "—" for null or a value that is not finite. */
export const shown = (format, x) => (Number.isFinite(x) ? format(x) : '—');

export const fix4 = (x) => x.toFixed(4);
export const fix5 = (x) => x.toFixed(5);
