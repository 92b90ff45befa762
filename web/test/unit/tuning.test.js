import { test } from 'node:test';
import assert from 'node:assert/strict';
import { millingChanges, scaledCentreLine, semitoneTargets, writeFinite } from '../../src/panels/tuning-writes.js';
import { doubletFacts, errorSentence, resultFacts } from '../../src/panels/milling-facts.js';
import { countLabels, excludedAfterTick, strikeShares } from '../../src/panels/mode-counting.js';

const near = (a, b, tol = 1e-9) => assert.ok(Math.abs(a - b) < tol, `${a} vs ${b}`);

test('semitone buttons step along the equal-tempered scale from 440 Hz', () => {
  near(semitoneTargets(450).exact, 440);
  near(semitoneTargets(440).up, 466.1637615180899);
  near(semitoneTargets(440).down, 415.3046975799451);
  near(semitoneTargets(1788).exact, 440 * 2 ** (24 / 12));
});

test('applying a scale multiplies every form\'s radii and pitches and the import scale', () => {
  const params = { arc_radius_mm: 15, spiral_r0_mm: 12, spiral_pitch_mm: -1, helix_radius_mm: 15, helix_pitch_mm: 1, import_scale: 1, length_mm: 90 };
  const changes = scaledCentreLine(params, 1.0123);
  assert.deepEqual(Object.keys(changes).sort(), ['arc_radius_mm', 'helix_pitch_mm', 'helix_radius_mm', 'import_scale', 'spiral_pitch_mm', 'spiral_r0_mm']);
  near(changes.arc_radius_mm, 15.1845);
  near(changes.spiral_pitch_mm, -1.0123);
  for (const k of [null, NaN, Infinity, 0, -1]) assert.equal(scaledCentreLine(params, k), null, String(k));
});

test('reply values are written back only when finite, with the animation restarted', () => {
  const params = { length_mm: 90, t: 3 };
  assert.equal(writeFinite(params, { length_mm: null }), false);
  assert.equal(writeFinite(params, { length_mm: NaN }), false);
  assert.equal(writeFinite(params, null), false);
  assert.deepEqual(params, { length_mm: 90, t: 3 });
  assert.equal(writeFinite(params, { length_mm: 15.4 }), true);
  assert.deepEqual(params, { length_mm: 15.4, t: 0 });

  const plan = { pos_mm: 20, length_mm: 0, angle_deg: 90, depth_mm: 0.12 };
  assert.deepEqual(millingChanges(plan, null), { cut_pos_mm: 20, cut_length_mm: 0, cut_angle_deg: 90, cut_depth_mm: 0.12 });
  assert.deepEqual(millingChanges(null, [0.3, 0.01]), { cut_depth_mm: 0.3 });
  assert.equal(millingChanges({ ...plan, depth_mm: null }, null), null);
  assert.equal(millingChanges(null, [null, 0.01]), null);
  assert.equal(millingChanges(null, null), null);
});

test('milling readouts: the doublet of the rank, the plan, the unison depth', () => {
  const fe = [
    { family: 'plan xy', rank: 1, freq: 105.2 },
    { family: 'selon z', rank: 1, freq: 118.74 },
  ];
  assert.deepEqual(doubletFacts(fe, 1), [['EL1 dans le plan', '105.2 Hz'], ['EL1 hors plan', '118.7 Hz'], ['écart', '-13.5 Hz']]);
  assert.deepEqual(doubletFacts(fe, 2), [['', 'EL2 absent des deux familles : augmenter le nombre de modes']]);

  const plan = { pos_mm: 31.25, length_mm: 0, angle_deg: 90, depth_mm: 0.1234, before: [105.2, 118.7], after: [110, 110.3], mixing: 0.62 };
  const facts = Object.fromEntries(resultFacts(plan, null, 1));
  assert.equal(facts['longueur de la passe'], 'une plongée');
  assert.equal(facts['côté'], 'dessus (90°)');
  assert.equal(facts['écart restant'], '0.30 Hz au plus près');
  assert.equal(facts['EL1 après'], '110.0 / 110.3 Hz');
  assert.equal(facts['mélange des familles'], '62 % de la famille dominante');
  const tuned = Object.fromEntries(resultFacts({ ...plan, length_mm: 4, angle_deg: 0, after: [110, 110.04] }, null, 1));
  assert.equal(tuned['écart restant'], 'accordés');
  assert.equal(tuned['côté'], 'flanc intérieur (0°)');
  assert.equal(tuned['longueur de la passe'], '4.0 mm');
  // A null sent for a frequency is no unison.
  assert.equal(Object.fromEntries(resultFacts({ ...plan, after: [null, null] }, null, 1))['écart restant'], '—');
  assert.deepEqual(resultFacts(null, [0.25, 0.01], 1), [['profondeur', '0.250 mm'], ['écart restant', 'accordés']]);
  assert.deepEqual(resultFacts(null, null, 1), []);
  assert.equal(errorSentence('pas de modes calculés'), 'Pas de modes calculés.');
});

test('count labels, ticks and strike shares', () => {
  const fe = Array.from({ length: 32 }, (_, i) => ({ label: `m${i}`, amp: 1 }));
  assert.equal(countLabels({ fe }, { modes: 12 }, true).length, 24);
  const bending = [{ name: 'EL1' }, { name: 'EL2' }];
  assert.deepEqual(countLabels({ bending }, { modes: 2 }, false), ['EL1 · axe 1', 'EL1 · axe 2', 'EL2 · axe 1', 'EL2 · axe 2']);
  assert.deepEqual(excludedAfterTick(['a', 'b'], 'a', true), ['b']);
  assert.deepEqual(excludedAfterTick(['b'], 'a', false), ['b', 'a']);
  assert.deepEqual(excludedAfterTick(['a'], 'a', false), ['a']);
  assert.deepEqual(strikeShares([{ amp: 3 }, { amp: -4 }]), [9 / 25, 16 / 25]);
  assert.deepEqual(strikeShares([{ amp: 0 }, { amp: null }]), [0, 0]);
});
