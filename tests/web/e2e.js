// End-to-end tests of the page in a real Chromium with a touch screen, a
// phone-sized window and an emulated accelerometer:
//
//   node e2e.js --url http://127.0.0.1:PORT/ [--reference DIR] [--out DIR]
//
// DIR (--reference) holds the desktop program's pictures of the same screens
// at 480x800 (tools/screenshots.sh); each screen of the page is compared with
// its desktop picture, pixel by pixel with a small tolerance. The page's own
// pictures are kept in --out (default ./out) to be looked at.
//
// Where to touch comes from the screens' layouts (menus/menu_layout.cpp and
// tools/screenshots.sh use the same design positions); where Blue's tokens
// stand comes from the saved match, read through the page's read-only probe.
'use strict';

const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {option, sleep, waitFor, tap, settle, savedMatch, waitForSync, saveMatch, at, blueProgress,
       othersProgress, touchBlueTokens, slowNetwork, kChromiumArgs, tally, runTest} = require('./page_driver.js');
const {servingChecks} = require('./serving.js');

const baseUrl = option('--url', 'http://127.0.0.1:8080/');
const reference = option('--reference', '');
const outDir = path.resolve(option('--out', path.join(__dirname, 'out')));
const chromiumPath = option('--chromium', process.env.CHROMIUM || '/usr/bin/chromium');
const seed = 7;
// A second server whose folder is a link "current" inside --versions, to be
// turned from its build "first" to its build "second" (run_e2e.sh makes them).
const versionsUrl = option('--versions-url', '');
const versionsDir = option('--versions', '');

// A pixel differs when any channel is off by more than this; a screen
// matches when at most this share of its pixels differ. Animated parts (the
// title's die) and the two decoders' rounding stay below it.
const kChannelTolerance = 40;
const kMaxDifferentShare = 0.03;

const {check, finish} = tally();

async function started(page) {
  return waitFor(
      () => page.evaluate(() => !!(window.crossraceProbe && window.crossraceProbe.started())),
      30000);
}

async function shot(page, name) {
  const file = path.join(outDir, name + '.png');
  await page.screenshot({path: file});
  return file;
}

// Compares two PNG files in a blank page of the browser itself, so no image
// library is needed: the share of pixels that differ beyond the tolerance.
let comparePage = null;
async function differentShare(fileA, fileB, ignore = []) {
  const a = 'data:image/png;base64,' + fs.readFileSync(fileA).toString('base64');
  const b = 'data:image/png;base64,' + fs.readFileSync(fileB).toString('base64');
  return comparePage.evaluate(async ({a, b, tolerance, ignore}) => {
    async function pixels(url) {
      const img = new Image();
      img.src = url;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    }
    const pa = await pixels(a), pb = await pixels(b);
    if (pa.width !== pb.width || pa.height !== pb.height) {
      return {share: 1, size: `${pa.width}x${pa.height} vs ${pb.width}x${pb.height}`};
    }
    let different = 0;
    const ignored = (i) => {
      const x = (i / 4) % pa.width, y = Math.floor(i / 4 / pa.width);
      return ignore.some(([rx, ry, rw, rh]) => x >= rx && x < rx + rw && y >= ry && y < ry + rh);
    };
    for (let i = 0; i < pa.data.length; i += 4) {
      if (ignore.length && ignored(i)) continue;
      const d = Math.max(Math.abs(pa.data[i] - pb.data[i]), Math.abs(pa.data[i + 1] - pb.data[i + 1]),
                         Math.abs(pa.data[i + 2] - pb.data[i + 2]));
      if (d > tolerance) different++;
    }
    return {share: different / (pa.width * pa.height), size: `${pa.width}x${pa.height}`};
  }, {a, b, tolerance: kChannelTolerance, ignore});
}

// Pictures are decoded on their first use: a screen is compared once every
// picture it asked for is on it.
async function pagePicturesDrawn(page) {
  return waitFor(() => page.evaluate(() => window.crossraceProbe.ready()), 10000, 50);
}

async function compareWithDesktop(page, name, desktopName) {
  await pagePicturesDrawn(page);
  const file = await shot(page, name);
  if (!reference) {
    check(`${name} looks like the desktop's ${desktopName}`, false, 'no --reference folder');
    return;
  }
  const desktop = path.join(reference, desktopName + '.png');
  if (!fs.existsSync(desktop)) {
    check(`${name} looks like the desktop's ${desktopName}`, false, `${desktop} is missing`);
    return;
  }
  const result = await differentShare(file, desktop);
  check(`${name} looks like the desktop's ${desktopName}`, result.share <= kMaxDifferentShare,
        `${(result.share * 100).toFixed(2)}% of ${result.size} pixels differ`);
}

async function newContext(browser) {
  const context = await browser.newContext({
    hasTouch: true,
    isMobile: true,
    viewport: {width: 480, height: 800},
    deviceScaleFactor: 1,
  });
  // What the page asks of the device, recorded instead of done.
  await context.addInitScript(() => {
    window.__vibrations = [];
    window.__opened = [];
    Navigator.prototype.vibrate = function(pattern) {
      window.__vibrations.push(pattern);
      return true;
    };
    // A tab that opened: the test sees whether its way back was cut.
    window.open = function(url, target, features) {
      const tab = {opener: window};
      window.__opened.push({url: String(url), target: String(target), features: String(features), tab});
      return tab;
    };
  });
  return context;
}

// The accelerometer, through the browser's sensor emulation: set up before
// the page loads, then moved by the test.
async function motionSensors(page) {
  const cdp = await page.context().newCDPSession(page);
  const types = ['accelerometer', 'linear-acceleration', 'gravity', 'gyroscope'];
  for (const type of types) {
    try {
      await cdp.send('Emulation.setSensorOverrideEnabled', {enabled: true, type});
    } catch (e) {
      // not every sensor exists in every version
    }
  }
  const set = async (x, y, z) => {
    await cdp.send('Emulation.setSensorOverrideReadings',
                   {type: 'accelerometer', reading: {xyz: {x, y, z}}});
    for (const type of ['gravity', 'linear-acceleration', 'gyroscope']) {
      try {
        const reading = type === 'gravity' ? {x: 0, y: 0, z: 9.81} : {x: 0, y: 0, z: 0};
        await cdp.send('Emulation.setSensorOverrideReadings', {type, reading: {xyz: reading}});
      } catch (e) {
        // not overridden
      }
    }
  };
  await set(0, 0, 9.81);
  return set;
}

// --- the first shake of a match -------------------------------------------

// The title, the computer, two players, and one shake as soon as the match
// screen is up: the die must be thrown by it.
async function firstShake(browser, url) {
  const context = await newContext(browser);
  const page = await context.newPage();
  const setMotion = await motionSensors(page);
  await page.goto(url);
  await started(page);
  await sleep(800);
  await tap(page, ...at.titleComputer);
  await settle(page);
  await tap(page, ...at.count[0]);
  await pagePicturesDrawn(page);
  const frames = () => page.evaluate(() => window.crossraceProbe.frames());
  const framesBefore = await frames();
  const vibrationsBefore = await page.evaluate(() => window.__vibrations.length);
  await setMotion(0, 0, 9.81);
  await sleep(100);
  await setMotion(25, 0, 9.81);
  await sleep(150);
  await setMotion(0, 0, 9.81);
  await sleep(400);
  const drawn = (await frames()) - framesBefore;
  const vibrations = (await page.evaluate(() => window.__vibrations.length)) - vibrationsBefore;
  check('the first shake of a match, as soon as its screen is up, rolls the die',
        vibrations === 1 && drawn > 5, JSON.stringify({vibrations, drawn}));
  await context.close();
}

// --- entries in the browser's storage the game did not put there ------------

const kFileMode = 0o100644, kFolderMode = 0o40755, kLinkMode = 0o120777;
const textBytes = (text) => ({bytes: [...Buffer.from(text)]});

// One entry each, planted in the page's store next to the game's own sound
// files. Each must be left out of the game without costing it anything, and
// stay in storage as it was, except an entry in the place of one of the
// game's files, which that file's next save replaces.
const kStorageCases = [
  {what: 'a file in a folder that is not there', key: '/data/sub/x',
   entry: {mode: kFileMode, contents: textBytes('1\n')}},
  {what: 'a file two missing folders deep', key: '/data/sub/deeper/x',
   entry: {mode: kFileMode, contents: textBytes('1\n')}},
  {what: 'a file whose contents are text, not bytes', key: '/data/notes',
   entry: {mode: kFileMode, contents: {text: '1\n'}}},
  {what: 'a match file whose time is a number', key: '/data/DataB',
   entry: {timestamp: 12, mode: kFileMode, contents: textBytes('1\n')}},
  {what: 'a link', key: '/data/link', entry: {mode: kLinkMode, link: '/data/DataS'}},
  {what: 'a path that climbs out of the data folder', key: '/data/../outside',
   entry: {mode: kFileMode, contents: textBytes('1\n')}},
  {what: 'a path that climbs out through a folder', key: '/data/sub/../../outside',
   entry: {mode: kFileMode, contents: textBytes('1\n')}},
  {what: 'a record of some other shape', key: '/data/other', entry: {something: 'else'}},
  {what: 'a folder in the place of the settings file', key: '/data/DataS',
   entry: {mode: kFolderMode}, replacedBySave: true},
];

// The page's store, reached the way the page reaches it: entries put as
// described (a time of 'now' is a Date; bytes are a Uint8Array), and read
// back in the same description, so a test can compare them.
function installStoreAccess() {
  function withStore(mode, work) {
    return new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const tx = db.transaction(['FILE_DATA'], mode);
        let result;
        tx.oncomplete = () => {
          db.close();
          resolve(result);
        };
        tx.onerror = () => reject(tx.error);
        work(tx.objectStore('FILE_DATA'), (value) => {
          result = value;
        });
      };
    });
  }
  function build(d) {
    const e = {};
    for (const [k, v] of Object.entries(d)) {
      if (k === 'timestamp') continue;
      if (k === 'contents' && v.bytes) e.contents = new Uint8Array(v.bytes);
      else if (k === 'contents' && 'text' in v) e.contents = v.text;
      else e[k] = v;
    }
    e.timestamp = typeof d.timestamp === 'number' ? d.timestamp : new Date();
    return e;
  }
  function describe(e) {
    if (e === undefined) return null;
    const d = {};
    for (const [k, v] of Object.entries(e)) {
      if (v instanceof Date) d[k] = {date: v.getTime()};
      else if (ArrayBuffer.isView(v)) d[k] = {bytes: Array.from(new Uint8Array(v.buffer, v.byteOffset, v.byteLength))};
      else if (k === 'contents' && typeof v === 'string') d[k] = {text: v};
      else d[k] = v;
    }
    return d;
  }
  window.__store = {
    put: (list) => withStore('readwrite', (store) => {
      for (const {key, entry} of list) store.put(build(entry), key);
    }),
    get: (key) => withStore('readonly', (store, give) => {
      const req = store.get(key);
      req.onsuccess = () => give(describe(req.result));
    }),
  };
}

// From the title: the cut sound's switch flipped on the settings screen, a
// save of DataS. Its text, and whether the copy to storage finished.
async function saveASetting(page) {
  await tap(page, ...at.titleSettings);
  await settle(page);
  const syncs = (await page.evaluate(() => window.crossraceProbe.syncs())).done;
  await tap(page, ...at.settingsSwitchCutSound);
  await settle(page);
  const saved = await page.evaluate(() => window.crossraceProbe.savedFile('DataS'));
  return {saved, synced: await waitForSync(page, syncs)};
}

async function storedEntryCase(browser, url, soundFiles, c) {
  const context = await newContext(browser);
  await context.addInitScript(installStoreAccess);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const files = () => page.evaluate(() => {
    const out = {};
    for (const name of ['DataS', 'DataA', 'DataB']) out[name] = window.crossraceProbe.savedFile(name);
    return out;
  });
  await page.goto(url);
  await started(page);
  await settle(page, 400, 3000);
  const planted = Object.entries(soundFiles).map(([name, text]) =>
      ({key: `/data/${name}`, entry: {mode: kFileMode, contents: textBytes(text)}}));
  planted.push({key: c.key, entry: c.entry});
  await page.evaluate((list) => window.__store.put(list), planted);
  const stored = await page.evaluate((key) => window.__store.get(key), c.key);

  // Loaded beside it: every sound file of the game.
  await page.reload();
  await started(page);
  await sleep(800);
  const expected = {};
  for (const [name, text] of Object.entries(soundFiles)) {
    if (`/data/${name}` !== c.key) expected[name] = text;
  }
  const loaded = await files();
  const missing = Object.keys(expected).filter((name) => loaded[name] !== expected[name]);

  // A save: a setting changed. It must last past the next reload.
  const {saved, synced} = await saveASetting(page);
  await page.reload();
  await started(page);
  await sleep(800);
  const reloaded = await files();
  const lasting = saved !== null && saved !== loaded.DataS && reloaded.DataS === saved &&
      Object.keys(expected).every((name) => name === 'DataS' || reloaded[name] === expected[name]);
  check(`with ${c.what} in storage, the game's files load and a save lasts`,
        missing.length === 0 && synced && lasting && errors.length === 0,
        JSON.stringify({missing, synced, saved, reloaded: reloaded.DataS, errors}));

  const after = await page.evaluate((key) => window.__store.get(key), c.key);
  const wanted = c.replacedBySave ? {bytes: [...Buffer.from(saved || '')]} : null;
  const kept = c.replacedBySave ?
      after !== null && (after.mode & 0o170000) === 0o100000 && JSON.stringify(after.contents) === JSON.stringify(wanted) :
      stored !== null && JSON.stringify(after) === JSON.stringify(stored);
  check(c.replacedBySave ? `${c.what} is replaced by the next save of that file` :
                           `${c.what} stays in storage as it was after a save`,
        kept, JSON.stringify({stored, after}));
  await context.close();
}

// --- bars on tall and wide screens -------------------------------------------
//
// On a screen of another shape than the layout the picture stays fitted and
// centred; the bars around it show the screen's background (its first
// picture covering the whole layout), not black, and touches on them hit
// nothing.

const kBarSizes = [
  {what: 'a tall phone', width: 412, height: 915},
  {what: 'a landscape window', width: 1280, height: 720},
];
// A bar's mean colour is this close (in any channel) to the mean of the
// background picture's edge it continues. The backgrounds shade from top to
// bottom, so the mean of the whole border could not tell the top bar's
// colour from the bottom one's.
const kBarMeanTolerance = 3;
// How far, in any channel, a bar's line may be from the picture just inside
// its edge on that line: the pictures' own noise and the smoothing of the
// stretch stay within it, a streak does not.
const kStreakTolerance = 4;
const assetDir = path.join(__dirname, '..', '..', 'assets');

// The picture's rectangle on a canvas of w x h, as the page fits it: scaled
// by the smaller ratio, the bars in whole pixels.
function fittedRect(w, h) {
  const s = Math.min(w / 480, h / 800);
  const x = Math.floor((w - 480 * s) / 2), y = Math.floor((h - 800 * s) / 2);
  return {x, y, w: Math.round(x + 480 * s) - x, h: Math.round(y + 800 * s) - y, s};
}

const dataUrl = (file, type) => `data:${type};base64,` + fs.readFileSync(file).toString('base64');

// The page's screenshot measured in the comparing page: each bar's mean
// colour (a pixel's width kept clear of the picture's edge), the mean of the
// background picture's edge next to it (its outermost row or column there),
// and the share of the fitted picture's pixels that differ from
// the 480x800 picture `fitted` scaled into its place.
async function measureBars(shotFile, backgroundFile, fittedFile, rect) {
  return comparePage.evaluate(async ({shot, background, fitted, rect, tolerance, streakTolerance}) => {
    async function load(url) {
      const img = new Image();
      img.src = url;
      await img.decode();
      return img;
    }
    function pixelsOf(img, w, h, place) {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.imageSmoothingEnabled = true;
      if (place) g.drawImage(img, place.x, place.y, place.w, place.h);
      else g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, w, h);
    }
    const shotImg = await load(shot);
    const W = shotImg.naturalWidth, H = shotImg.naturalHeight;
    const page = pixelsOf(shotImg, W, H);
    const mean = (data, width, inside) => {
      const sum = [0, 0, 0];
      let n = 0;
      for (let i = 0; i < data.length; i += 4) {
        const p = i / 4, x = p % width, y = Math.floor(p / width);
        if (!inside(x, y)) continue;
        sum[0] += data[i];
        sum[1] += data[i + 1];
        sum[2] += data[i + 2];
        n++;
      }
      return n ? sum.map((v) => Math.round(v / n)) : null;
    };
    const r = rect;
    const bgImg = await load(background);
    const bw = bgImg.naturalWidth, bh = bgImg.naturalHeight;
    const bg = pixelsOf(bgImg, bw, bh);
    const bars = [
      {edge: 'left', x: 0, y: 0, w: r.x - 1, h: H, on: (x) => x === 0},
      {edge: 'right', x: r.x + r.w + 1, y: 0, w: W - r.x - r.w - 1, h: H, on: (x) => x === bw - 1},
      {edge: 'top', x: 0, y: 0, w: W, h: r.y - 1, on: (x, y) => y === 0},
      {edge: 'bottom', x: 0, y: r.y + r.h + 1, w: W, h: H - r.y - r.h - 1, on: (x, y) => y === bh - 1},
    ].filter((b) => b.w > 0 && b.h > 0).map((b) => ({
      edge: b.edge,
      mean: mean(page.data, W, (x, y) => x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h),
      edgeMean: mean(bg.data, bw, b.on),
    }));

    // Each row of a side bar against the background picture on that row,
    // its median over a band a little inside the edge (past the marks and
    // the compression's ringing right at the edge): a bar row far from it is
    // a streak the background does not have there. (The top and bottom bars
    // stretch the edge row itself.)
    const at = (data, width, x, y) => data.slice(4 * (y * width + x), 4 * (y * width + x) + 3);
    const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
    const band = Array.from({length: 32}, (_, k) => 16 + k);
    const clamp = (v, n) => Math.min(n - 1, Math.max(0, v));
    const streaks = [];
    const lines = (r.x > 1 ? [
      {edge: 'left', n: r.h, bar: (i) => [Math.floor((r.x - 1) / 2), r.y + i], picture: (j, k) => [k, j]},
      {edge: 'right', n: r.h, bar: (i) => [Math.floor((r.x + r.w + 1 + W) / 2), r.y + i],
       picture: (j, k) => [bw - 1 - k, j]},
    ] : []).filter((l) => l.bar(0).every((v, i) => v >= 0 && v < (i ? H : W)));
    for (const l of lines) {
      for (let i = 0; i < l.n; i++) {
        const got = at(page.data, W, ...l.bar(i));
        // The stretch blends neighbouring lines of the picture, so a bar line
        // may lie anywhere between those on either side of it.
        const centre = Math.floor(i / r.s);
        const refs = [centre - 1, centre, centre + 1].map((j) => clamp(j, bh)).map(
            (j) => [0, 1, 2].map((c) => median(band.map((k) => at(bg.data, bw, ...l.picture(j, k))[c]))));
        const d = Math.max(...[0, 1, 2].map((c) => {
          const lo = Math.min(...refs.map((v) => v[c])), hi = Math.max(...refs.map((v) => v[c]));
          return Math.max(0, lo - got[c], got[c] - hi);
        }));
        if (d > streakTolerance) streaks.push(`${l.edge}:${i}(${d})`);
      }
    }

    const want = pixelsOf(await load(fitted), W, H, r);
    let different = 0, total = 0;
    for (let y = r.y; y < r.y + r.h; y++) {
      for (let x = r.x; x < r.x + r.w; x++) {
        const i = 4 * (y * W + x);
        const d = Math.max(Math.abs(page.data[i] - want.data[i]), Math.abs(page.data[i + 1] - want.data[i + 1]),
                           Math.abs(page.data[i + 2] - want.data[i + 2]));
        if (d > tolerance) different++;
        total++;
      }
    }
    return {bars, streaks, fittedShare: different / total};
  }, {shot: dataUrl(shotFile, 'image/png'), background: dataUrl(backgroundFile, 'image/jpeg'),
      fitted: dataUrl(fittedFile, 'image/png'), rect, tolerance: kChannelTolerance,
      streakTolerance: kStreakTolerance});
}

// One screen at one size: its bars look like its background and its picture
// like the desktop's at 480x800, scaled.
async function checkBars(page, size, name, desktopName, backgroundName) {
  await pagePicturesDrawn(page);
  const file = await shot(page, `bars-${size.width}x${size.height}-${name.replace(/[^a-z0-9]+/g, '-')}`);
  const desktop = path.join(reference, desktopName + '.png');
  if (!reference || !fs.existsSync(desktop)) {
    check(`bars at ${size.width}x${size.height} on ${name}`, false, `no desktop picture ${desktop}`);
    return;
  }
  const rect = fittedRect(size.width, size.height);
  const m = await measureBars(file, path.join(assetDir, backgroundName), desktop, rect);
  const off = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));
  const black = [0, 0, 0];
  // Each edge is far enough from black for "not black" to mean something at
  // this tolerance.
  check(`on ${size.what} (${size.width}x${size.height}) the bars of ${name} continue its background`,
        m.bars.length === 2 &&
            m.bars.every((b) => off(b.edgeMean, black) > 2 * kBarMeanTolerance &&
                                off(b.mean, b.edgeMean) <= kBarMeanTolerance && off(b.mean, black) > kBarMeanTolerance),
        JSON.stringify(m.bars));
  if (rect.x > 1) {
    check(`on ${size.what} (${size.width}x${size.height}) the side bars of ${name} show no streak its picture has not`,
          m.streaks.length === 0, `${m.streaks.length} rows: ${m.streaks.slice(0, 12).join(' ')}`);
  }
  check(`on ${size.what} (${size.width}x${size.height}) the fitted picture of ${name} is the desktop's, scaled`,
        m.fittedShare <= kMaxDifferentShare, `${(m.fittedShare * 100).toFixed(2)}% of its pixels differ`);
}

// A point of a bar (CSS pixels) level with the design point (x, y): beside
// the picture on a wide screen, below or above it on a tall one.
function barPoint(size, x, y) {
  const r = fittedRect(size.width, size.height);
  if (r.x > 0) return [r.x / 2, r.y + y * r.s];
  return [r.x + x * r.s, y < 400 ? r.y / 2 : r.y + r.h + (size.height - r.y - r.h) / 2];
}

async function barsAtSize(browser, url, size) {
  const context = await browser.newContext({
    hasTouch: true,
    isMobile: true,
    viewport: {width: size.width, height: size.height},
    deviceScaleFactor: 1,
  });
  await context.addInitScript(() => {
    window.__vibrations = [];
    Navigator.prototype.vibrate = function(pattern) {
      window.__vibrations.push(pattern);
      return true;
    };
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await started(page);
  await sleep(800);
  await checkBars(page, size, 'the title', '01-title', 'backgroundA.jpg');

  // A tap on the bar level with a title button opens nothing; the button
  // itself does.
  await page.touchscreen.tap(...barPoint(size, ...at.titleComputer));
  await settle(page, 400, 3000);
  await checkBars(page, size, 'the title after a tap on a bar', '01-title', 'backgroundA.jpg');
  await tap(page, ...at.titleComputer);
  await settle(page);
  await checkBars(page, size, 'the choice of players', '03-num-players-computer', 'backgroundB.jpg');

  await tap(page, ...at.count[0]);
  await settle(page);
  await sleep(1000);
  await settle(page, 500, 20000);
  await checkBars(page, size, 'a match', '04-computer-2', 'BlackA.jpg');
  // Blue's roll button rolls the die (one vibration); the bar level with it
  // does nothing.
  const vibrations = () => page.evaluate(() => window.__vibrations.length);
  const before = await vibrations();
  await page.touchscreen.tap(...barPoint(size, ...at.blueRoll));
  await sleep(400);
  const afterBar = await vibrations();
  await tap(page, ...at.blueRoll);
  await sleep(400);
  const afterButton = await vibrations();
  check(`on ${size.what} a tap on a bar rolls nothing and the roll button rolls`,
        afterBar === before && afterButton === before + 1, JSON.stringify({before, afterBar, afterButton}));
  check(`no script errors on ${size.what}`, errors.length === 0, errors.join(' | '));
  await context.close();
}

async function barsOnTallAndWide(browser, url) {
  for (const size of kBarSizes) await barsAtSize(browser, url, size);
}


// --- a new build reaches a player who has the old one -----------------------

// The first build is played (a setting changed) until its offline worker
// keeps it; then the server sends the second build, and the next visit, or
// at most the one after, must run it, with the setting still saved, and its
// worker must keep only the second build's copy, playable offline.
async function versionUpdate(browser) {
  if (!versionsUrl || !versionsDir) {
    check('a new build reaches the next visit', false, 'no --versions-url/--versions');
    return;
  }
  const turnTo = (build) => {
    const link = path.join(versionsDir, 'current');
    fs.symlinkSync(build, link + '.new');
    fs.renameSync(link + '.new', link);
  };
  const versionOf = (build) => {
    const html = fs.readFileSync(path.join(versionsDir, build, 'index.html'), 'utf8');
    return Object.assign(JSON.parse(/window\.crossraceVersion = (\{.*\});/.exec(html)[1]),
                         {page: /src="(page\.[0-9a-f]{12}\.js)"/.exec(html)[1]});
  };
  const first = versionOf('first'), second = versionOf('second');
  turnTo('first');
  const context = await newContext(browser);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const requests = [];
  page.on('request', (r) => requests.push(new URL(r.url()).pathname));
  const running = () => page.evaluate(() => ({
    version: window.crossraceVersion && window.crossraceVersion.version,
    marker: window.crossracePageMarker || null,
  }));
  const controlledBy = async (version) => waitFor(() => page.evaluate(async (v) => {
    await navigator.serviceWorker.ready;
    const keys = (await caches.keys()).filter((k) => k.startsWith('crossrace-page-'));
    return !!navigator.serviceWorker.controller && keys.length === 1 && keys[0] === 'crossrace-page-' + v;
  }, version), 15000);

  await page.goto(versionsUrl);
  await started(page);
  const before = await running();
  await sleep(800);
  const {saved, synced} = await saveASetting(page);
  const keptFirst = await controlledBy(first.version);
  check('the first build runs and its worker keeps it, in a cache of its version',
        before.version === first.version && before.marker === null && synced && keptFirst,
        JSON.stringify({before, synced, keptFirst}));

  turnTo('second');
  let visits = 0, now = null;
  while (visits < 2) {
    visits++;
    await page.goto(versionsUrl);
    await started(page);
    now = await running();
    if (now.version === second.version) break;
  }
  await sleep(800);
  const settings = await page.evaluate(() => window.crossraceProbe.savedFile('DataS'));
  check('after a new build is served, the next visit (or the one after) runs it',
        now.version === second.version && now.marker === 'second' &&
            second.page !== first.page && requests.includes('/' + second.page),
        JSON.stringify({visits, now, second: second.version}));
  check('the settings saved with the first build are there in the second',
        saved !== null && settings === saved, JSON.stringify({saved, settings}));
  const keptSecond = await controlledBy(second.version);
  check('the second build\'s worker takes over and the first build\'s copy is gone', keptSecond);
  await context.setOffline(true);
  await page.reload();
  const offline = (await started(page)) && (await running());
  await context.setOffline(false);
  check('offline, the second build plays from its copy',
        offline && offline.version === second.version && offline.marker === 'second',
        JSON.stringify(offline));
  check('no script errors across the update', errors.length === 0, errors.join(' | '));
  await context.close();
}

// --- a first visit on a slow phone network ---------------------------------------

// What a first visit may fetch before its title is drawn, gzip'd as sent.
const kFirstDownloadLimit = 300 * 1000;

async function slowContext(browser) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await slowNetwork(context, page);
  return {context, page};
}

async function whole(page, timeoutMs = 60000) {
  return waitFor(() => page.evaluate(() => window.crossraceProbe.ready()), timeoutMs, 50);
}

async function firstTitle(page, timeoutMs = 60000) {
  return waitFor(() => page.evaluate(() => !!(window.crossraceProbe && window.crossraceProbe.firstFrameAt() !== null)),
                 timeoutMs, 50);
}

// The title comes after the title's own files only, then a match against
// the computer can be played, its screen whole.
async function throttledFirstVisit(browser) {
  const {context, page} = await slowContext(browser);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const sizes = [];
  context.on('requestfinished', async (r) => {
    try {
      sizes.push({start: r.timing().startTime, body: (await r.sizes()).responseBodySize, url: r.url()});
    } catch (e) {
      // its page is gone
    }
  });
  await page.goto(`${baseUrl}?seed=${seed}`, {waitUntil: 'commit'});
  const titled = await firstTitle(page);
  const [origin, firstAt, groups] = await page.evaluate(() =>
      [performance.timeOrigin, window.crossraceProbe.firstFrameAt(),
       window.crossraceProbe.groups ? window.crossraceProbe.groups() : []]);
  await sleep(200);
  const before = sizes.filter((r) => r.start <= origin + firstAt);
  const bytes = before.reduce((a, r) => a + r.body, 0);
  check('on a slow network the title is drawn', titled);
  check('on a slow network the title comes after no more than its own files',
        bytes <= kFirstDownloadLimit && groups.length === 1 && groups[0] === 'title',
        `${bytes} bytes: ${before.map((r) => new URL(r.url).pathname).join(' ')}; groups ${groups}`);
  await compareWithDesktop(page, '20-slow-title', '01-title');
  await tap(page, ...at.titleComputer);
  check('on a slow network the players\' screen comes whole', await whole(page));
  await compareWithDesktop(page, '21-slow-num-players', '03-num-players-computer');
  await tap(page, ...at.count[2]);
  const played = await waitFor(() => page.evaluate(() => {
    const saved = window.crossraceProbe.savedFile('DataA');
    return saved !== null && saved.trim().split(/\s+/)[0] === '4' && window.crossraceProbe.ready();
  }), 60000, 50);
  check('on a slow network a match against three computers comes whole', played);
  await compareWithDesktop(page, '22-slow-computer-4', '06-computer-4');
  await tap(page, ...at.blueRoll);
  await sleep(300);
  check('and it plays: Blue\'s roll button rolls', await page.evaluate(() => window.crossraceProbe.busy()));
  check('no script errors on a slow first visit', errors.length === 0, errors.join(' | '));
  await context.close();
}

// A phone's window on a slow network, as a player's.
async function slowPhone(browser) {
  const context = await browser.newContext({hasTouch: true, isMobile: true, viewport: {width: 412, height: 915},
                                            deviceScaleFactor: 1});
  const page = await context.newPage();
  await slowNetwork(context, page);
  return {context, page};
}

// The page's own loading look on a slow first visit, until the title. The
// first picture of a visit shows nothing but the bar and its word on black
// (a phone's first frames are drawn before the page's width for the phone is
// applied: at that scale the look would be a small copy in the top-left
// corner; it is drawn so in about half the visits, so four are looked at).
// And the bar fills as the first files arrive, never shrinking, full only
// once the title is drawn.
async function loadingLook(browser) {
  const strays = [];
  let looked = 0;
  for (let visit = 0; visit < 4; visit++) {
    const {context, page} = await slowPhone(browser);
    const going = page.goto(`${baseUrl}?seed=${seed}`, {waitUntil: 'commit'}).catch(() => {});
    const file = path.join(outDir, `30-loading-${visit}.png`);
    const taken = await page.screenshot({path: file}).then(() => true, () => false);
    await going;
    // Where the page lays out its bar and word (the same from the start).
    const boxes = await waitFor(() => page.evaluate(() => {
      const box = (id) => {
        const e = document.getElementById(id);
        if (!e) return null;
        const r = e.getBoundingClientRect();
        return [r.left - 4, r.top - 4, r.width + 8, r.height + 8];
      };
      const all = [box('bar'), box('status')];
      return all.every((b) => b) ? all : null;
    }), 10000, 20);
    if (taken && boxes) {
      looked++;
      const lit = await brightOutside(file, boxes);
      if (lit > 0) strays.push(`visit ${visit + 1}: ${lit} pixels`);
    }
    await context.close();
  }
  check('the first frame of a slow visit shows only the loading look', looked >= 3 && strays.length === 0,
        `${looked} pictures looked at; ${strays.join(', ')}`);

  const {context, page} = await slowPhone(browser);
  await context.addInitScript(() => {
    // The bar's width at every animation frame it changed, each with whether
    // the title had been drawn by then.
    window.__bar = [];
    window.__titled = false;
    const width = () => {
      const fill = document.getElementById('fill');
      return fill ? parseFloat(fill.style.width || '0') : null;
    };
    const sample = () => {
      const w = width();
      const last = window.__bar[window.__bar.length - 1];
      if (w !== null && (!last || last[0] !== w)) window.__bar.push([w, window.__titled]);
      if (window.__bar.length < 1000) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
    window.addEventListener('crossrace-first-frame', () => {
      window.__titled = true;
    });
  });
  await page.goto(`${baseUrl}?seed=${seed}`, {waitUntil: 'commit'});
  const titled = await firstTitle(page);
  // The sampler sees the title's frame at the animation frame after it, which
  // on a busy machine may come after the probe has already said so.
  await waitFor(() => page.evaluate(() => window.__bar.some(([, t]) => t)), 5000, 20);
  const look = await page.evaluate(() => ({samples: window.__bar}));
  check('on a slow first visit the title is drawn after the loading look', titled);
  // Until the title; afterwards the bar belongs to the screens that wait.
  const untilTitle = look.samples.filter(([, t], i, all) => !t || (i > 0 && !all[i - 1][1]));
  const bar = untilTitle.map(([w]) => w);
  const shown = untilTitle.map(([w, t]) => `${w}${t ? ' (titled)' : ''}`).join(' ');
  const grows = bar.every((w, i) => i === 0 || w >= bar[i - 1]);
  const between = bar.filter((w) => w > 0 && w < 100);
  check('the loading bar fills as the first files arrive, never shrinking', grows && between.length >= 3,
        `widths ${shown}`);
  check('the loading bar is full only once the title is drawn',
        untilTitle.every(([w, t]) => w < 100 || t) && bar[bar.length - 1] === 100, `widths ${shown}`);
  await context.close();
}

// How many pixels of a picture are lit (any channel above the tolerance)
// outside the given boxes.
async function brightOutside(file, boxes) {
  const url = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  return comparePage.evaluate(async ({url, boxes, tolerance}) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let lit = 0;
    for (let y = 0; y < c.height; y++) {
      for (let x = 0; x < c.width; x++) {
        const i = (y * c.width + x) * 4;
        if (Math.max(d[i], d[i + 1], d[i + 2]) <= tolerance) continue;
        if (!boxes.some(([bx, by, bw, bh]) => x >= bx && x < bx + bw && y >= by && y < by + bh)) lit++;
      }
    }
    return lit;
  }, {url, boxes, tolerance: kChannelTolerance});
}

// A button pressed before its screen's files are here: the screen waits for
// them, with the loading bar once it takes long, and comes whole, once.
async function pressBeforeItsFiles(browser) {
  const context = await newContext(browser);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  let held = 0;
  await context.route(/\/pack-(players|text)\.[0-9a-f]{12}\.data$/, async (route) => {
    held++;
    await sleep(2500);
    await route.continue();
  });
  await page.goto(`${baseUrl}?seed=${seed}`);
  await firstTitle(page);
  const framesBefore = await page.evaluate(() => window.crossraceProbe.frames());
  await tap(page, ...at.titleComputer);
  // Pressed again, and another button, while the first press waits: the
  // last press is the change that waits.
  await sleep(150);
  await tap(page, ...at.titleComputer);
  await tap(page, ...at.titlePassAndPlay);
  const waiting = await page.evaluate(() => window.crossraceProbe.waiting ? window.crossraceProbe.waiting() : null);
  await sleep(700);
  const bar = await page.evaluate(() => document.getElementById('loading').className);
  check('a screen whose files are on their way waits for them, the loading bar up',
        held > 0 && Array.isArray(waiting) && waiting.includes('players') && bar === 'waiting',
        `held ${held}, waiting ${JSON.stringify(waiting)}, bar ${bar}`);
  check('it comes once they are here', await whole(page, 20000));
  await settle(page);
  const after = await page.evaluate(() => [document.getElementById('loading').className,
                                           window.crossraceProbe.frames()]);
  check('the loading bar goes when the screen comes', after[0] === 'gone', after[0]);
  check('frames went on while it waited', after[1] > framesBefore);
  // The last press's screen, whole, once: not an earlier press's, not a
  // press landing on it.
  await compareWithDesktop(page, '24-waited-num-players', '10-num-players-pass-and-play');
  check('no script errors while a screen waits', errors.length === 0, errors.join(' | '));
  await context.close();
}

// A first visit cut off once the title is drawn, then a reload offline: the
// page either plays whole from its copy or is the browser's own offline
// page, never a game screen with pictures missing; no half version is kept.
async function interruptedFirstVisit(browser) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.goto(`${baseUrl}?seed=${seed}`);
  await firstTitle(page);
  await context.setOffline(true);
  await sleep(1500);
  const kept = await page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) out[name] = (await (await caches.open(name)).keys()).length;
    return out;
  });
  let reloaded = true;
  try {
    await page.reload({timeout: 15000});
  } catch (e) {
    reloaded = false;  // the browser's offline page
  }
  const state = await page.evaluate(() => {
    const p = window.crossraceProbe;
    return p ? {game: true, ready: p.ready(), groups: p.groups ? p.groups().length : 0} : {game: false};
  }).catch(() => ({game: false}));
  let wholeGame = false;
  if (state.game) wholeGame = await whole(page, 10000);
  check('after a first visit cut off at the title, an offline reload is whole or the browser\'s own page',
        !state.game || wholeGame, `reloaded ${reloaded}, ${JSON.stringify(state)}, caches ${JSON.stringify(kept)}`);
  check('no half version is kept for offline play',
        Object.keys(kept).every((name) => kept[name] === 0 || state.game), JSON.stringify(kept));
  await context.setOffline(false);
  await page.goto(`${baseUrl}?seed=${seed}`);
  await firstTitle(page);
  const copied = await waitFor(() => page.evaluate(() => !!navigator.serviceWorker.controller), 30000);
  await context.setOffline(true);
  await page.reload();
  await firstTitle(page, 20000);
  await tap(page, ...at.titleComputer);
  check('once back online the visit is kept whole, and offline every screen comes',
        copied && await whole(page, 10000) && (await page.evaluate(() => window.crossraceProbe.groups ? window.crossraceProbe.groups().length : 0)) > 10);
  await context.close();
}

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: kChromiumArgs,
  });
  comparePage = await (await browser.newContext()).newPage();
  // --only PART: that part alone, while working on it.
  const parts = {'loading-look': loadingLook, 'bars': (b) => barsOnTallAndWide(b, `${baseUrl}?seed=${seed}`)};
  const only = parts[option('--only', '')];
  if (only) {
    await only(browser);
    await browser.close();
    finish();
  }
  const context = await newContext(browser);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') console.log(`  [page] ${m.text()}`);
  });
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  const setMotion = await motionSensors(page);
  const url = `${baseUrl}?seed=${seed}`;

  // --- start-up and the title ------------------------------------------------
  await page.goto(url);
  check('the page starts the game', await started(page));
  check('the page has a manifest with icons',
        await page.evaluate(async () => {
          const m = await (await fetch('manifest.webmanifest')).json();
          return m.icons.length > 0 && (await fetch(m.icons[m.icons.length - 1].src)).ok;
        }));
  await sleep(800);
  check('the loading bar is gone once the game shows',
        await page.evaluate(() => document.getElementById('loading').className === 'gone'));
  const canvasSize = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height];
  });
  check('the canvas fills the window at the device pixel ratio',
        canvasSize[0] === 480 && canvasSize[1] === 800, `canvas ${canvasSize}`);
  await compareWithDesktop(page, '01-title', '01-title');

  // --- settings, and one of them changed --------------------------------------
  await tap(page, ...at.titleSettings);
  await settle(page);
  await compareWithDesktop(page, '02-settings', '02-settings');
  const settingsBefore = await page.evaluate(() => window.crossraceProbe.savedFile('DataS'));
  let syncs = (await page.evaluate(() => window.crossraceProbe.syncs())).done;
  await tap(page, ...at.settingsSwitchCutSound);
  await settle(page);
  check('the music is off at first', (await page.evaluate(() => window.crossraceProbe.music())) === null);
  await tap(page, ...at.settingsSwitchMusic);
  await settle(page);
  const music = await page.evaluate(() => window.crossraceProbe.music());
  check('the music switch starts the looping music',
        music !== null && music.name === 'piano.mp3' && music.playing && !music.paused,
        JSON.stringify(music));
  const settingsAfter = await page.evaluate(() => window.crossraceProbe.savedFile('DataS'));
  check('a switch in the settings writes the settings file',
        settingsAfter !== null && settingsAfter !== settingsBefore);
  check('the settings file reaches the browser\'s storage', await waitForSync(page, syncs));
  const settingsShot = await shot(page, '02b-settings-changed');

  // --- the back key: Escape, the browser's back button -----------------------
  await page.keyboard.press('Escape');
  await settle(page, 400, 3000);
  await compareWithDesktop(page, '01b-title-after-escape', '01-title');
  await tap(page, ...at.titleComputer);
  await settle(page);
  await compareWithDesktop(page, '03-num-players-computer', '03-num-players-computer');
  await page.goBack();
  await settle(page, 400, 3000);
  await compareWithDesktop(page, '01c-title-after-browser-back', '01-title');
  check('the browser\'s back button leaves the page where it was', page.url().startsWith(baseUrl));

  // --- a match against the computer -------------------------------------------
  await tap(page, ...at.titleComputer);
  await settle(page);
  await tap(page, ...at.count[0]);
  await settle(page);
  await sleep(1000);
  await compareWithDesktop(page, '04-computer-2', '04-computer-2');
  await settle(page);
  const idleFrames = await page.evaluate(() => window.crossraceProbe.frames());
  await sleep(1000);
  check('nothing is drawn while nothing moves',
        (await page.evaluate(() => window.crossraceProbe.frames())) === idleFrames);

  // Blue rolls by the button first, then by shaking, turn about; whenever
  // Blue waits for a token, its tokens are touched where the saved match puts
  // them until one moves. The computer's colour plays its turns meanwhile.
  let blueMoved = false, computerMoved = false, shakeRolled = false, buttonRolled = false;
  const frames = () => page.evaluate(() => window.crossraceProbe.frames());
  check('sound is allowed after the first touch',
        (await page.evaluate(() => window.crossraceProbe.audioState())) === 'running');
  for (let turn = 0; turn < 16 && !(blueMoved && computerMoved && shakeRolled); turn++) {
    await settle(page, 500, 20000);
    const byShake = turn % 2 === 1;
    const framesBefore = await frames();
    const vibrationsBefore = await page.evaluate(() => window.__vibrations.length);
    if (byShake) {
      await setMotion(0, 0, 9.81);
      await sleep(100);
      await setMotion(25, 0, 9.81);
      await sleep(150);
      await setMotion(0, 0, 9.81);
    } else {
      await tap(page, ...at.blueRoll);
    }
    await sleep(400);
    // A roll throws the die across the board: frames are drawn.
    const rolled = (await frames()) > framesBefore + 5;
    if (rolled && byShake) shakeRolled = true;
    // Every turn here starts at Blue's roll prompt: a shake then rolls.
    if (byShake) check(`shake at turn ${turn + 1}, at Blue's roll prompt, rolls the die`, rolled);
    if (rolled && !byShake) buttonRolled = true;
    if (rolled) {
      check(`roll ${turn + 1} asks for one vibration`,
            (await page.evaluate(() => window.__vibrations.length)) === vibrationsBefore + 1);
    }
    await settle(page, 500, 20000);
    await saveMatch(page);
    let m = await savedMatch(page);
    if (!m || m.length < 56) {
      check('the Save button writes the match', false, 'no DataA');
      break;
    }
    const progressBefore = blueProgress(m);
    // Blue's tokens are touched until the match stands still, so the next
    // turn starts at Blue's roll prompt (or at another colour's turn).
    m = await touchBlueTokens(page, m);
    if (blueProgress(m) > progressBefore) blueMoved = true;
    if (othersProgress(m) > 0) computerMoved = true;
    console.log(`     turn ${turn + 1} (${byShake ? 'shake' : 'button'}): rolled ${rolled}, ` +
                `Blue ${blueProgress(m)}, others ${othersProgress(m)}, now player ${m[1]}`);
  }
  check('the roll button rolls the die', buttonRolled);
  check('a device-motion shake rolls the die', shakeRolled);
  check('touching a token after a six moves it', blueMoved);
  check('the computer\'s colour plays its turns', computerMoved);
  check('every vibration asked for has a positive length',
        await page.evaluate(() => window.__vibrations.length > 0 &&
                                  window.__vibrations.every((v) => typeof v === 'number' && v > 0)));

  // The page hidden and shown again: the game pauses, and its music with it.
  const setVisibility = (state) => page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState', {value, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  const musicBefore = await page.evaluate(() => window.crossraceProbe.music());
  await setVisibility('hidden');
  const musicHidden = await page.evaluate(() => window.crossraceProbe.music());
  await setVisibility('visible');
  const musicShown = await page.evaluate(() => window.crossraceProbe.music());
  check('the music plays, pauses while the page is hidden and goes on after',
        musicBefore && musicBefore.playing && !musicBefore.paused && musicHidden.paused &&
            !musicHidden.playing && musicShown.playing && !musicShown.paused,
        JSON.stringify([musicBefore, musicHidden, musicShown]));
  await settle(page, 500, 30000);
  await saveMatch(page);
  const matchBefore = await savedMatch(page);
  const matchShot = await shot(page, '07-computer-2-midplay');

  // --- reload: the saved match and the settings come back ---------------------
  await page.reload();
  check('the game starts again after a reload', await started(page));
  await sleep(800);
  await tap(page, ...at.titleSettings);
  await settle(page);
  const settingsReloaded = await shot(page, '02c-settings-after-reload');
  const settingsShare = await differentShare(settingsReloaded, settingsShot);
  check('the settings survive a reload',
        settingsShare.share <= 0.002 &&
            (await page.evaluate(() => window.crossraceProbe.savedFile('DataS'))) === settingsAfter,
        `${(settingsShare.share * 100).toFixed(2)}% of the pixels differ`);
  await tap(page, ...at.settingsBack);
  await settle(page, 400, 3000);
  await tap(page, ...at.titleComputer);
  await settle(page);
  await sleep(500);
  const matchReloaded = await shot(page, '07b-computer-2-after-reload');
  // The die and the prompt belong to the turn in progress, which a saved
  // match does not keep; every token must be where it was.
  const matchShare =
      await differentShare(matchReloaded, matchShot, [[0, 575, 165, 55], [0, 632, 480, 50]]);
  check('the saved match comes back after a reload', matchShare.share <= 0.002,
        `${(matchShare.share * 100).toFixed(2)}% of the pixels differ`);
  await saveMatch(page);
  const matchAfter = await savedMatch(page);
  check('the restored match is the saved one',
        JSON.stringify(matchAfter) === JSON.stringify(matchBefore));

  // --- the board choice, the other mode ---------------------------------------
  await tap(page, ...at.rowBoard);
  await settle(page);
  await compareWithDesktop(page, '08-board-choice', '08-board-choice');
  await tap(page, ...at.boardThree);
  await settle(page);
  await page.keyboard.press('Backspace');
  await settle(page, 400, 3000);
  await compareWithDesktop(page, '01e-title-after-backspace', '01-title');
  await tap(page, ...at.titlePassAndPlay);
  await settle(page);
  await compareWithDesktop(page, '10-num-players-pass-and-play', '10-num-players-pass-and-play');
  await tap(page, ...at.count[0]);
  await settle(page);
  await sleep(1000);
  await compareWithDesktop(page, '11-pass-and-play-2', '11-pass-and-play-2');
  await tap(page, ...at.rowMenu);
  await settle(page, 400, 3000);

  // --- the store link ---------------------------------------------------------
  await tap(page, 240, 410);
  await sleep(500);
  const opened = await page.evaluate(() => window.__opened.map((o) => ({url: o.url, target: o.target,
                                                                       cut: o.tab.opener === null})));
  check('"More Games" opens only the store\'s web page, in a new tab without a way back',
        opened.length === 1 && /^https:\/\/[a-z.]+\/store\/apps\/details\?id=[A-Za-z0-9._]+$/.test(opened[0].url) &&
            opened[0].target === '_blank' && opened[0].cut,
        JSON.stringify(opened));

  // --- offline, through the service worker -----------------------------------
  const controlled = await waitFor(
      () => page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        return !!navigator.serviceWorker.controller;
      }), 15000);
  if (!controlled) {
    await page.reload();
    await started(page);
  }
  check('the service worker controls the page',
        await page.evaluate(() => !!navigator.serviceWorker.controller));
  await context.setOffline(true);
  await page.reload();
  check('the game starts offline after the first visit', await started(page));
  await sleep(800);
  await compareWithDesktop(page, '01d-title-offline', '01-title');
  await context.setOffline(false);

  const foreign = requests.filter((r) => !r.startsWith(new URL(baseUrl).origin) && !r.startsWith('data:'));
  check('everything the page fetches is same-origin', foreign.length === 0, foreign.join(' '));
  check('no script errors on the page', errors.length === 0, errors.join(' | '));
  // The game's files as this run left them: sound ones, planted next to
  // foreign entries below.
  const soundFiles = {};
  for (const name of ['DataS', 'DataA', 'DataB']) {
    const text = await page.evaluate((n) => window.crossraceProbe.savedFile(n), name);
    if (text !== null) soundFiles[name] = text;
  }
  await context.close();

  // --- damaged and foreign entries in the browser's storage -------------------
  const second = await newContext(browser);
  const page2 = await second.newPage();
  const errors2 = [];
  page2.on('pageerror', (e) => errors2.push(e.message));
  await page2.goto(url);
  await started(page2);
  await page2.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      const now = new Date();
      // A match file of nonsense, a record of some other shape, one outside
      // the data folder and one whose time is not a time.
      store.put({timestamp: now, mode: 0o100644, contents: new TextEncoder().encode('x\ny\n')},
                '/data/DataA');
      store.put({timestamp: now, something: 'else'}, '/data/DataB');
      store.put({timestamp: now, mode: 0o100644, contents: new Uint8Array(4)}, '/elsewhere');
      store.put({timestamp: 12, mode: 0o100644, contents: new Uint8Array(4)}, '/data/DataS');
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    };
  }));
  await page2.reload();
  check('the game starts despite damaged and foreign stored entries', await started(page2));
  await sleep(800);
  await tap(page2, ...at.titleComputer);
  await settle(page2);
  await compareWithDesktop(page2, '03b-num-players-after-damaged-entry', '03-num-players-computer');
  check('no script errors with damaged stored entries', errors2.length === 0, errors2.join(' | '));
  await second.close();

  await firstShake(browser, url);
  await throttledFirstVisit(browser);
  await loadingLook(browser);
  await pressBeforeItsFiles(browser);
  await interruptedFirstVisit(browser);
  await servingChecks(baseUrl, check);
  await versionUpdate(browser);
  for (const c of kStorageCases) await storedEntryCase(browser, url, soundFiles, c);
  await barsOnTallAndWide(browser, url);

  await browser.close();
  finish(`; pictures in ${outDir}`);
}

runTest(main);
