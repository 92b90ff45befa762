// The worked numbers of the manual are the program's own: each sentence below
// is composed from the back end's results, rounded to the digits the text
// prints, and must stand in the manual as written.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { hostAvailable, startHost, usingStub } from '../support/host.js';
import { ARC_300, ROUND_WIRE, analysis, betaL, hostCaller } from '../../scripts/figures/program-numbers.js';

const manual = readFileSync(new URL('../../src/manual/manuel.md', import.meta.url), 'utf8');
const fr = (v, digits) => v.toFixed(digits).replace('.', ',');
/** The sentence with each {} replaced by a value printed to its digits: [[value, digits], …]. */
const compose = (template, values) => values.reduce((text, [v, digits]) => text.replace('{}', fr(v, digits)), template);

describe('the manual\'s worked numbers against the program', { skip: (!hostAvailable() || usingStub) && 'needs the real physics' }, () => {
  let host;
  let call;
  let initial;
  const solve = (changes) => analysis(call, initial, changes);
  before(async () => {
    host = await startHost();
    call = hostCaller(host.url);
    ({ initial } = await call('startup'));
  });
  after(() => host?.close());

  const expectStated = (template, values) => {
    const sentence = compose(template, values);
    assert.ok(manual.includes(sentence), `the manual should say: « ${sentence} »`);
  };

  test('the round wire: EL1 over 90 mm, the length for 1788 Hz, βL and the ratios of its modes', async () => {
    const wire = await solve({ ...ROUND_WIRE, target_hz: 1788 });
    expectStated('Le tableau donne EL1 à {} Hz', [[wire.bending[0].f1t, 1]]);
    expectStated('sonne à {} Hz sur 90 mm ; pour la cible 1788 Hz, il faut {} mm', [[wire.bending[0].f1t, 1], [wire.tuning.l_tim, 1]]);
    expectStated('les trois premiers valent {}, {} et {}', [0, 1, 2].map((k) => [betaL(wire, k), 3]));
    const ratio = (k) => wire.bending[k].f1 / wire.bending[0].f1;
    expectStated('1 : {} : {} : {} : {} : {}', [[ratio(1), 2], ...[2, 3, 4, 5].map((k) => [ratio(k), 1])]);
  });

  test('the beat block of the wire tuned to 1788 Hz: the second vibrel\'s lengths for a beat of 3 Hz', async () => {
    const tuned = (await solve({ ...ROUND_WIRE, target_hz: 1788 })).tuning.l_tim;
    const wire = await solve({ ...ROUND_WIRE, target_hz: 1788, length_mm: tuned, beat_hz: 3 });
    assert.equal(fr(wire.tuning.f_now, 0), '1788');
    const b = wire.beat_tune;
    expectStated('raccourci à L = {} mm, sonne à 1788 Hz. Pour un battement de 3 Hz, l\'écart de longueur vaut {} × 3 / (2 × 1788) = {} mm, soit {} µm : le bloc donne L₂ = {} ou {} mm',
      [[b.l_now, 1], [b.l_now, 1], [b.dl, 3], [1000 * b.dl, 0], [b.l_minus, 3], [b.l_plus, 3]]);
    expectStated('plus court ou plus long de {} µm', [[1000 * b.dl, 0]]);
  });

  test('the damping times of the 0.6 mm steel wire at 35 Hz, 1800 Hz and 12 kHz', async () => {
    const reference = await solve(ROUND_WIRE);
    const f90 = reference.bending[0].f1;
    for (const [label, hz] of [['35 Hz', 35], ['1800 Hz', 1800], ['12 kHz', 12000]]) {
      // EL1 at the wanted frequency: f ∝ 1/L².
      const wire = await solve({ ...ROUND_WIRE, length_mm: 90 * Math.sqrt(f90 / hz) });
      expectStated(`| ${label} | {} s |`, [[wire.bending[0].tau1, 1]]);
    }
  });

  test('the 300° arc, the same wire straight, and the beat of its doublet', async () => {
    const arc = await solve(ARC_300);
    const [z, xy] = ['selon z', 'plan xy'].map((family) => arc.fe.find((m) => m.family === family).freq);
    const straight = (await solve({ ...ROUND_WIRE, length_mm: arc.developed_mm })).bending[0].f1t;
    expectStated('donne EL1 · selon z à {} Hz et EL1 · plan xy à {} Hz. Le même fil, droit, sonne à {} Hz.', [[z, 1], [xy, 1], [straight, 1]]);
    expectStated('le premier mode monte de {} à {} fois : {} et {} Hz au lieu de {} Hz', [[z / straight, 1], [xy / straight, 1], [z, 1], [xy, 1], [straight, 1]]);
    expectStated('sonnent vers {} Hz (selon z) et {} Hz (plan xy)', [[z, 0], [xy, 0]]);
    expectStated('ils battent à environ {} Hz', [[xy - z, 0]]);
  });

  test('the tip of the two-turn spiral with the starting section moves about 0.1 mm', async () => {
    const spiral = { form: 'Spiral' };
    const reply = await solve(spiral);
    const motion = await call('motion', { params: { ...initial, ...spiral }, have: '' });
    let largest = 0;
    for (const slice of [...motion.lo, ...motion.hi]) largest = Math.max(largest, ...slice.map(Math.abs));
    expectStated('une spirale de deux tours ({} mm développés) frappée au bout avec 0,02 mN·s a un bout qui bouge d\'environ {} mm', [[reply.developed_mm, 0], [largest, 1]]);
  });

  test('the examples: a flat of 2 µm, the starting hexagon with EL1 axe 2 unchecked, the short rectangle', async () => {
    const flat = await solve({ ...ROUND_WIRE, shape: 'RoundFlat', flat_depth: 0.002, length_mm: 15.4 });
    const [f1, f2] = [flat.bending[0].f1t, flat.bending[0].f2t];
    expectStated('f₂/f₁ ≈ {}, soit un battement d\'environ {} Hz', [[f2 / f1, 3], [f2 - f1, 0]]);
    const hexagon = await solve({});
    expectStated('l\'axe 1 est tourné d\'environ {}° par rapport à x', [[(hexagon.props.theta1 * 180) / Math.PI, 0]]);
    // EL1's axis 2 unchecked: gone from the sound and the envelope, while the gap of the two modes stays.
    const unchecked = await solve({ excluded: ['EL1 · axe 2'] });
    const [first, second] = unchecked.doublet.map((m) => m.freq);
    assert.ok(hexagon.sound.peaks.includes(second) && !unchecked.sound.peaks.includes(second), 'EL1 axe 2 leaves the sound');
    assert.deepEqual([unchecked.response.w2, unchecked.response.depth], [0, 0]);
    expectStated('La barre du haut affiche pourtant toujours un battement de {} Hz', [[second - first, 1]]);
    const rectangle = await solve({ ...ROUND_WIRE, shape: 'Rectangle', rect: [3, 5], length_mm: 10 });
    expectStated('f₂/f₁ = √(I₂/I₁), vaut {}', [[Math.sqrt(rectangle.props.i2 / rectangle.props.i1), 2]]);
    assert.ok(rectangle.bending[0].f1t < 0.97 * rectangle.bending[0].f1, 'the Timoshenko column is clearly lower');
  });
});
