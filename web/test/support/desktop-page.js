// What a desktop test does in the program's main window, through the
// WebDriver session of launchDesktop: wait for the page's first results,
// click and type as a user, call a command as the page does, and script the
// host's test seams (file dialogs, updater, the web engine's memory of closed
// windows) from the page.
import { waitFor } from './desktop.js';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

/** An XPath literal for `text`, quotes included. */
const literal = (text) => (text.includes("'") ? `"${text}"` : `'${text}'`);

/**
 * The button named `name` exactly: by its text, or by the name a button that
 * the bar may shorten keeps for assistive tools beside its two labels.
 */
export const buttonNamed = (name) => `//button[normalize-space(.)=${literal(name)} or @aria-label=${literal(name)}]`;

/** The dock tab titled `title`. */
export const tabTitled = (title) => `//*[contains(concat(' ', @class, ' '), ' dv-tab ')][normalize-space(.)=${literal(title)}]`;

/** Waits until the element at `xpath` exists; its WebDriver id. */
const find = (run, xpath, ms = 30000) =>
  waitFor(`${xpath} in the page`, () =>
    run.webdriver.call('POST', '/element', { using: 'xpath', value: xpath }).then((e) => e[ELEMENT], () => undefined), ms);

/** Clicks the element at `xpath` as a user does: the driver moves the pointer there and presses. */
export async function click(run, xpath) {
  const id = await find(run, xpath);
  await run.webdriver.call('POST', `/element/${id}/click`, {});
}

/** Presses and releases one key (a WebDriver key value: ' ' for Space, '\uE031' for F1) wherever the focus is. */
export const press = (run, key) =>
  run.webdriver.call('POST', '/actions', {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
  });

/**
 * Waits for the main window's first results (the tuning panel's current
 * frequency) and for the splash to have gone, so that clicks and keys reach
 * the page's controls.
 */
export async function firstResults(run) {
  await waitFor('the first results drawn', () =>
    run.webdriver.run(
      `const key = [...document.querySelectorAll('.facts .k')].find((k) => k.textContent.trim() === 'actuel');
       return key && /\\d Hz/.test(key.nextElementSibling.textContent) && document.getElementById('splash').classList.contains('gone');`,
    ).then((done) => done || undefined), 90000);
}

/** Posts `body` to `path` of the page's own origin, as the page does; { status, type, body } with the body as text. */
const post = (run, path, body) =>
  run.webdriver.run(
    `return fetch(arguments[0], { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: arguments[1] })
       .then(async (r) => ({ status: r.status, type: r.headers.get('Content-Type'), body: await r.text() }));`,
    path,
    JSON.stringify(body),
  );

/** Answers the program's next file dialogs in order: a path chooses it, null cancels (test seams). */
export async function scriptDialogs(run, answers) {
  const reply = await post(run, '/__test/dialogs', answers);
  if (reply.status !== 200) throw new Error(`the program refused the dialog script: ${reply.body}`);
}

/** Points the program's updater at a test's own server (test seams); see the browser host's update tests. */
export async function scriptUpdater(run, settings) {
  const reply = await post(run, '/__test/updater', settings);
  if (reply.status !== 200) throw new Error(`the program refused the updater script: ${reply.body}`);
}

/** Has the program's web engine drop whatever a window loaded once the window closes (test seams). */
export async function forgetClosedWindows(run) {
  const reply = await post(run, '/__test/forget_closed_windows', null);
  if (reply.status !== 200) throw new Error(`the program refused to forget closed windows: ${reply.body}`);
}
