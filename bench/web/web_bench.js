// The page's figures in Chromium, each beside its baseline measured in the
// same browser in the same run (bench/web/run_web_bench.sh serves the folders
// and starts this):
//
//   node web_bench.js --url http://127.0.0.1:PORT/ --page-dir DIR
//                     [--runs 11] [--frames 1500] [--seed 1]
//                     [--desktop FILE] [--chromium PATH] [--json FILE]
//
// The server holds the game's page at /game/ and the bare page
// (bench/web/bare.html as it is, with the title screen's background beside
// it) at /bare/.
//
// 1. First download: every request the game's page makes (its network log,
//    through the browser's own network events) that starts before its first
//    title frame is drawn, in a fresh browser context; raw bytes as served
//    and gzip'd (levels 9 and 6) as a server would send them.
// 2. Time to the first drawn title frame (the end of the animation frame
//    that drew it, from the start of the navigation) against the bare page's
//    one picture drawn the same way: cold (a fresh context, nothing cached)
//    and warm (the same context loading the page a second time), the game and
//    the bare page alternating which goes first, RUNS of each.
// 3. Frame cost in a 4-player match against the computer: the time of each
//    drawn frame's work as the page measures it (performance.now() around
//    the game's frame call), Blue played by touches on its roll button and
//    tokens; against the desktop build's bench/match_frame_bench at 480x800
//    when --desktop names its JSON output.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {chromium} = require('playwright-core');
const {option, sleep, tap, settle, savedMatch, saveMatch, at, kChromiumArgs} =
    require('../../tests/web/page_driver.js');
const {median, f1, f2, f3, range, printRows} = require('./bench_table.js');

const baseUrl = option('--url', 'http://127.0.0.1:8080/');
const pageDir = option('--page-dir', '');
const runs = Number(option('--runs', '11'));
const wantFrames = Number(option('--frames', '1500'));
const seed = option('--seed', '1');
const desktopFile = option('--desktop', '');
const chromiumPath = option('--chromium', process.env.CHROMIUM || '/usr/bin/chromium');
const jsonOut = option('--json', '');
const isolatedUrl = option('--isolated-url', baseUrl);
const kWarmUpFrames = 30;  // as the desktop's match benchmark leaves out

const gameUrl = new URL(`game/?seed=${seed}`, baseUrl).href;
const bareUrl = new URL('bare/', baseUrl).href;
const matchUrl = new URL(`game/?seed=${seed}`, isolatedUrl).href;

// The q-quantile as the desktop's benchmark takes it: the ceil(q n)-th
// smallest value.
function quantile(values, q) {
  const s = [...values].sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil(q * s.length) - 1))];
}

async function newContext(browser) {
  // A phone-sized touch screen as the page's end-to-end tests use.
  return browser.newContext({
    hasTouch: true,
    isMobile: true,
    viewport: {width: 480, height: 800},
    deviceScaleFactor: 1,
  });
}

async function gameFirstFrame(page) {
  await page.waitForFunction(
      () => window.crossraceProbe && window.crossraceProbe.firstFrameAt() !== null, null,
      {timeout: 60000, polling: 20});
  return page.evaluate(() => {
    const m = performance.getEntriesByName('crossrace-first-frame', 'mark');
    return m.length ? m[m.length - 1].startTime : window.crossraceProbe.firstFrameAt();
  });
}

async function bareFirstFrame(page) {
  await page.waitForFunction(() => window.bareDrawnAt !== null, null,
                             {timeout: 60000, polling: 20});
  return page.evaluate(() => window.bareDrawnAt);
}

// One run of one page: a fresh context (cold), then the same page again in
// that context (warm). For the game the second visit waits until its
// offline worker is installed, as a visitor's second visit would find it.
async function timeOne(browser, which, log) {
  const context = await newContext(browser);
  const page = await context.newPage();
  const url = which === 'game' ? gameUrl : bareUrl;
  const first = which === 'game' ? gameFirstFrame : bareFirstFrame;
  const requests = [];
  if (log) {
    context.on('requestfinished', async (r) => {
      try {
        const sizes = await r.sizes();
        requests.push({url: r.url(), start: r.timing().startTime, body: sizes.responseBodySize,
                       worker: !!(r.serviceWorker && r.serviceWorker()), status: (await r.response()).status()});
      } catch (e) {
        requests.push({url: r.url(), start: r.timing().startTime, body: -1, worker: false});
      }
    });
    context.on('requestfailed', (r) => {
      requests.push({url: r.url(), start: r.timing().startTime, body: -1, failed: true});
    });
  }
  await page.goto(url);
  const cold = await first(page);
  const origin = await page.evaluate(() => performance.timeOrigin);
  let controlled = false;
  if (which === 'game') {
    controlled = await page.evaluate(async () => {
      if (!('serviceWorker' in navigator)) return false;
      await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 10000))]);
      return true;
    });
  }
  await sleep(log ? 3000 : 500);
  const logged = requests.slice();
  await page.goto(url);
  const warm = await first(page);
  if (which === 'game') {
    controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
  }
  await context.close();
  return {cold, warm, controlled, origin, requests: logged};
}

function firstDownload(result) {
  const firstAt = result.origin + result.cold;
  const rows = [];
  const later = [];
  for (const r of result.requests) {
    const u = new URL(r.url);
    let rel = decodeURIComponent(u.pathname).replace(/^\/game\//, '');
    if (rel === '') rel = 'index.html';
    const file = path.join(pageDir, rel);
    const bytes = fs.existsSync(file) && fs.statSync(file).isFile() ? fs.readFileSync(file) : null;
    // The offline worker's copies: over the network, or answered by the
    // browser's HTTP cache (no body bytes came).
    const kind = !r.worker ? 'page' : r.body > 0 ? 'worker' : 'worker, cached';
    const row = {
      kind,
      name: rel + (u.search ? u.search : '') + (kind === 'page' ? '' : ` (${kind})`),
      raw: bytes ? bytes.length : r.body,
      served: r.body,
      gz9: bytes ? zlib.gzipSync(bytes, {level: 9}).length : 0,
      gz6: bytes ? zlib.gzipSync(bytes, {level: 6}).length : 0,
      at: r.start - result.origin,
    };
    (r.start <= firstAt ? rows : later).push(row);
  }
  rows.sort((a, b) => a.at - b.at);
  later.sort((a, b) => a.at - b.at);
  return {rows, later, firstAt: result.cold};
}

// Where a cold start's time goes: the page's own resource timings, and the
// moments its start-up work finished, seen by wrapping the browser's
// functions it calls (the game is not changed). Not among the timed runs.
async function profileStart(browser) {
  const context = await newContext(browser);
  await context.addInitScript(() => {
    const prof = window.__startProfile = {};
    const at = (k) => {
      const t = performance.now();
      if (!(k in prof) || t > prof[k]) prof[k] = t;
    };
    const cib = window.createImageBitmap;
    window.createImageBitmap = function(...a) {
      at('pictures: first decode asked');
      return cib.apply(this, a).then((b) => (at('pictures: all decoded'), b));
    };
    const dad = BaseAudioContext.prototype.decodeAudioData;
    BaseAudioContext.prototype.decodeAudioData = function(buf, ok, bad) {
      at('sounds: first decode asked');
      return dad.call(this, buf, (b) => (at('sounds: all decoded'), ok && ok(b)), bad);
    };
    const load = FontFace.prototype.load;
    FontFace.prototype.load = function() {
      return load.call(this).then((f) => (at('font loaded'), f));
    };
    for (const name of ['instantiate', 'instantiateStreaming']) {
      const f = WebAssembly[name];
      WebAssembly[name] = function(...a) {
        at('wasm: instantiate asked');
        return f.apply(this, a).then((r) => (at('wasm: instantiated'), r));
      };
    }
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function(...a) {
      const req = open.apply(this, a);
      req.addEventListener('success', () => at('storage opened'));
      return req;
    };
  });
  const page = await context.newPage();
  await page.goto(gameUrl);
  const first = await gameFirstFrame(page);
  const prof = await page.evaluate(() => {
    const out = Object.assign({}, window.__startProfile);
    for (const e of performance.getEntriesByType('resource')) {
      const name = e.name.split('/').pop();
      if (/^crossrace\.(js|wasm|data)$/.test(name)) out[`${name} received`] = e.responseEnd;
    }
    const nav = performance.getEntriesByType('navigation')[0];
    if (nav) {
      out['html received'] = nav.responseEnd;
      out['DOMContentLoaded'] = nav.domContentLoadedEventEnd;
      out['load'] = nav.loadEventEnd;
    }
    return out;
  });
  prof['first title frame drawn'] = first;
  await context.close();
  return prof;
}

// --- the match ------------------------------------------------------------------


async function playMatch(browser) {
  const context = await newContext(browser);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(matchUrl);
  await gameFirstFrame(page);
  const isolated = await page.evaluate(() => window.crossOriginIsolated === true);
  await sleep(800);
  await tap(page, ...at.titleComputer);
  await settle(page, 400, 15000);
  await tap(page, ...at.count[2]);  // four colours
  await settle(page, 400, 15000);
  const from = await page.evaluate(() => window.crossraceProbe.frameTimes().length);
  const have = async () =>
      (await page.evaluate(() => window.crossraceProbe.frameTimes().length)) - from;
  const end = Date.now() + 240000;
  let blueTurns = 0, blueTouches = 0, saves = 0;
  while ((await have()) < wantFrames + kWarmUpFrames && Date.now() < end) {
    await settle(page, 300, 20000);
    await tap(page, ...at.blueRoll);
    await sleep(300);
    await settle(page, 300, 20000);
    // Whether Blue still waits, for a token: the saved match tells where
    // its tokens stand.
    if (!(await saveMatch(page))) break;
    saves++;
    let m = await savedMatch(page);
    if (!m || m.length < 32) break;
    blueTurns++;
    const before = JSON.stringify(m);
    for (let t = 0; t < 4 && m[1] === 1; t++) {
      await tap(page, m[24 + 2 * t], 800 - m[25 + 2 * t]);
      blueTouches++;
      await sleep(200);
      await settle(page, 300, 20000);
      await saveMatch(page);
      saves++;
      m = await savedMatch(page);
      if (JSON.stringify(m) !== before) break;
    }
  }
  const all = await page.evaluate((i) => window.crossraceProbe.frameTimes(i), from);
  const info = await page.evaluate(() => ({
    canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    agent: navigator.userAgent,
  }));
  await context.close();
  return {ms: all.slice(kWarmUpFrames), blueTurns, blueTouches, saves, errors, isolated, ...info};
}

// --- main -----------------------------------------------------------------------

async function main() {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: kChromiumArgs,
  });
  const out = {version: browser.version(), runs};
  console.error(`web bench: Chromium ${browser.version()}, ${runs} runs of each page`);

  // A first visit of each, not counted: the server and the browser's own
  // start-up are behind us before the timed runs.
  await timeOne(browser, 'game', false);
  await timeOne(browser, 'bare', false);

  const game = [], bare = [];
  let download = null;
  for (let i = 0; i < runs; i++) {
    const order = i % 2 ? ['bare', 'game'] : ['game', 'bare'];
    for (const which of order) {
      const r = await timeOne(browser, which, which === 'game' && i === 0);
      if (which === 'game' && i === 0) download = firstDownload(r);
      (which === 'game' ? game : bare).push(r);
      console.error(`  run ${i + 1} ${which}: cold ${f1(r.cold)} ms, warm ${f1(r.warm)} ms` +
                    (which === 'game' ? `, second visit through the worker: ${r.controlled}` : ''));
    }
  }

  const profiles = [];
  for (let i = 0; i < 3; i++) profiles.push(await profileStart(browser));
  const keys = Object.keys(profiles[0]).filter((k) => profiles.every((p) => k in p));
  const profile = keys.map((k) => [k, median(profiles.map((p) => p[k]))]).sort((a, b) => a[1] - b[1]);
  out.profile = profile;
  console.error('where a cold start goes (median of 3 profiled cold starts, ms from navigation):');
  for (const [k, v] of profile) console.error(`  ${f1(v).padStart(7)}  ${k}`);

  const rows = [];
  // 1. first download
  const sum = (k, kinds) =>
      download.rows.filter((r) => kinds.includes(r.kind)).reduce((a, r) => a + r[k], 0);
  out.download = download;
  console.error(`first download (requests started before the first title frame at ${f1(download.firstAt)} ms):`);
  for (const r of download.rows) {
    console.error(`  ${r.name.padEnd(28)} at ${f1(r.at).padStart(7)} ms  raw ${String(r.raw).padStart(8)}` +
                  `  served ${String(r.served).padStart(8)}  gzip -9 ${String(r.gz9).padStart(8)}` +
                  `  gzip -6 ${String(r.gz6).padStart(8)}`);
  }
  for (const r of download.later) {
    console.error(`  (after the title) ${r.name} at ${f1(r.at)} ms, raw ${r.raw}`);
  }
  // The goal is what comes before the title: at most 300 KB gzip'd. The
  // offline worker registers once every file is here, after the title, so
  // its row is the same download again: a check that the worker adds nothing
  // before the title, with no goal of its own.
  for (const [what, kinds, goal] of [['the page\'s own requests', ['page'], true],
                                     ['with the offline worker\'s copies over the network', ['page', 'worker'], false]]) {
    const n = download.rows.filter((r) => kinds.includes(r.kind)).length;
    const gz9 = sum('gz9', kinds), gz6 = sum('gz6', kinds), raw = sum('raw', kinds);
    const worker = download.rows.filter((r) => r.kind === 'worker').length;
    rows.push([`web page: first download before the first title frame, ${what} (${n}), gzip -9 (-6), KB`,
               `${f1(gz9 / 1000)} (${f1(gz6 / 1000)})`, `${f1(raw / 1000)} (raw, as served)`,
               f2(gz9 / raw), goal ? '≤ 300 KB gzip\'d' : '— (the row above again)',
               goal ? (gz9 <= 300000 ? 'yes' : 'NO') : (worker === 0 ? 'no worker request' : `${worker} worker requests`)]);
  }

  // 2. first title frame
  for (const k of ['cold', 'warm']) {
    const g = game.map((r) => r[k]), b = bare.map((r) => r[k]);
    const ratios = g.map((x, i) => x / b[i]);
    const ratio = median(g) / median(b);
    out[k] = {game: g, bare: b};
    rows.push([`web page: navigation to the first drawn title frame, ${k}${k === 'warm' ? ' (second visit, same context)' : ' (fresh context)'}, ms (median (min-max) of ${runs})`,
               `${f1(median(g))} (${range(g, f1)})`,
               `${f1(median(b))} (${range(b, f1)}) (bare page drawing the title background once)`,
               `${f2(ratio)} (${range(ratios, f2)})`, '≤ 1.5', ratio <= 1.5 ? 'yes' : 'NO']);
  }

  // 3. match frames
  console.error('a 4-player match against the computer ...');
  const match = await playMatch(browser);
  await browser.close();
  const wm = quantile(match.ms, 0.5), wp = quantile(match.ms, 0.99);
  out.match = {n: match.ms.length, median: wm, p99: wp, max: Math.max(...match.ms),
               blueTurns: match.blueTurns, blueTouches: match.blueTouches, saves: match.saves,
               canvas: match.canvas, errors: match.errors};
  console.error(`  ${match.ms.length} drawn frames timed (after ${kWarmUpFrames} left out), ` +
                `canvas ${match.canvas.join('x')}, ${match.blueTurns} Blue turns, ` +
                `${match.blueTouches} token touches, ${match.saves} saves, ` +
                `${match.errors.length} script errors, cross-origin isolated clock: ${match.isolated}`);
  const sorted = [...match.ms].sort((a, b) => a - b);
  console.error(`  slowest frames, ms: ${sorted.slice(-12).map(f3).join(' ')}`);
  let desk = null;
  if (desktopFile && fs.existsSync(desktopFile)) {
    const d = JSON.parse(fs.readFileSync(desktopFile, 'utf8'));
    const b = d.benchmarks.find((x) => /^BM_Match\/480\/800/.test(x.name) &&
                                       (!x.aggregate_name || x.aggregate_name === 'median'));
    if (b) desk = {median: b.median_ms, p99: b.p99_ms};
  }
  out.desktop = desk;
  for (const [q, w, dv] of [['median', wm, desk && desk.median], ['p99', wp, desk && desk.p99]]) {
    rows.push([`web page: frame of a 4-player match, 480x800, ${q}, ms (${match.ms.length} drawn frames)`,
               f3(w), dv ? `${f3(dv)} (desktop match_frame_bench, software renderer)` : '—',
               dv ? f2(w / dv) : '—', '—', '—']);
  }

  printRows(rows, jsonOut, out);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
