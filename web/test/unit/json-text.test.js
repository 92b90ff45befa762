import { test } from 'node:test';
import assert from 'node:assert/strict';
import { jsonText } from '../../src/json-text.js';

const bytesOf = (...parts) => {
  const chunks = parts.map((p) => (typeof p === 'string' ? new TextEncoder().encode(p) : Uint8Array.from(p)));
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out.buffer;
};

test('a reply parses as its plain decoding does, its text kept one byte per character', () => {
  const numbers = JSON.stringify(Array.from({ length: 50 }, (_, i) => i / 7));
  const cases = [
    ['ASCII only', bytesOf(`{"a":${numbers}}`)],
    ['accents between numbers', bytesOf(`{"x":${numbers},"fixation":"encastré – libre","y":[1.5]}`)],
    ['a character outside the basic plane', bytesOf('{"s":"note 𝄞 la"}')],
    ['wide characters first and last in a string', bytesOf('["é","°C","ö"]')],
    ['a length not a multiple of four', bytesOf('{"k":"ü"} ')],
    ['an inner byte-order mark', bytesOf('{"m":"a\uFEFFb"}')],
    ['a broken sequence', bytesOf('{"s":"a', [0xc3], 'b","t":"', [0xe2, 0x82], '"}')],
  ];
  for (const [name, buffer] of cases) {
    const text = jsonText(buffer);
    assert.ok(/^[\x00-\x7f]*$/.test(text), name);
    assert.deepEqual(JSON.parse(text), JSON.parse(new TextDecoder().decode(buffer)), name);
  }
});

test('a wide character outside a string stays an error', () => {
  assert.throws(() => JSON.parse(jsonText(bytesOf('[1, é]'))), SyntaxError);
});
