// The page's commands in the program's own window (WebKitGTK under Xvfb, the
// real back end): the kinds of reply and their content types. The tests run
// in order on one program.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopAvailable, launchDesktop } from '../support/desktop.js';
import { firstResults } from '../support/desktop-page.js';
import { REPLY_KINDS, checkReplyKinds, fetchReplies } from '../support/reply-kinds.js';

const missing = !desktopAvailable() && 'needs build/vibrel-sim, WebKitWebDriver and Xvfb';
if (missing && process.env.CI) throw new Error(`desktop tests cannot run: ${missing}`);

describe('commands in the window', { skip: missing }, () => {
  let run;

  before(async () => {
    run = await launchDesktop();
    await firstResults(run);
  });
  after(() => run?.close());

  test('every kind of reply carries its status and content type', async () => {
    const replies = await run.webdriver.run(`return (${fetchReplies})(arguments[0]);`, REPLY_KINDS.map(([, path, body]) => [path, body]));
    checkReplyKinds(assert, replies, 'desktop window');
  });
});
