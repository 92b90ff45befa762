import { test } from 'node:test';
import assert from 'node:assert/strict';
import { palette, withAlpha } from '../../src/palette.js';

test('withAlpha turns a #rrggbb colour and an opacity into rgba text', () => {
  assert.equal(withAlpha(palette.cyan, 0.35), 'rgba(14, 255, 212, 0.35)');
  assert.equal(withAlpha(palette.steel, 0.55), 'rgba(142, 154, 175, 0.55)');
  assert.equal(withAlpha('#000000', 1), 'rgba(0, 0, 0, 1)');
});
