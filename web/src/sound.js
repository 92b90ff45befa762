// Playback of the strike sound.
import { samples } from './commands.js';
import { store } from './state.js';

export { tauOrInfinity } from './decay.js';

export const SAMPLE_RATE = 48000;

let audioContext = null;

/**
 * Plays the current strike sound once. The context is created and resumed
 * before the samples are fetched, inside the user's gesture. Sources are not
 * kept: quick strikes overlap.
 */
export async function playStrike() {
  audioContext ??= new AudioContext({ sampleRate: SAMPLE_RATE });
  if (audioContext.state === 'suspended') await audioContext.resume();
  const data = new Float32Array(await samples());
  if (data.length === 0) return;
  const buffer = audioContext.createBuffer(1, data.length, SAMPLE_RATE);
  buffer.copyToChannel(data, 0);
  const source = audioContext.createBufferSource();
  source.buffer = buffer;
  source.connect(audioContext.destination);
  source.start();
}

/** Strikes: the sound starts and the animations restart from the moment of the strike. */
export function strikeAndListen() {
  playStrike();
  store.workingParams.t = 0;
}
