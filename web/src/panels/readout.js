// Readout formats of the result panels beside the toolkit's own. A reply
// writes a value that is not finite as null; it reads "—", never "NaN".
import { fixed } from '../ui/format.js';

/** A number through its format; "—" for null or a value that is not finite. */
export const shown = (format, x) => (Number.isFinite(x) ? format(x) : '—');

export const fix4 = (x) => fixed(x, 4);
export const fix5 = (x) => fixed(x, 5);
