// Driving the game's page in a browser: touches at design positions, waits on
// the page's probes, and a save. Shared by the end-to-end tests and the web
// benchmark, so both touch and wait the same way.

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

// The match row's Save button, in design units.
const kSaveButton = [296, 39];

// Presses Save and waits until the files are in the browser's storage.
async function saveMatch(page) {
  const before = (await page.evaluate(() => window.crossraceProbe.syncs())).done;
  await tap(page, ...kSaveButton);
  return waitForSync(page, before);
}

module.exports = {option, sleep, waitFor, toPage, tap, settle, savedMatch, waitForSync, saveMatch, kSaveButton};
