// Driving the game's page in a browser: where to touch, touches at design
// positions, waits on the page's probes, a save, and the tally of a test's
// checks. Shared by the end-to-end tests and the web benchmark, so all touch
// and wait the same way.

'use strict';

// The value after `name` among the script's command-line arguments, or
// `fallback` when it is not given.
function option(name, fallback) {
  const args = process.argv.slice(2);
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Calls fn until it gives something true or the time runs out; its last
// answer.
async function waitFor(fn, timeoutMs, stepMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) return value;
    await sleep(stepMs);
  }
}

// Turns a design position (top-left origin, 480x800) into the page's CSS
// pixels, through the same fit and bars the page draws with.
async function toPage(page, x, y) {
  const r = await page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    return {left: c.left, top: c.top, width: c.width, height: c.height};
  });
  const s = Math.min(r.width / 480, r.height / 800);
  const ox = (r.width - 480 * s) / 2, oy = (r.height - 800 * s) / 2;
  return [r.left + ox + x * s, r.top + oy + y * s];
}

async function tap(page, x, y) {
  const [px, py] = await toPage(page, x, y);
  await page.touchscreen.tap(px, py);
}

// Waits until nothing moves (no running action, no frame due) for a while;
// the title screen's die never rests, so there the wait simply runs out.
async function settle(page, quietMs = 400, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let quietSince = 0;
  while (Date.now() < end) {
    const busy = await page.evaluate(() => window.crossraceProbe.busy());
    if (busy) {
      quietSince = 0;
    } else if (!quietSince) {
      quietSince = Date.now();
    } else if (Date.now() - quietSince >= quietMs) {
      return true;
    }
    await sleep(50);
  }
  return false;
}

// The saved match against the computer, one number per line.
async function savedMatch(page) {
  const text = await page.evaluate(() => window.crossraceProbe.savedFile('DataA'));
  return text === null ? null : text.trim().split(/\s+/).map(Number);
}

// Waits until a copy of the files to the browser's storage that started
// after `before` copies has finished.
async function waitForSync(page, before) {
  return waitFor(async () => {
    const s = await page.evaluate(() => window.crossraceProbe.syncs());
    return s.done > before && !s.running;
  }, 10000);
}

// Design positions (top-left origin, 480x800) of what gets touched, from the
// screens' layouts (menus/menu_layout.cpp; tools/screenshots.sh touches the
// same).
const at = {
  titleComputer: [240, 180],
  titlePassAndPlay: [240, 280],
  titleSettings: [120, 540],
  titleEmpty: [240, 760],
  settingsBack: [70, 39],
  settingsSwitchMusic: [79, 234],
  settingsSwitchCutSound: [79, 468],
  // The player count's buttons: two, three and four colours.
  count: [[101, 351], [240, 351], [379, 351]],
  rowMenu: [69, 39],
  rowNewGame: [183, 39],
  rowSave: [296, 39],
  rowBoard: [409, 39],
  blueRoll: [85, 605],
  boardThree: [133, 390],
};

// The match row's Save button, in design units.
const kSaveButton = at.rowSave;

// Presses Save and waits until the files are in the browser's storage.
async function saveMatch(page) {
  const before = (await page.evaluate(() => window.crossraceProbe.syncs())).done;
  await tap(page, ...kSaveButton);
  return waitForSync(page, before);
}

// The steps Blue's tokens have gone and the other colours' together (their
// home squares left out), in the saved match `m`.
const blueProgress = (m) => m.slice(4, 8).reduce((a, b) => a + b, 0);
const othersProgress = (m) => m.slice(9, 24).filter((_, i) => i % 5 !== 4).reduce((a, b) => a + b, 0);

// Touches Blue's tokens where the saved match `m` puts them, one after the
// other until one changes the match, and so on until a whole round of
// touches changes nothing or another colour's turn comes (a six throws a
// second die by itself, whose move waits for a touch of its own); the saved
// match after.
async function touchBlueTokens(page, m) {
  for (let round = 0; round < 6 && m[1] === 1; round++) {
    const before = JSON.stringify(m);
    for (let t = 0; t < 4 && m[1] === 1; t++) {
      await tap(page, m[24 + 2 * t], 800 - m[25 + 2 * t]);
      await sleep(300);
      await settle(page, 500, 20000);
      await saveMatch(page);
      m = await savedMatch(page);
      if (JSON.stringify(m) !== before) break;
    }
    if (JSON.stringify(m) === before) break;
  }
  return m;
}

// The DevTools protocol's emulation of a slow phone network.
const kSlowNetwork = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8};

// Puts a Chromium page of the context on the slow phone network.
async function slowNetwork(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', kSlowNetwork);
}

// Chromium's switches for a test run: nothing of its own on the network, and
// sound only after a touch, as a phone's browser allows it.
const kChromiumArgs = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                       '--no-first-run', '--autoplay-policy=user-gesture-required'];

// The checks of one test run. check() prints each as it is made ("ok", or
// "FAIL" with what was seen), skip() one that cannot be made here and why;
// finish() prints how many passed (then `note`) and the failed ones' names,
// and ends the run, with status 1 when any failed. `tag` (an engine's name)
// marks every line.
function tally(tag = '') {
  const mark = tag ? `[${tag}] ` : '';
  const failures = [];
  let checks = 0;
  return {
    check(name, ok, detail) {
      checks++;
      if (ok) {
        console.log(`ok   ${mark}${name}`);
      } else {
        failures.push(name);
        console.log(`FAIL ${mark}${name}${detail ? ': ' + detail : ''}`);
      }
    },
    skip(name, why) {
      console.log(`skip ${mark}${name}: ${why}`);
    },
    finish(note = '') {
      console.log(`${mark}${checks - failures.length} of ${checks} checks passed${note}`);
      if (failures.length) console.log(`${mark}failed: ${failures.join('; ')}`);
      process.exit(failures.length ? 1 : 0);
    },
  };
}

// Runs a test's main; an error thrown out of it fails the run.
function runTest(main) {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

module.exports = {option, sleep, waitFor, toPage, tap, settle, savedMatch, waitForSync, saveMatch, kSaveButton, at,
                  blueProgress, othersProgress, touchBlueTokens, slowNetwork, kChromiumArgs, tally, runTest};
