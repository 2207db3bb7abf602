// A first visit of the page, before and after a change, each beside its
// like-for-like bare page, in one Chromium run, the pages alternating
// (bench/web/run_first_visit_bench.sh serves them and starts this):
//
//   node first_visit_bench.js --url http://127.0.0.1:PORT/ [--runs 5]
//                             [--match-runs 3] [--json FILE]
//
// The server (tools/web_serve.py, as players get the page) holds the page at
// /after/ and /before/, their bare pages (bench/web/bare.html, fetching what
// each fetches before its first title frame and drawing the title's
// pictures) at /bare-after/ and /bare-before/, and the old one-picture bare
// page at /bare-one/.
//
// 1. Bytes before the first title frame: the encoded bodies of every request
//    started before it (gzip'd as served), in a fresh context on loopback.
// 2. Navigation to the first drawn title frame, fresh context: on loopback,
//    and under the DevTools protocol's network emulation (1.6 Mbit/s down,
//    750 kbit/s up, 150 ms latency), against the bare page of the same build.
// 3. The same on loopback, warm: a second visit in the same context once the
//    first has finished (the game's page through its offline worker),
//    against the bare page's second visit.
// 4. Under the same emulation: navigation until a match against three
//    computers can be played: the title's button pressed as soon as the
//    title is drawn, four colours as soon as that screen is whole, until the
//    match's screen is whole (every picture it asked for decoded and shown).
// 5. The first download of everything: the encoded bodies of every request
//    of a first visit, the page's and the offline worker's, until every
//    group of pictures and sounds has arrived, the worker is installed and
//    no request is left open (the worker registers only once every group is
//    here, so that is the whole download), on loopback.
'use strict';

const fs = require('fs');
const {chromium} = require('playwright-core');
const {option, sleep, tap, at, slowNetwork, kChromiumArgs} = require('../../tests/web/page_driver.js');
const {median, f1, f2, range, printRows} = require('./bench_table.js');

const baseUrl = option('--url', 'http://127.0.0.1:8080/');
const runs = Number(option('--runs', '5'));
const matchRuns = Number(option('--match-runs', '3'));
const jsonOut = option('--json', '');
const chromiumPath = option('--chromium', process.env.CHROMIUM || '/usr/bin/chromium');

const url = (which) => new URL(`${which}/?seed=1`, baseUrl).href;

async function open(browser, slow) {
  const context = await browser.newContext({hasTouch: true, isMobile: true, viewport: {width: 412, height: 915},
                                            deviceScaleFactor: 1});
  const page = await context.newPage();
  if (slow) await slowNetwork(context, page);
  return {context, page};
}

async function firstFrame(page, which) {
  if (which.startsWith('bare')) {
    await page.waitForFunction(() => window.bareDrawnAt !== null, null, {timeout: 120000, polling: 10});
    return page.evaluate(() => window.bareDrawnAt);
  }
  await page.waitForFunction(() => window.crossraceProbe && window.crossraceProbe.firstFrameAt() !== null,
                             null, {timeout: 120000, polling: 10});
  return page.evaluate(() => window.crossraceProbe.firstFrameAt());
}

// One cold visit: the time of the first title frame, and the bytes of the
// requests started before it.
async function coldVisit(browser, which, slow) {
  const {context, page} = await open(browser, slow);
  const requests = [];
  context.on('requestfinished', async (r) => {
    try {
      const sizes = await r.sizes();
      requests.push({url: r.url(), start: r.timing().startTime, body: sizes.responseBodySize});
    } catch (e) {
      requests.push({url: r.url(), start: r.timing().startTime, body: 0});
    }
  });
  await page.goto(url(which), {waitUntil: 'commit'});
  const at = await firstFrame(page, which);
  const origin = await page.evaluate(() => performance.timeOrigin);
  await sleep(300);
  await context.close();
  const before = requests.filter((r) => r.start <= origin + at);
  return {at, bytes: before.reduce((a, r) => a + r.body, 0),
          files: before.map((r) => `${new URL(r.url).pathname} ${r.body}`)};
}

// A second visit in the same context, once the first has finished (the
// game's offline worker installed): the time of its first title frame. The
// game's page comes from its worker's copies, the bare page's files from the
// browser's cache (they are named by their contents and kept for good).
async function warmVisit(browser, which) {
  const {context, page} = await open(browser, false);
  await page.goto(url(which), {waitUntil: 'commit'});
  await firstFrame(page, which);
  if (!which.startsWith('bare')) {
    await page.evaluate(() => navigator.serviceWorker.ready.then((r) => new Promise((resolve) => {
      const w = r.active;
      if (w.state === 'activated') return resolve();
      w.addEventListener('statechange', () => w.state === 'activated' && resolve());
    })));
  }
  await sleep(1500);
  await page.goto(url(which), {waitUntil: 'commit'});
  const at = await firstFrame(page, which);
  const controlled = await page.evaluate(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller));
  await context.close();
  return {at, controlled};
}

async function matchPlayable(browser, which) {
  const {context, page} = await open(browser, true);
  await page.goto(url(which), {waitUntil: 'commit'});
  await firstFrame(page, which);
  await tap(page, ...at.titleComputer);
  // The players' screen whole, then four colours.
  await page.waitForFunction(() => window.crossraceProbe.ready() && window.crossraceProbe.frames() > 1, null,
                             {timeout: 120000, polling: 10});
  await sleep(50);
  await page.waitForFunction(() => window.crossraceProbe.ready(), null, {timeout: 120000, polling: 10});
  await tap(page, ...at.count[2]);
  await page.waitForFunction(() => {
    const p = window.crossraceProbe;
    const saved = p.savedFile('DataA');
    return saved !== null && saved.trim().split(/\s+/)[0] === '4' && p.ready();
  }, null, {timeout: 120000, polling: 10});
  const playable = await page.evaluate(() => performance.now());
  await context.close();
  return playable;
}

async function everything(browser, which) {
  const {context, page} = await open(browser, false);
  let bytes = 0, unfinished = 0;
  const counted = [], files = [];
  context.on('request', () => unfinished++);
  context.on('requestfailed', () => unfinished--);
  // A copy the worker takes from the browser's cache comes with a body
  // "size" of minus its headers (nothing came over the network): 0. The
  // worker's own script comes with none at all although it did come: its
  // length as sent, from its header.
  const encoded = async (r) => {
    const body = (await r.sizes()).responseBodySize;
    if (body !== 0) return Math.max(0, body);
    const response = await r.response();
    return Number((response && await response.headerValue('content-length')) || 0);
  };
  context.on('requestfinished', (r) => {
    counted.push(encoded(r).then((body) => {
      bytes += body;
      files.push(`${r.serviceWorker() ? 'worker ' : ''}${new URL(r.url()).pathname} ${body}`);
    }, () => {}).finally(() => unfinished--));
  });
  await page.goto(url(which));
  await firstFrame(page, which);
  await page.waitForFunction(() => {
    const packs = window.crossraceVersion.packs;
    return window.crossraceProbe.groups().length === packs.order.length;
  }, null, {timeout: 120000, polling: 50});
  await page.evaluate(() => navigator.serviceWorker.ready.then((r) => new Promise((resolve) => {
    const w = r.active;
    if (w.state === 'activated') return resolve();
    w.addEventListener('statechange', () => w.state === 'activated' && resolve());
  })));
  // The worker's last copies may still be on their way when it is ready.
  for (let quiet = 0; quiet < 5;) {
    await sleep(100);
    quiet = unfinished === 0 ? quiet + 1 : 0;
  }
  await Promise.all(counted);
  await context.close();
  return {bytes, requests: files.length, files};
}

async function main() {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: kChromiumArgs,
  });
  console.error(`first visit bench: Chromium ${browser.version()}, ${runs} runs`);
  const pages = ['after', 'bare-after', 'before', 'bare-before', 'bare-one'];
  for (const w of pages) await coldVisit(browser, w, false);  // not counted
  const loop = {}, slow = {};
  for (const w of pages) loop[w] = [], slow[w] = [];
  for (let i = 0; i < runs; i++) {
    const order = i % 2 ? [...pages].reverse() : pages;
    for (const w of order) {
      const r = await coldVisit(browser, w, false);
      loop[w].push(r);
      console.error(`  loopback run ${i + 1} ${w}: ${f1(r.at)} ms, ${r.bytes} bytes`);
    }
    for (const w of order.filter((x) => x !== 'bare-one')) {
      const r = await coldVisit(browser, w, true);
      slow[w].push(r);
      console.error(`  emulated run ${i + 1} ${w}: ${f1(r.at)} ms, ${r.bytes} bytes`);
    }
  }
  for (const w of ['after', 'before']) console.error(`files before ${w}'s title:\n  ${loop[w][0].files.join('\n  ')}`);
  const warm = {};
  for (const w of pages) warm[w] = [];
  for (let i = 0; i < runs; i++) {
    for (const w of i % 2 ? [...pages].reverse() : pages) {
      const r = await warmVisit(browser, w);
      warm[w].push(r);
      console.error(`  warm run ${i + 1} ${w}: ${f1(r.at)} ms${r.controlled ? ', through the worker' : ''}`);
    }
  }
  const match = {after: [], before: []};
  for (let i = 0; i < matchRuns; i++) {
    for (const w of i % 2 ? ['before', 'after'] : ['after', 'before']) {
      const t = await matchPlayable(browser, w);
      match[w].push(t);
      console.error(`  match run ${i + 1} ${w}: ${f1(t)} ms`);
    }
  }
  const all = {after: await everything(browser, 'after'), before: await everything(browser, 'before')};
  for (const w of ['after', 'before']) console.error(`a first visit's whole download, ${w}:\n  ${all[w].files.join('\n  ')}`);
  await browser.close();

  const at = (list) => list.map((r) => r.at);
  const rows = [];
  const kb = (list) => median(list.map((r) => r.bytes)) / 1000;
  rows.push(['web: bytes before the first title frame, gzip\'d, KB', f1(kb(loop.after)),
             `${f1(kb(loop.before))} (before)`, f2(kb(loop.after) / kb(loop.before)), '≤ 300 KB',
             kb(loop.after) <= 300 ? 'yes' : 'NO']);
  const timed = (what, set, bare, goal, key) => {
    const g = at(set[key]), b = at(set[bare]);
    const ratio = median(g) / median(b);
    const ratios = g.map((x, i) => x / b[i]);
    rows.push([what, `${f1(median(g))} (${range(g, f1)})`, `${f1(median(b))} (${range(b, f1)}) (${bare})`,
               `${f2(ratio)} (${range(ratios, f2)})`, `≤ ${goal}`, ratio <= goal ? 'yes' : 'NO']);
  };
  for (const key of ['after', 'before']) {
    timed(`web: first title frame, cold, loopback, ${key}, ms`, loop, `bare-${key}`, 1.5, key);
  }
  timed('web: first title frame, cold, loopback, after, against the one-picture page, ms', loop, 'bare-one',
        1.5, 'after');
  for (const key of ['after', 'before']) {
    timed(`web: first title frame, cold, 1.6 Mbit/s 150 ms, ${key}, ms`, slow, `bare-${key}`, 1.2, key);
  }
  for (const key of ['after', 'before']) {
    timed(`web: first title frame, warm (second visit), loopback, ${key}, ms`, warm, `bare-${key}`, 1.5, key);
  }
  rows.push(['web: navigation until a match against three computers can be played, 1.6 Mbit/s 150 ms, ms',
             `${f1(median(match.after))} (${range(match.after, f1)})`,
             `${f1(median(match.before))} (${range(match.before, f1)}) (before)`,
             f2(median(match.after) / median(match.before)), '—', '—']);
  rows.push(['web: first download of everything, until the offline worker is installed, gzip\'d, KB',
             `${f1(all.after.bytes / 1000)} (${all.after.requests} requests)`,
             `${f1(all.before.bytes / 1000)} (${all.before.requests} requests, before)`,
             f2(all.after.bytes / all.before.bytes), '≤ 1165', all.after.bytes / 1000 <= 1165 ? 'yes' : 'NO']);
  printRows(rows, jsonOut, {loop, slow, warm, match, all});
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
