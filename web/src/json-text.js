// The text of a JSON reply for JSON.parse, decoded from its bytes. A text with
// a single character outside ASCII is stored two bytes per character, which
// takes the decoder and the parser about twice as long over megabytes of
// numbers; JSON allows such characters only inside strings, where a \u escape
// stands for them, so the text is decoded as ASCII with its few others escaped.

// A mark U+FEFF inside the text is a character like any other.
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });

/** The first index from `from` whose byte is outside ASCII, or the length. */
function nextWide(bytes, from) {
  let i = from;
  while (i < bytes.length && i % 4 !== 0) {
    if (bytes[i] >= 0x80) return i;
    i += 1;
  }
  // Four bytes at a time, up to the word that holds one.
  const words = new Uint32Array(bytes.buffer, 0, bytes.length >> 2);
  let w = i >> 2;
  while (w < words.length && !(words[w] & 0x80808080)) w += 1;
  i = Math.max(i, w << 2);
  while (i < bytes.length && bytes[i] < 0x80) i += 1;
  return i;
}

/** `text` with every UTF-16 unit written as a \u escape. */
function escaped(text) {
  let out = '';
  for (let k = 0; k < text.length; k += 1) out += `\\u${text.charCodeAt(k).toString(16).padStart(4, '0')}`;
  return out;
}

/** The UTF-8 bytes of a JSON text (an ArrayBuffer) as a string that JSON.parse reads as it would their plain decoding. */
export function jsonText(buffer) {
  const bytes = new Uint8Array(buffer);
  const parts = [];
  let from = 0;
  for (let i = nextWide(bytes, 0); i < bytes.length; i = nextWide(bytes, from)) {
    let end = i;
    while (end < bytes.length && bytes[end] >= 0x80) end += 1;
    parts.push(decoder.decode(bytes.subarray(from, i)), escaped(decoder.decode(bytes.subarray(i, end))));
    from = end;
  }
  parts.push(decoder.decode(bytes.subarray(from)));
  return parts.join('');
}
