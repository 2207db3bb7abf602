// The page's CPU on its idle title, beside a bare page that animates the same
// die (bench/web/bare_die.html), in one run, the pages alternating, each in a
// fresh headless Chromium at a phone's size (bench/web/run_idle_bench.sh
// serves them and starts this):
//
//   node idle_title_bench.js --url http://127.0.0.1:PORT/ [--runs 5]
//                            [--seconds 10] [--json FILE] [--chromium PATH]
//
// The server holds the game's page at /game/, the bare page with the title's
// pictures at /bare-die/, and, when given, another build of the page at
// /before/. After a page has drawn its title and settled (4 s), the CPU time
// of every process of the browser (user and system, from /proc) over the
// next --seconds, as a share of one core; and the frames the page drew.
'use strict';

const fs = require('fs');
const puppeteer = require('puppeteer-core');
const {option, sleep} = require('../../tests/web/page_driver.js');
const {median, f1, f2, range, printRows} = require('./bench_table.js');

const baseUrl = option('--url', 'http://127.0.0.1:8080/');
const runs = Number(option('--runs', '5'));
const seconds = Number(option('--seconds', '10'));
const jsonOut = option('--json', '');
const chromiumPath = option('--chromium', process.env.CHROMIUM || '/usr/bin/chromium');
const withBefore = option('--before', '0') === '1';
const kTicks = 100;  // clock ticks per second of /proc's times (sysconf CLK_TCK on Linux)

// The process and every process under it.
function tree(root) {
  const parent = {};
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      parent[name] = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
    } catch (e) {
      // gone already
    }
  }
  const out = [String(root)];
  for (let i = 0; i < out.length; i++) {
    for (const [pid, ppid] of Object.entries(parent)) {
      if (ppid === out[i]) out.push(pid);
    }
  }
  return out;
}

// User and system CPU seconds of the processes.
function cpu(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch (e) {
      // ended: its time is not counted by either reading
    }
  }
  return ticks / kTicks;
}

async function idle(which) {
  const browser = await puppeteer.launch({
    browser: 'chrome',
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-sync'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 360, height: 800, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
    await page.goto(new URL(`${which}/?seed=1`, baseUrl).href);
    await sleep(4000);
    const framesOf = () => page.evaluate(() => (window.crossraceProbe ? window.crossraceProbe.frames() : window.bareFrames));
    const pids = tree(browser.process().pid);
    const f0 = await framesOf();
    const c0 = cpu(pids), t0 = Date.now();
    await sleep(seconds * 1000);
    const c1 = cpu(pids), t1 = Date.now();
    const f1v = await framesOf();
    return {share: (c1 - c0) / ((t1 - t0) / 1000) * 100, framesPerSecond: (f1v - f0) / ((t1 - t0) / 1000)};
  } finally {
    await browser.close();
  }
}

async function main() {
  const pages = withBefore ? ['game', 'bare-die', 'before'] : ['game', 'bare-die'];
  const got = {};
  for (const p of pages) got[p] = [];
  for (let i = 0; i < runs; i++) {
    for (const p of i % 2 ? [...pages].reverse() : pages) {
      const r = await idle(p);
      got[p].push(r);
      console.error(`  run ${i + 1} ${p}: ${f2(r.share)} % of a core, ${f1(r.framesPerSecond)} frames/s`);
    }
  }
  const share = (p) => got[p].map((r) => r.share);
  const fps = (p) => median(got[p].map((r) => r.framesPerSecond));
  const g = median(share('game')), b = median(share('bare-die'));
  const rows = [['web: CPU on the idle title, 360x800, % of one core', `${f2(g)} (${range(share('game'), f2)}; ${f1(fps('game'))} frames/s)`,
                 `${f2(b)} (${range(share('bare-die'), f2)}; ${f1(fps('bare-die'))} frames/s) (bare page animating the same die)`,
                 f2(g / b), '≤ 1.5', g / b <= 1.5 ? 'yes' : 'NO']];
  if (withBefore) {
    const o = median(share('before'));
    rows.push(['web: CPU on the idle title, the page before, % of one core',
               `${f2(o)} (${range(share('before'), f2)}; ${f1(fps('before'))} frames/s)`, `${f2(b)} (bare page)`,
               f2(o / b), '—', '—']);
  }
  printRows(rows, jsonOut, got);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
