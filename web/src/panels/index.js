// Every panel of the dock but the 3-D view, registered in refresh order.
import '../styles/panels.css';
import { registerPane } from '../registry.js';
import { sectionPanel } from './section.js';
import { formPanel } from './form.js';
import { lengthMaterialPanel } from './length-material.js';
import { strikePanel } from './strike.js';
import { benchPanel } from './bench.js';
import { animationPanel } from './animation.js';
import { soundPanel } from './sound.js';
import { propertiesPanel } from './properties.js';
import { modesPanel } from './modes.js';
import { tuningPanel } from './tuning.js';
import { responsePanel } from './response.js';
import { spectrumPanel } from './spectrum.js';
import { bodePanel } from './bode.js';
import { motionPanel } from './motion.js';
import { wavesPanel } from './waves.js';

export function registerPanels() {
  registerPane('Section', sectionPanel);
  registerPane('Form', formPanel);
  registerPane('LengthMaterial', lengthMaterialPanel);
  registerPane('Strike', strikePanel);
  registerPane('Bench', benchPanel);
  registerPane('Animation', animationPanel);
  registerPane('Sound', soundPanel);
  registerPane('Properties', propertiesPanel);
  registerPane('Modes', modesPanel);
  registerPane('Tuning', tuningPanel);
  registerPane('Response', responsePanel);
  registerPane('Spectrum', spectrumPanel);
  registerPane('Bode', bodePanel);
  registerPane('Motion', motionPanel);
  registerPane('Waves', wavesPanel);
}
