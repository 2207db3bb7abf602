// The page's main checks in each of the browser engines phones use, at a
// phone's size (360x800): Chromium and Firefox through puppeteer (the
// DevTools protocol and WebDriver BiDi), WebKitGTK through WebDriver
// (WebKitWebDriver driving MiniBrowser; it needs a display, run_engines_e2e.sh
// gives it Xvfb):
//
//   node engines_e2e.js --engine chromium|firefox|webkit --page DIR --out DIR
//                       [--browser PATH] [--server tools/web_serve.py]
//
// The page is served from DIR by the players' server, started here, so that
// stopping it is the network gone for the offline start. Each engine's
// screenshots go to --out/ENGINE/. What an engine's automation cannot do is
// said as "skip", with why; everything else is checked the same way in each.
//
// Where to touch comes from the screens' layouts, as in e2e.js; where Blue's
// tokens stand comes from the saved match.
'use strict';

const fs = require('fs');
const path = require('path');
const {spawn} = require('child_process');
const net = require('net');
const driver = require('./page_driver.js');

const {option, sleep, waitFor, at, blueProgress, othersProgress, tally, runTest} = driver;

const engine = option('--engine', 'chromium');
const pageDir = path.resolve(option('--page', path.join(__dirname, '../../build-web/page')));
const outDir = path.resolve(option('--out', path.join(__dirname, 'out-engines')), engine);
const serverScript = option('--server', path.join(__dirname, '../../tools/web_serve.py'));
const kDefaultBrowser = {
  chromium: '/usr/bin/chromium',
  firefox: '/usr/bin/firefox-esr',
  webkit: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
};
const browserPath = option('--browser', kDefaultBrowser[engine]);
const kWidth = 360, kHeight = 800;

const {check, skip, finish} = tally(engine);

// --- the server ---------------------------------------------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
    s.on('error', reject);
  });
}

async function startServer(port) {
  const server = spawn('python3', [serverScript, '--bind', '127.0.0.1', '--directory', pageDir, String(port)],
                       {stdio: 'ignore'});
  const up = await waitFor(() => new Promise((resolve) => {
    const c = net.connect(port, '127.0.0.1', () => {
      c.end();
      resolve(true);
    });
    c.on('error', () => resolve(false));
  }), 10000, 100);
  if (!up) throw new Error('the page\'s server did not start');
  return server;
}

function stopServer(server) {
  return new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) return resolve();
    server.on('exit', () => resolve());
    server.kill();
  });
}

// --- one face over the engines' automation ------------------------------------
//
// eval(fn, arg) runs fn in the page and gives its (awaited) answer; tap(x, y)
// touches at CSS pixels; key(name) presses a key by its DOM name; the rest as
// named. cdp is the DevTools protocol where there is one.

async function puppeteerDriver(browserName) {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: browserName,
    executablePath: browserPath,
    headless: true,
    args: browserName === 'chrome' ?
        // No sandbox, as the other suites' launcher has it: CI runs as root.
        ['--no-sandbox', '--no-first-run', '--disable-background-networking', '--autoplay-policy=user-gesture-required',
         `--window-size=${kWidth},${kHeight}`] :
        [],
  });
  const page = await browser.newPage();
  await page.setViewport({width: kWidth, height: kHeight, deviceScaleFactor: 1, isMobile: true, hasTouch: true})
      .catch(() => page.setViewport({width: kWidth, height: kHeight, deviceScaleFactor: 1}));
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e.message || e)));
  const cdp = browserName === 'chrome' ? await page.createCDPSession() : null;
  // Chromium has a vibration API, the others none: here it has none either,
  // so that every engine plays without one (e2e.js checks the vibrations).
  if (browserName === 'chrome') await page.evaluateOnNewDocument(() => delete Navigator.prototype.vibrate);
  const keyNames = {' ': 'Space'};
  return {
    name: `${browserName} ${await browser.version()}`,
    cdp,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    eval: (fn, arg) => page.evaluate(fn, arg),
    tap: async (x, y) => {
      try {
        await page.touchscreen.tap(x, y);
      } catch (e) {
        await page.mouse.click(x, y);
      }
    },
    key: (name) => page.keyboard.press(keyNames[name] || name),
    shot: (file) => page.screenshot({path: file}),
    allErrors: async () => errors,
    close: () => browser.close(),
  };
}

async function webkitDriver() {
  const {remote, Key} = await import('webdriverio');
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {stdio: 'ignore'});
  process.on('exit', () => driver.kill());
  await waitFor(() => new Promise((resolve) => {
    const c = net.connect(port, '127.0.0.1', () => {
      c.end();
      resolve(true);
    });
    c.on('error', () => resolve(false));
  }), 10000, 100);
  const browser = await remote({
    hostname: '127.0.0.1',
    port,
    logLevel: 'error',
    capabilities: {
      'browserName': 'MiniBrowser',
      'wdio:enforceWebDriverClassic': true,
      // Full screen under a window manager that gives it the whole display
      // (run_engines_e2e.sh): the page's viewport is the phone's.
      'webkitgtk:browserOptions': {binary: browserPath, args: ['--automation', '--full-screen']},
    },
  });
  const errors = [];
  const keyNames = {Tab: Key.Tab, Enter: Key.Enter, Escape: Key.Escape, ArrowRight: Key.ArrowRight, ' ': Key.Space};
  // WebDriver classic runs nothing before a page's own scripts: errors are
  // gathered from the start of each load's checks on.
  const gather = () => browser.execute(() => {
    if (window.__errors) return;
    window.__errors = [];
    window.addEventListener('error', (e) => window.__errors.push(String(e.message)));
    window.addEventListener('unhandledrejection', (e) => window.__errors.push(String(e.reason)));
  });
  const version = browser.capabilities.browserVersion || '';
  return {
    name: `WebKitGTK ${version}`,
    cdp: null,
    goto: async (url) => {
      await browser.url(url);
      await gather();
    },
    reload: async () => {
      await collect();
      await browser.refresh();
      await gather();
    },
    eval: (fn, arg) => browser.execute(fn, arg),
    tap: async (x, y) => {
      const [px, py] = [Math.round(x), Math.round(y)];
      try {
        await browser.action('pointer', {parameters: {pointerType: 'touch'}})
            .move({x: px, y: py, origin: 'viewport'}).down().pause(60).up().perform();
      } catch (e) {
        await browser.action('pointer', {parameters: {pointerType: 'mouse'}})
            .move({x: px, y: py, origin: 'viewport'}).down().pause(60).up().perform();
      }
    },
    key: (name) => browser.keys(keyNames[name] || name),
    shot: (file) => browser.saveScreenshot(file),
    allErrors: async () => {
      await collect();
      return errors;
    },
    close: async () => {
      await collect();
      await browser.deleteSession().catch(() => {});
      driver.kill();
    },
  };
  async function collect() {
    const list = await browser.execute(() => (window.__errors || []).splice(0)).catch(() => []);
    errors.push(...list);
  }
}

// --- the page ---------------------------------------------------------------

let d = null;

async function started() {
  return waitFor(() => d.eval(() => !!(window.crossraceProbe && window.crossraceProbe.started())), 30000);
}

async function ready() {
  return waitFor(() => d.eval(() => window.crossraceProbe.ready()), 10000, 50);
}

// The page as the page driver drives it, through this engine's automation:
// touches at design positions, waits and saves as the other page tests make
// them.
const page = {evaluate: (fn, arg) => d.eval(fn, arg), touchscreen: {tap: (x, y) => d.tap(x, y)}};
const settle = (quietMs, timeoutMs) => driver.settle(page, quietMs, timeoutMs);
const toPage = (x, y) => driver.toPage(page, x, y);
const tap = (x, y) => driver.tap(page, x, y);
const waitForSync = (before) => driver.waitForSync(page, before);
const saveMatch = () => driver.saveMatch(page);
const savedMatch = () => driver.savedMatch(page);

const frames = () => d.eval(() => window.crossraceProbe.frames());
const syncsDone = async () => (await d.eval(() => window.crossraceProbe.syncs())).done;
const savedFile = (name) => d.eval((n) => window.crossraceProbe.savedFile(n), name);

// A shake as a phone's browser reports one: motion events, gravity on z,
// a jolt along x between them.
async function shake() {
  for (const x of [0, 25, 0]) {
    await d.eval((ax) => {
      const e = new Event('devicemotion');
      Object.defineProperty(e, 'accelerationIncludingGravity', {value: {x: ax, y: 0, z: 9.81}});
      window.dispatchEvent(e);
    }, x);
    await sleep(x ? 150 : 100);
  }
}

async function shot(name) {
  const file = path.join(outDir, name + '.png');
  await d.shot(file);
  return file;
}

// How many different colours the canvas shows in a grid of samples: a drawn
// screen shows many, a blank one one.
async function canvasColours() {
  return d.eval(() => {
    const c = document.getElementById('canvas');
    const g = c.getContext('2d');
    const seen = new Set();
    for (let y = 5; y < c.height; y += Math.floor(c.height / 40)) {
      for (let x = 5; x < c.width; x += Math.floor(c.width / 20)) {
        const p = g.getImageData(x, y, 1, 1).data;
        seen.add(`${p[0]},${p[1]},${p[2]}`);
      }
    }
    return seen.size;
  });
}

async function buttons() {
  return d.eval(() => (window.crossraceA11yProbe ? window.crossraceA11yProbe.buttons() : []));
}

// Tab until the page's button of that name has the focus, then Enter.
async function pressByKeys(label) {
  for (let i = 0; i < 12; i++) {
    await d.key('Tab');
    await sleep(60);
    const focused = (await buttons()).find((b) => b.focused);
    if (focused && focused.label === label) {
      await d.key('Enter');
      await settle();
      return true;
    }
  }
  return false;
}

// --- the checks ----------------------------------------------------------------

async function phoneLines() {
  const found = await d.eval(async () => {
    const meta = (name) => {
      const m = document.querySelector(`meta[name="${name}"]`);
      return m ? m.getAttribute('content') : null;
    };
    const style = (el) => {
      const s = getComputedStyle(el);
      return {touch: s.touchAction, select: s.userSelect || s.webkitUserSelect,
              callout: s.webkitTouchCallout === undefined ? null : s.webkitTouchCallout};
    };
    const picture = async (src) => {
      const r = await fetch(src);
      if (!r.ok) return null;
      const img = new Image();
      img.src = URL.createObjectURL(await r.blob());
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return {w: img.naturalWidth, h: img.naturalHeight, cornerAlpha: g.getImageData(0, 0, 1, 1).data[3]};
    };
    const touchIcon = document.querySelector('link[rel="apple-touch-icon"]');
    const manifest = await (await fetch('manifest.webmanifest')).json();
    const maskable = manifest.icons.find((i) => (i.purpose || '').split(' ').includes('maskable'));
    return {
      viewport: meta('viewport'),
      capable: meta('apple-mobile-web-app-capable'),
      title: meta('apple-mobile-web-app-title'),
      statusBar: meta('apple-mobile-web-app-status-bar-style'),
      canvas: style(document.getElementById('canvas')),
      body: style(document.body),
      calloutKnown: CSS.supports('-webkit-touch-callout', 'none'),
      touchIcon: touchIcon ? {sizes: touchIcon.getAttribute('sizes'), picture: await picture(touchIcon.href)} : null,
      maskable: maskable ? {sizes: maskable.sizes, picture: await picture(maskable.src)} : null,
      display: manifest.display,
    };
  });
  const v = found.viewport || '';
  check('the viewport covers the whole screen and does not zoom',
        /viewport-fit=cover/.test(v) && /user-scalable=no/.test(v) && /maximum-scale=1/.test(v), v);
  for (const [what, s] of [['canvas', found.canvas], ['page', found.body]]) {
    check(`the ${what} takes no pinch or double-tap zoom and no text selection`,
          s.touch === 'none' && s.select === 'none', JSON.stringify(s));
  }
  if (found.calloutKnown) {
    check('a long press brings no callout', found.canvas.callout === 'none' && found.body.callout === 'none',
          JSON.stringify([found.canvas, found.body]));
  } else {
    skip('a long press brings no callout', 'this engine has no long-press callout to turn off');
  }
  check('an iPhone may keep it on the home screen and start it on its own',
        found.capable === 'yes' && found.title === 'Crossrace' && found.statusBar === 'black-translucent',
        JSON.stringify(found));
  const ti = found.touchIcon;
  check('the touch icon is a whole 180x180 square',
        !!(ti && ti.sizes === '180x180' && ti.picture && ti.picture.w === 180 && ti.picture.h === 180 &&
           ti.picture.cornerAlpha === 255), JSON.stringify(ti));
  const m = found.maskable;
  check('the manifest has a maskable icon, square to its corners',
        !!(m && m.sizes === '512x512' && m.picture && m.picture.w === 512 && m.picture.cornerAlpha === 255),
        JSON.stringify(m));
}

// The canvas keeps out of the safe areas; only Chromium's protocol can
// pretend a notch.
async function safeAreas() {
  const rect = () => d.eval(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  const plain = await rect();
  check('without a notch the canvas fills the window', JSON.stringify(plain) === JSON.stringify([0, 0, kWidth, kHeight]),
        JSON.stringify(plain));
  if (!d.cdp) {
    skip('the canvas keeps out of a notch and a home bar', 'only the DevTools protocol can pretend them');
    return;
  }
  try {
    await d.cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 44, bottom: 34, left: 0, right: 0}});
  } catch (e) {
    skip('the canvas keeps out of a notch and a home bar', `this Chromium cannot pretend them (${e.message})`);
    return;
  }
  await sleep(300);
  const inset = await rect();
  const size = await d.eval(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  await d.cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {}});
  await sleep(300);
  check('the canvas keeps out of a notch and a home bar, and draws at its new size',
        JSON.stringify(inset) === JSON.stringify([0, 44, kWidth, kHeight - 78]) &&
            size[1] === kHeight - 78, JSON.stringify({inset, size}));
}

// Pinch and double tap do not zoom the page, where the protocol can make them.
async function noZoom() {
  if (!d.cdp) {
    skip('a pinch and a double tap leave the page at its size', 'only the DevTools protocol makes them');
    return;
  }
  await d.cdp.send('Input.synthesizePinchGesture', {x: 180, y: 700, scaleFactor: 2, gestureSourceType: 'touch'});
  const [x, y] = await toPage(...at.titleEmpty);
  for (let i = 0; i < 2; i++) {
    await d.tap(x, y);
    await sleep(80);
  }
  await sleep(400);
  const scale = await d.eval(() => (window.visualViewport ? window.visualViewport.scale : 1));
  check('a pinch and a double tap leave the page at its size', scale === 1, `scale ${scale}`);
}

async function titleDraws() {
  check('the page starts the game', await started());
  await ready();
  await sleep(600);
  const size = await d.eval(() => [document.getElementById('canvas').width, document.getElementById('canvas').height,
                                   window.devicePixelRatio]);
  check('the canvas fills the window at the device pixel ratio',
        size[0] === Math.round(kWidth * size[2]) && size[1] === Math.round(kHeight * size[2]), JSON.stringify(size));
  const colours = await canvasColours();
  check('the title is drawn', colours > 10, `${colours} colours`);
  await shot('01-title');
  check('nothing asked the browser to keep the saves at the start',
        (await d.eval(() => window.crossraceProbe.keepSaves())) === null);
}

// The title's die tumbles, lands and rests, over and over: a frame draws
// only the die's part of the canvas, and a resting die draws nothing. What
// the canvas shows after many such frames is what one whole frame draws.
async function restingTitle() {
  await sleep(1000);
  const from = (await d.eval(() => window.crossraceProbe.drawnAreas())).length;
  const framesFrom = await frames();
  await sleep(2500);
  const areas = (await d.eval(() => window.crossraceProbe.drawnAreas())).slice(from);
  const drawn = (await frames()) - framesFrom;
  const canvas = kWidth * kHeight;
  const largest = Math.max(0, ...areas.map(([, , w, h]) => w * h));
  check('the title\'s die is drawn, and only its part of the canvas',
        areas.length > 10 && largest <= canvas * 0.05, JSON.stringify({frames: areas.length, largest, canvas}));
  check('frames that change nothing draw nothing', areas.length <= drawn, JSON.stringify({areas: areas.length, drawn}));
  // The canvas's pixels kept in the page; the second time, how many differ
  // from the first and where.
  const pixels = () => d.eval(() => {
    const c = document.getElementById('canvas');
    const now = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const was = window.__pixels;
    window.__pixels = now;
    if (!was) return null;
    let n = 0, most = 0, x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
    for (let i = 0; i < now.length; i += 4) {
      const off = Math.max(Math.abs(now[i] - was[i]), Math.abs(now[i + 1] - was[i + 1]),
                           Math.abs(now[i + 2] - was[i + 2]));
      if (!off) continue;
      const x = (i / 4) % c.width, y = Math.floor(i / 4 / c.width);
      most = Math.max(most, off);
      n++, x0 = Math.min(x0, x), y0 = Math.min(y0, y), x1 = Math.max(x1, x), y1 = Math.max(y1, y);
    }
    return {different: n, most, box: [x0, y0, x1, y1]};
  });
  const setVisibility = (state) => d.eval((value) => {
    Object.defineProperty(document, 'visibilityState', {value, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  // Hidden, the game stands still, so the die stays where it is.
  await setVisibility('hidden');
  await sleep(300);
  await pixels();
  const before = (await d.eval(() => window.crossraceProbe.drawnAreas())).length;
  await d.eval(() => window.crossraceProbe.redrawWhole());
  await waitFor(async () => (await d.eval(() => window.crossraceProbe.drawnAreas())).length > before, 3000, 50);
  await sleep(100);
  const whole = await pixels();
  await setVisibility('visible');
  // A picture's first frame at a size draws it stretched, later ones its
  // stretched copy: the two differ by a few levels at its edges. A part left
  // undrawn or drawn over twice differs by far more.
  check('the title drawn bit by bit is the title drawn whole', whole && whole.most <= 24,
        JSON.stringify({whole, areas: (await d.eval(() => window.crossraceProbe.drawnAreas())).slice(-4)}));
}

async function soundAfterFirstTouch() {
  const before = await d.eval(() => window.crossraceProbe.audioState());
  await tap(...at.titleEmpty);
  const after = await waitFor(async () => {
    const s = await d.eval(() => window.crossraceProbe.audioState());
    return s === 'running' ? s : null;
  }, 3000) || await d.eval(() => window.crossraceProbe.audioState());
  if (after === 'none') {
    skip('sound plays after the first touch', 'this browser has no Web Audio');
    return;
  }
  // A browser with no sound output on this machine keeps every context
  // waiting, the page's and a new one alike.
  const output = after === 'running' || await d.eval(async () => {
    const c = new AudioContext();
    await Promise.race([c.resume(), new Promise((r) => setTimeout(r, 1000))]);
    const state = c.state;
    c.close();
    return state === 'running';
  });
  if (!output) {
    skip('sound plays after the first touch', 'this browser has no sound output here: no context runs');
    return;
  }
  // A browser that lets sound start by itself has it running before.
  if (before === 'running') console.log(`     [${engine}] sound was allowed before any touch`);
  check('sound plays after the first touch', after === 'running', JSON.stringify({before, after}));
}

async function aSettingStays() {
  await tap(...at.titleSettings);
  await settle();
  await ready();
  const before = await savedFile('DataS');
  const syncs = await syncsDone();
  await tap(...at.settingsSwitchCutSound);
  await settle();
  const after = await savedFile('DataS');
  check('a switch in the settings writes the settings file', after !== null && after !== before);
  check('the settings file reaches the browser\'s storage', await waitForSync(syncs));
  await shot('02-settings');
  const kept = await waitFor(() => d.eval(() => {
    const k = window.crossraceProbe.keepSaves();
    return k === 'asked' ? null : k;
  }), 2000) || await d.eval(() => window.crossraceProbe.keepSaves());
  const offered = await d.eval(() => !!(navigator.storage && navigator.storage.persist));
  check('after the first save the browser is asked to keep the saves, where it can be',
        // 'asked': the browser asks its player, who has not answered.
        offered ? ['asked', 'kept', 'not kept'].includes(kept) : kept === 'not offered',
        JSON.stringify({offered, kept}));
  await d.reload();
  check('the game starts again after a reload', await started());
  await ready();
  check('the setting stays after a reload', (await savedFile('DataS')) === after);
}

async function matchByTaps() {
  await tap(...at.titleComputer);
  await settle();
  await tap(...at.count[0]);
  await settle();
  await ready();
  await shot('03-match');
  check('a match against the computer starts by taps', (await savedMatch()) !== null || (await frames()) > 0);
  let buttonRolled = false, shakeRolled = false, blueMoved = false, computerMoved = false;
  for (let turn = 0; turn < 14 && !(buttonRolled && shakeRolled && blueMoved && computerMoved); turn++) {
    await settle(500, 20000);
    const byShake = turn % 2 === 1;
    const before = await frames();
    if (byShake) {
      await shake();
    } else {
      await tap(...at.blueRoll);
    }
    await sleep(400);
    const rolled = (await frames()) > before + 5;
    if (rolled && byShake) shakeRolled = true;
    if (rolled && !byShake) buttonRolled = true;
    await settle(500, 20000);
    if (!(await saveMatch())) {
      check('the Save button writes the match', false, 'no copy reached storage');
      break;
    }
    let m = await savedMatch();
    if (!m || m.length < 56) {
      check('the Save button writes the match', false, 'no DataA');
      break;
    }
    const progress = blueProgress(m);
    m = await driver.touchBlueTokens(page, m);
    if (blueProgress(m) > progress) blueMoved = true;
    if (othersProgress(m) > 0) computerMoved = true;
    console.log(`     turn ${turn + 1} (${byShake ? 'shake' : 'tap'}): rolled ${rolled}, Blue ${blueProgress(m)}, ` +
                `others ${othersProgress(m)}, now player ${m[1]}`);
  }
  check('a tap on the roll button rolls the die', buttonRolled);
  check('a motion event\'s shake rolls the die', shakeRolled);
  check('a touched token moves', blueMoved);
  check('the computer\'s colour plays its turns', computerMoved);
  const vibrate = await d.eval(() => typeof navigator.vibrate);
  console.log(`     navigator.vibrate is ${vibrate} here`);
  await shot('04-match-played');

  await settle(500, 30000);
  await saveMatch();
  const saved = await savedMatch();
  await d.reload();
  check('the game starts again after a reload', await started());
  await ready();
  await tap(...at.titleComputer);
  await settle();
  await sleep(500);
  await saveMatch();
  check('Save, reload: the saved match comes back', JSON.stringify(await savedMatch()) === JSON.stringify(saved),
        JSON.stringify([saved && saved.slice(0, 12)]));
}

async function keyboardPath() {
  await d.key('Escape');
  await settle(400, 3000);
  const title = (await buttons()).map((b) => b.label);
  check('Escape leaves the match for the title', title.includes('Play vs Computer'), JSON.stringify(title));
  // The saved match is taken up again, or a new one asks for its colours.
  const inMatch = async () => (await buttons()).some((b) => b.label === 'Save game');
  const reached = (await pressByKeys('Play vs Computer')) &&
      ((await inMatch()) || (await pressByKeys('Three computer opponents')));
  const labels = (await buttons()).map((b) => b.label);
  check('keys alone reach a match', reached && labels.includes('Save game'), JSON.stringify(labels));
  await settle(500, 20000);
  const before = await frames();
  await d.key('r');
  await sleep(400);
  check('a key rolls the die', (await frames()) > before + 5);
  await settle(500, 20000);
  await d.key('Escape');
  await settle(400, 3000);
}

async function offlineStart(url, server) {
  const controlled = await waitFor(() => d.eval(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller)),
                                   20000);
  if (!controlled) {
    // The worker installs once every group has arrived; it takes the next load.
    await d.reload();
    await started();
  }
  const has = await d.eval(() => !!navigator.serviceWorker);
  if (!has) {
    skip('the game starts offline after the first visit', 'this browser has no service workers');
    return;
  }
  const now = await waitFor(() => d.eval(() => !!navigator.serviceWorker.controller), 20000);
  check('the offline worker controls the page', now);
  await stopServer(server);
  await d.goto(url);
  check('the game starts offline after the first visit', await started());
  await ready();
  await sleep(500);
  check('the title is drawn offline', (await canvasColours()) > 10);
  await shot('05-title-offline');
}

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  const port = await freePort();
  const server = await startServer(port);
  const url = `http://127.0.0.1:${port}/?seed=7`;
  try {
    d = engine === 'webkit' ? await webkitDriver() :
                              await puppeteerDriver(engine === 'firefox' ? 'firefox' : 'chrome');
    console.log(`${engine}: ${d.name}, ${kWidth}x${kHeight}`);
    await d.goto(url);
    await titleDraws();
    await restingTitle();
    await phoneLines();
    await safeAreas();
    await soundAfterFirstTouch();
    await noZoom();
    await aSettingStays();
    await matchByTaps();
    await keyboardPath();
    const errors = await d.allErrors();
    check('no script errors on the page, which has no vibration API', errors.length === 0, errors.join(' | '));
    await offlineStart(url, server);
  } finally {
    if (d) await d.close().catch(() => {});
    await stopServer(server);
  }
  finish(`; pictures in ${outDir}`);
}

runTest(main);
