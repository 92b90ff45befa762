// The keys of the sound and the Bode curves in the text of an `update` reply,
// read without parsing its megabytes, so that the next update can leave with
// them at once. The back end writes the record's members in a fixed order,
// the sound right after "fe_generation" and the Bode curves last but one, and
// each of the two as null or as an object whose first member is its key.
// Outside strings a member name is the only place where `"name":` can stand,
// and neither the sound nor what follows the Bode curves has a member of
// that name; the reader still gives up on any other layout, and its caller
// checks its reading against the parsed reply.

/** The value of a member that is null or an object whose first member is "key": null, the key, or undefined otherwise. */
function keyAt(text, at) {
  if (text.startsWith('null', at)) return null;
  const open = '{"key":"';
  if (!text.startsWith(open, at)) return undefined;
  const from = at + open.length;
  let end = from;
  while (end < text.length && text[end] !== '"') end += text[end] === '\\' ? 2 : 1;
  if (end >= text.length) return undefined;
  return JSON.parse(text.slice(from - 1, end + 1));
}

/**
 * @returns {{sound: string|null, bode: string|null}|null} each key, null for
 *   a member that is null; null when the text is not laid out as expected
 */
export function replyKeys(text) {
  const generationName = '"fe_generation":';
  const generationAt = text.indexOf(generationName);
  if (generationAt < 0) return null;
  const afterGeneration = generationAt + generationName.length;
  const soundName = /^-?\d+,"sound":/.exec(text.slice(afterGeneration, afterGeneration + 32));
  const bodeName = ',"bode":';
  const bodeAt = text.lastIndexOf(bodeName);
  if (!soundName || bodeAt < afterGeneration) return null;
  const sound = keyAt(text, afterGeneration + soundName[0].length);
  const bode = keyAt(text, bodeAt + bodeName.length);
  if (sound === undefined || bode === undefined) return null;
  return { sound, bode };
}
