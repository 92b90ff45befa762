// The shell's updater and process interfaces as the page uses them: ask for a
// newer version, download and install it with progress reports, restart.
import { invokeCommand, listenEvent } from './host.js';

let reportProgress = null;
let listening = null;

/** Resolves with null, or the offer: { version, currentVersion, notes, date }. */
export const checkUpdate = () => invokeCommand('plugin:updater|check');

/**
 * Downloads, verifies and installs the offer of the last check. `progress` receives
 * { stage: 'start', total } (null when the server announces no length),
 * { stage: 'chunk', length } and { stage: 'end' }.
 */
export async function downloadAndInstall(progress) {
  listening ??= listenEvent('update-progress', (data) => reportProgress?.(JSON.parse(data))).catch((error) => {
    listening = null;
    throw error;
  });
  await listening;
  reportProgress = progress;
  try {
    await invokeCommand('plugin:updater|download_and_install');
  } finally {
    reportProgress = null;
  }
}

/** Replaces the program by its installed version; settles only if that fails. */
export const restart = () => invokeCommand('plugin:process|restart');
