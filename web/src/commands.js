// The one module that spells the back end's command names and argument keys.
import { commandRequest, invokeCommand, invokeForBytes, listenEvent } from './host.js';
import { invokeOffThread } from './off-thread.js';

export { listenEvent };

export const startup = () => invokeCommand('startup');
/**
 * Fetched and parsed off the page's thread, one at a time, with the keys of
 * the sound and Bode curves last received; the sound's spectrum and waveform
 * arrive as plot columns. Resolves with null when later settings took the
 * place of these before they left.
 */
export const update = (params) => invokeOffThread({ ...commandRequest('update'), params });
export const motion = (params, have) => invokeCommand('motion', { params, have });
export const feGeometry = () => invokeCommand('fe_geometry');
/** The strike sound's samples: 32-bit little-endian floats at 48000 Hz, in an ArrayBuffer. */
export const samples = () => invokeForBytes('samples');
export const saveWav = () => invokeCommand('save_wav');
export const exportReport = (params, date, stamp) => invokeCommand('export_report', { params, date, stamp });
export const saveParams = (params, stamp) => invokeCommand('save_params', { params, stamp });
export const openParams = () => invokeCommand('open_params');
export const openManual = () => invokeCommand('open_manual');
/** Parsed off the page's thread, a file of many curves answering megabytes; each curve's `pts` arrive as x, y, z triples in one Float64Array. */
export const openStep = () => invokeOffThread(commandRequest('open_step'));
export const joinStep = (ids, reverse) => invokeCommand('join_step', { ids, reverse });
export const cutPlan = (params) => invokeCommand('cut_plan', { params: { ...params } });
export const cutUnison = (params) => invokeCommand('cut_unison', { params: { ...params } });

export const onFeSolvedEvent = (handler) => listenEvent('fe-solved', handler);
