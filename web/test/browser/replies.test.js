// The browser host's replies to the page: each kind with its status and
// content type, as the desktop window's (test/desktop/commands.test.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { usingStub } from '../support/host.js';
import { REPLY_KINDS, checkReplyKinds, fetchReplies } from '../support/reply-kinds.js';
import { browserSuite } from '../support/suite.js';

browserSuite('replies of the browser host', (open) => {
  test('every kind of reply carries its status and content type', { skip: usingStub && 'the stand-in host answers in its own way' }, async () => {
    const s = await open();
    const replies = await s.page.evaluate(fetchReplies, REPLY_KINDS.map(([, path, body]) => [path, body]));
    checkReplyKinds(assert, replies, 'browser host');
  });
});
