// Calls a command away from the page's thread: the `update` reply whose sound
// changed is megabytes of JSON, whose loading, decoding and parsing would hold
// up the display frames while a slider is dragged. A reply's sound comes back
// with its spectrum and waveform as plot columns, its Bode curves as the Bode
// plots' columns; their typed columns move without a copy. So do the points
// of a STEP file's curves, each curve's as one array of x, y, z triples.
// Updates go through the update line, which sends the next one as soon as a
// reply has come, before it is parsed, shaped and handed over.
import { bodeAsColumns, spectrumColumns, waveColumns } from './plots/columns.js';
import { jsonText } from './json-text.js';
import { createUpdateLine } from './update-line.js';

/** The text of a command's JSON reply; rejects with the error text. */
async function fetchText({ id, url, init }) {
  const fetching = fetch(url, init);
  self.postMessage({ id, started: true });
  const response = await fetching;
  if (!response.ok) throw await response.text();
  return jsonText(await response.arrayBuffer());
}

const updates = createUpdateLine((body, call) => fetchText({ ...call, init: { ...call.init, body } }));

/** The reply with its curves as typed columns, and the buffers that move with it. */
function shaped(url, reply) {
  const transfer = [];
  if (reply?.sound) {
    reply.sound.spectrum = spectrumColumns(reply.sound.spectrum);
    reply.sound.wave = waveColumns(reply.sound.wave);
    transfer.push(...reply.sound.spectrum.map((column) => column.buffer));
  }
  if (reply?.bode) {
    const { bode, buffers } = bodeAsColumns(reply.bode);
    reply.bode = bode;
    transfer.push(...buffers);
  }
  if (url.endsWith('/ipc/open_step') && reply !== null) {
    for (const curve of reply.curves) {
      curve.pts = Float64Array.from(curve.pts.flat());
      transfer.push(curve.pts.buffer);
    }
  }
  return transfer;
}

// A message with `params` is an update, whose body the update line writes.
self.onmessage = async ({ data: call }) => {
  try {
    const reply = call.params === undefined ? JSON.parse(await fetchText(call)) : await updates.submit(call);
    const transfer = shaped(call.url, reply);
    self.postMessage({ id: call.id, reply }, transfer);
  } catch (error) {
    self.postMessage({ id: call.id, error: String(error) });
  }
};
