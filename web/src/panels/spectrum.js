// Spectrum panel: listening, saving the WAV file, the spectrum of the strike
// sound with its partials marked, and the waveform after the filters.
import { bind, button, colourKey, elt, fix1, fix3, onFrame, subLabel } from '../ui.js';
import { palette } from '../palette.js';
import { saveWav } from '../commands.js';
import { refreshAll } from '../registry.js';
import { strikeAndListen } from '../sound.js';
import { drawMarks, makePlot } from '../plots/plot.js';
import { markStale, reply, shown, wp } from './results.js';

/** The last save's reply, kept across rebuilds of the panel. */
let lastWavMessage = null;

async function saveSound() {
  try {
    lastWavMessage = await saveWav();
  } catch (error) {
    lastWavMessage = `échec : ${error}`;
  }
  refreshAll();
}

export const spectrumPanel = {
  key: () => String(reply()?.valid ?? 'none'),
  build(el) {
    markStale(el);
    if (!reply()?.valid) return;
    const message = elt('div', { class: 'hint' });
    bind(() => {
      message.hidden = !lastWavMessage;
      message.textContent = lastWavMessage ?? '';
      message.style.color = `var(${String(lastWavMessage).startsWith('échec') ? '--alert' : '--muted'})`;
    });
    const spectrum = makePlot({
      height: 200,
      grow: 0.42,
      series: [{ color: palette.cyan, width: 1.2 }],
      yInclude: [-80, 5],
      xFromZero: true,
      decimate: true,
      hover: (x, v) => `${shown(fix1, x)} Hz · ${shown(fix1, v[0])} dB`,
      draw: (u, ctx) => drawMarks(u, ctx, reply().sound?.peaks ?? [], 0, palette.warm, 3),
    });
    const wave = makePlot({
      height: 160,
      grow: 0.32,
      series: [
        { color: palette.cyan, width: 1 },
        { color: palette.cyan, width: 1 },
      ],
      band: { from: 1, to: 2, color: 'rgba(14, 255, 212, 0.35)' },
      yInclude: [-1, 1],
      xFromZero: true,
      xLabel: 't [s]',
      hover: (x, v) => `t = ${shown(fix3, x)} s · ${shown(fix3, v[0])} à ${shown(fix3, v[1])}`,
      timeCursor: () => wp().t,
    });
    el.append(
      elt('div', { class: 'hrow' }, [button('Écouter', strikeAndListen), button('Enregistrer WAV', saveSound)]),
      message,
      spectrum.el,
      colourKey([
        [palette.cyan, 'spectre du son [dB]'],
        [palette.warm, 'modes calculés'],
      ]),
      subLabel('onde sonore, après filtres'),
      wave.el,
    );
    let drawnKey = null;
    bind(() => {
      const sound = reply().sound;
      if (!sound || sound.key === drawnKey) return;
      drawnKey = sound.key;
      spectrum.set(sound.spectrum);
      wave.set(sound.wave);
    });
    onFrame(wave.redraw);
  },
};
