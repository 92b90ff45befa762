// The update card: once the splash has gone, offers the newer version that the
// shell's updater found; "Installer et redémarrer" downloads it with a progress
// line, installs it and restarts the program.
import { button, elt, fix1 } from './ui.js';
import { checkUpdate, downloadAndInstall, restart } from './updater.js';

const MEBIBYTE = 1048576;

/** Percent when the server announced the length, megabytes otherwise. */
function progressText(received, total) {
  return total > 0
    ? `téléchargement : ${Math.round((100 * received) / total)} %`
    : `téléchargement : ${fix1(received / MEBIBYTE)} Mo`;
}

/** Asks the updater for a newer version and shows the card if there is one; a failure only reaches the console. */
export async function checkForUpdate() {
  let offer;
  try {
    offer = await checkUpdate();
  } catch (error) {
    console.warn('update check failed', error);
    return;
  }
  if (offer) showCard(offer);
}

function showCard({ version, currentVersion }) {
  const status = elt('div', { class: 'status' });
  const install = button('Installer et redémarrer', () => installAndRestart(), 'primary');
  const later = button('Plus tard', () => card.remove());
  const card = elt('div', { id: 'update' }, [
    elt('div', { class: 'title' }, [`Version ${version} disponible`]),
    elt('div', { class: 'current' }, [`version installée : ${currentVersion}`]),
    elt('div', { class: 'hrow' }, [install, later]),
    status,
  ]);
  document.body.append(card);

  const enable = (on) => {
    install.disabled = !on;
    later.disabled = !on;
  };

  async function installAndRestart() {
    enable(false);
    let total = 0;
    let received = 0;
    try {
      await downloadAndInstall((event) => {
        if (event.stage === 'start') {
          total = event.total ?? 0;
        } else if (event.stage === 'chunk') {
          received += event.length;
          status.textContent = progressText(received, total);
        } else if (event.stage === 'end') {
          status.textContent = 'installation…';
        }
      });
      await restart();
    } catch (error) {
      status.textContent = `échec : ${error}`;
      enable(true);
    }
  }
}
