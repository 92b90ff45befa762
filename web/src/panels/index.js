// Every panel of the dock but the 3-D view, registered in refresh order.
import { registerPane } from '../registry.js';
import { sectionPanel } from './section.js';
import { formPanel } from './form.js';
import { lengthMaterialPanel } from './length-material.js';
import { strikePanel } from './strike.js';
import { benchPanel } from './bench.js';
import { animationPanel } from './animation.js';
import { soundPanel } from './sound.js';
import { emptyPanel } from './stand-ins.js';

export function registerPanels() {
  registerPane('Section', sectionPanel);
  registerPane('Form', formPanel);
  registerPane('LengthMaterial', lengthMaterialPanel);
  registerPane('Strike', strikePanel);
  registerPane('Bench', benchPanel);
  registerPane('Animation', animationPanel);
  registerPane('Sound', soundPanel);
  for (const id of ['Properties', 'Modes', 'Tuning', 'Response', 'Spectrum', 'Bode', 'Motion', 'Waves']) {
    registerPane(id, emptyPanel);
  }
}
