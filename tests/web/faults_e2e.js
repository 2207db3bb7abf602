// The page against what goes wrong outside it, in Chromium:
//
//   node faults_e2e.js --url http://127.0.0.1:PORT/ [--chromium PATH] [--only PART]
//
// PART is one of: tabs (several tabs of the game saving in turn), damaged (a
// pack that arrives damaged once), unreachable (a pack that does not come).
// The last two go through a server of their own in front of --url, which
// does to one pack what the case says and passes everything else on.
'use strict';

const http = require('http');
const {chromium} = require('playwright-core');
const {option, sleep, waitFor, tap, settle, waitForSync, saveMatch, at, kChromiumArgs, tally, runTest} =
    require('./page_driver.js');

const baseUrl = option('--url', 'http://127.0.0.1:8080/');
const chromiumPath = option('--chromium', process.env.CHROMIUM || '/usr/bin/chromium');
const only = option('--only', '');

const {check, finish} = tally();

function newContext(browser) {
  return browser.newContext({hasTouch: true, isMobile: true, viewport: {width: 480, height: 800},
                             deviceScaleFactor: 1});
}

async function started(page, timeoutMs = 30000) {
  return waitFor(() => page.evaluate(() => !!(window.crossraceProbe && window.crossraceProbe.started())),
                 timeoutMs);
}

// The title drawn whole, nothing waited for.
async function atTitle(page) {
  await started(page);
  return waitFor(() => page.evaluate(() => window.crossraceProbe.ready()), 20000, 50);
}

// --- several tabs saving in turn ----------------------------------------------
//
// Every tab of the game (and the installed page) shares one store of saved
// files. Each step below is done in one tab, from its title and back to it;
// after every step each file in the store is the last one any tab saved, and
// its time never goes back.

const kFiles = ['DataS', 'DataA', 'DataB'];

// What the store holds of the game's files: text and time.
function storedFiles(page) {
  return page.evaluate((names) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
      const out = {};
      let left = names.length;
      names.forEach((name) => {
        const req = store.get('/data/' + name);
        req.onsuccess = () => {
          const e = req.result;
          out[name] = e && e.contents ?
              {text: new TextDecoder().decode(e.contents), time: e.timestamp.getTime()} : null;
          if (--left === 0) {
            db.close();
            resolve(out);
          }
        };
        req.onerror = () => reject(req.error);
      });
    };
  }), kFiles);
}

async function syncsDone(page) {
  return (await page.evaluate(() => window.crossraceProbe.syncs())).done;
}

// A mode's match from the title: its players chosen when it has none yet,
// then played on by a roll, saved, and left for the title again. The file
// the step saved.
async function playAndSave(page, button, file) {
  await tap(page, ...button);
  await settle(page);
  // A mode without a match asks for the number of players first.
  const buttons = await page.evaluate(() => window.crossraceA11yProbe.buttons().map((b) => b.label));
  if (!buttons.includes('Save game')) {
    await tap(page, ...at.count[0]);
    await settle(page);
  }
  await tap(page, ...at.blueRoll);
  await settle(page, 500, 20000);
  const saved = await saveMatch(page);
  await page.keyboard.press('Escape');
  await atTitle(page);
  return saved ? file : null;
}

const kSteps = {
  computer: (page) => playAndSave(page, at.titleComputer, 'DataA'),
  pass: (page) => playAndSave(page, at.titlePassAndPlay, 'DataB'),
  // The cut sound's switch flipped: DataS.
  setting: async (page) => {
    await tap(page, ...at.titleSettings);
    await settle(page);
    const before = await syncsDone(page);
    await tap(page, ...at.settingsSwitchCutSound);
    const saved = await waitForSync(page, before);
    await page.keyboard.press('Escape');
    await atTitle(page);
    return saved ? 'DataS' : null;
  },
};

// Each order: tabs opened (open N), steps done in a tab (N: step), a tab
// reloaded (reload N). The first tab is opened before the order starts.
const kTabOrders = [
  {what: 'a tab that only loaded a match saves another one',
   steps: ['0: computer', 'open 1', '0: computer', '1: pass']},
  {what: 'a setting changed in one tab, a match saved in another',
   steps: ['0: setting', 'open 1', '0: setting', '1: computer', '1: pass']},
  {what: 'both tabs save the same match, the older tab last saves another file',
   steps: ['open 1', '0: computer', '1: computer', '0: pass']},
  {what: 'a tab reloaded between saves of the other',
   steps: ['0: computer', 'open 1', '0: setting', 'reload 1', '0: computer', '1: setting', '0: pass']},
  {what: 'three tabs, each saving in turn',
   steps: ['open 1', 'open 2', '0: computer', '1: setting', '2: pass', '0: computer', '2: setting', '1: pass']},
];

async function tabOrder(browser, order) {
  const context = await newContext(browser);
  const errors = [];
  const tabs = [];
  const open = async () => {
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(baseUrl);
    await atTitle(page);
    tabs.push(page);
  };
  await open();
  const last = {};  // file -> what the last step that saved it stored
  const problems = [];
  for (const step of order.steps) {
    let m;
    if (step.startsWith('open')) {
      await open();
    } else if ((m = /^reload (\d+)$/.exec(step))) {
      await tabs[Number(m[1])].reload();
      await atTitle(tabs[Number(m[1])]);
    } else if ((m = /^(\d+): (\w+)$/.exec(step))) {
      const page = tabs[Number(m[1])];
      const file = await kSteps[m[2]](page);
      if (!file) {
        problems.push(`${step}: not saved`);
        continue;
      }
      // Leaving a screen may save again: the step is over once no copy runs.
      await sleep(300);
      await waitFor(async () => !(await page.evaluate(() => window.crossraceProbe.syncs())).running, 10000);
      const stored = await storedFiles(page);
      const mine = await page.evaluate((f) => window.crossraceProbe.savedFile(f), file);
      if (!stored[file] || stored[file].text !== mine) problems.push(`${step}: ${file} not stored as saved`);
      for (const f of kFiles) {
        if (f !== file && last[f] && (!stored[f] || stored[f].time !== last[f].time || stored[f].text !== last[f].text)) {
          problems.push(`${step}: ${f} went back from ${last[f].time} to ${stored[f] && stored[f].time}`);
        }
      }
      last[file] = stored[file];
    }
  }
  // A tab opened now reads the last save of every file.
  const fresh = await context.newPage();
  await fresh.goto(baseUrl);
  await atTitle(fresh);
  const stored = await storedFiles(fresh);
  for (const f of Object.keys(last)) {
    const read = await fresh.evaluate((name) => window.crossraceProbe.savedFile(name), f);
    if (!stored[f] || stored[f].time !== last[f].time || read !== last[f].text) {
      problems.push(`at the end ${f} is ${stored[f] && stored[f].time}, last saved ${last[f].time}`);
    }
  }
  check(`several tabs: ${order.what}: every file is its last save`,
        problems.length === 0 && errors.length === 0, JSON.stringify({problems, errors}));
  await context.close();
}

async function tabsSaving(browser) {
  for (const order of kTabOrders) await tabOrder(browser, order);
}

// --- a server in front of the page's, with a fault on one pack ----------------

// The page's table of files: the content name of each group's pack.
async function packNames() {
  const html = await new Promise((resolve, reject) => {
    http.get(baseUrl, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve(Buffer.concat(chunks).toString()));
    }).on('error', reject);
  });
  const table = JSON.parse(/window\.crossraceVersion = (\{.*\});/.exec(html)[1]);
  const out = {};
  for (const [group, info] of Object.entries(table.packs.groups)) out[group] = info.file;
  return out;
}

// Every 97th byte flipped.
function damage(bytes) {
  const out = Buffer.from(bytes);
  for (let i = 96; i < out.length; i += 97) out[i] ^= 0xff;
  return out;
}

// Passes every request on to the page's server, except those for `file`
// while `fault.kind` says otherwise: 'damaged' (the file's bytes damaged,
// with the file's own headers, so kept for good by the browser), '404', or
// 'reset' (the connection closed without an answer). `fault.times` is how
// many requests get it (Infinity for all); `asked` counts the requests for
// the file, each with its time.
async function faultyServer(file, fault) {
  const upstream = new URL(baseUrl);
  const asked = [];
  const server = http.createServer((req, res) => {
    const forFile = new URL(req.url, 'http://x').pathname.endsWith('/' + file);
    if (forFile) asked.push(Date.now());
    const faulty = forFile && fault.kind && asked.length <= fault.times;
    if (faulty && fault.kind === 'reset') {
      req.socket.destroy();
      return;
    }
    if (faulty && fault.kind === '404') {
      res.writeHead(404, {'Content-Type': 'text/plain', 'Cache-Control': 'no-cache'});
      res.end('not found');
      return;
    }
    const headers = Object.assign({}, req.headers, {host: upstream.host});
    if (faulty) delete headers['accept-encoding'];
    const out = http.request({host: upstream.hostname, port: upstream.port, path: req.url, method: req.method,
                              headers}, (up) => {
      if (!faulty) {
        res.writeHead(up.statusCode, up.headers);
        up.pipe(res);
        return;
      }
      const chunks = [];
      up.on('data', (c) => chunks.push(c));
      up.on('end', () => {
        const body = damage(Buffer.concat(chunks));
        res.writeHead(up.statusCode, Object.assign({}, up.headers, {'content-length': body.length}));
        res.end(body);
      });
    });
    out.on('error', () => res.destroy());
    req.pipe(out);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, asked, fault,
          close: () => new Promise((resolve) => {
            server.closeAllConnections();
            server.close(resolve);
          })};
}

// A page with its errors and the pictures it could not decode counted.
async function watchedPage(context) {
  const page = await context.newPage();
  const seen = {errors: [], undecoded: []};
  page.on('pageerror', (e) => seen.errors.push(e.message));
  page.on('console', (m) => {
    if (/cannot decode/.test(m.text())) seen.undecoded.push(m.text());
  });
  return {page, seen};
}

const labels = (page) => page.evaluate(() => window.crossraceA11yProbe.buttons().map((b) => b.label));

// The players' screen for a match against the computer, whole.
async function playersScreenWhole(page, timeoutMs = 20000) {
  return waitFor(async () => (await labels(page)).includes('One computer opponent') &&
                     page.evaluate(() => window.crossraceProbe.ready()), timeoutMs, 100);
}

// --- a pack damaged on its way once ---------------------------------------------
//
// The pack arrives damaged (and the browser keeps it, as the server says it
// may); the page must notice, fetch it again past the browser's cache and
// never keep the damaged copy for offline play: the next visit, on a healthy
// network, plays.

const kDamagedPacks = [
  {what: 'the players\' pack, fetched after the title', group: 'players'},
  {what: 'the title\'s pack, fetched before the game starts', group: 'title'},
];

async function damagedCase(browser, c) {
  const file = (await packNames())[c.group];
  const server = await faultyServer(file, {kind: 'damaged', times: 1});
  const context = await newContext(browser);
  const {page, seen} = await watchedPage(context);
  await page.goto(server.url);
  const firstVisit = !!(await atTitle(page));
  // Every file here: the offline copy is made.
  const kept = await waitFor(() => page.evaluate(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const cache = await caches.open(names[0]);
    return (await cache.match(navigator.serviceWorker.controller.scriptURL.replace(/sw\.js$/, ''))) !== undefined;
  }), 40000, 250);
  // What the offline copy holds of the pack.
  const copy = await page.evaluate(async (name) => {
    const cache = await caches.open((await caches.keys())[0]);
    const found = await cache.match(new URL(name, location.href).href);
    if (!found) return null;
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await found.arrayBuffer()));
    return Array.from(digest.slice(0, 6), (b) => b.toString(16).padStart(2, '0')).join('');
  }, file);
  const want = /\.([0-9a-f]{12})\./.exec(file)[1];

  // The next visit, the network healthy.
  await page.reload();
  const again = !!(await atTitle(page));
  await tap(page, ...at.titleComputer);
  const players = !!(await playersScreenWhole(page));
  check(`${c.what} damaged once: the game plays, and plays on the next visit`,
        firstVisit && kept && again && players && seen.undecoded.length === 0 && seen.errors.length === 0,
        JSON.stringify({firstVisit, kept, again, players, seen, asked: server.asked.length}));
  check(`${c.what} damaged once: the offline copy is the whole pack`, copy === want,
        `kept ${copy}, named ${want}`);
  await context.close();
  await server.close();
}

async function damagedPacks(browser) {
  for (const c of kDamagedPacks) await damagedCase(browser, c);
}

// --- a pack that does not come ----------------------------------------------------
//
// The players' pack answers 404 (a new build served while the tab is open) or
// the connection is reset. "Play vs Computer" then tells the player the
// screen could not be loaded and that it is tried again, a little later
// each time; the back key leads to the title, whose other screens work; and
// the screen comes by itself once the pack is served again.

const kUnreachable = [
  {what: 'a pack answered 404', kind: '404'},
  {what: 'a pack whose connection is reset', kind: 'reset'},
];

const kWatchMs = 8000;

async function panelState(page) {
  return page.evaluate(() => {
    const panel = document.getElementById('unloaded');
    const shown = !!panel && getComputedStyle(panel).display !== 'none' &&
        document.getElementById('loading').classList.contains('failed');
    return {shown, text: panel ? panel.innerText.replace(/\s+/g, ' ') : '',
            loading: document.getElementById('loading').className};
  });
}

async function unreachableCase(browser, c) {
  const file = (await packNames()).players;
  const server = await faultyServer(file, {kind: c.kind, times: Infinity});
  const context = await newContext(browser);
  const {page, seen} = await watchedPage(context);
  await page.goto(server.url);
  await atTitle(page);
  await tap(page, ...at.titleComputer);
  const told = await waitFor(async () => {
    const p = await panelState(page);
    return p.shown && /could not be loaded/.test(p.text) && /Trying again/.test(p.text) ? p : null;
  }, 10000, 100);
  check(`${c.what}: the player is told the screen could not be loaded, and that it is tried again`, !!told,
        JSON.stringify(await panelState(page)));
  const from = Date.now();
  await sleep(kWatchMs);
  const tries = server.asked.filter((t) => t >= from).length;
  check(`${c.what}: it is asked for again less and less often`, tries <= 4,
        `${tries} requests in ${kWatchMs / 1000} s`);

  await page.keyboard.press('Escape');
  const title = await waitFor(async () => (await labels(page)).includes('Settings') &&
                                  !(await panelState(page)).shown &&
                                  (await page.evaluate(() => document.getElementById('loading').className)) === 'gone',
                              5000, 100);
  check(`${c.what}: the back key leads to the title and stays on the page`,
        !!title && page.url().startsWith(server.url), `${page.url()} ${JSON.stringify(await panelState(page))}`);
  await tap(page, ...at.titleSettings);
  const settings = await waitFor(async () => (await labels(page)).some((l) => /music/i.test(l)) &&
                                     page.evaluate(() => window.crossraceProbe.ready()), 20000, 100);
  check(`${c.what}: a screen whose pictures are here still comes`, !!settings,
        JSON.stringify(await labels(page)));
  await page.keyboard.press('Escape');
  await atTitle(page);

  // Asked for again while it still fails, then served again: it comes by itself.
  await tap(page, ...at.titleComputer);
  const againTold = await waitFor(async () => (await panelState(page)).shown, 10000, 100);
  server.fault.kind = null;
  const players = await playersScreenWhole(page, 40000);
  const after = await panelState(page);
  check(`${c.what}: once served again the screen comes by itself`,
        againTold && players && !after.shown && after.loading === 'gone' && seen.errors.length === 0,
        JSON.stringify({againTold, players, after, errors: seen.errors}));
  await context.close();
  await server.close();
}

async function unreachablePacks(browser) {
  for (const c of kUnreachable) await unreachableCase(browser, c);
}

// -------------------------------------------------------------------------------

const kParts = {tabs: tabsSaving, damaged: damagedPacks, unreachable: unreachablePacks};

async function main() {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: kChromiumArgs,
  });
  for (const [name, part] of Object.entries(kParts)) {
    if (!only || only === name) await part(browser);
  }
  await browser.close();
  finish();
}

runTest(main);
