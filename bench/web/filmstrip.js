// What a player on a slow phone network sees during a first visit: a
// picture of the page every half second from the navigation on, at a
// phone's size, under the DevTools protocol's network emulation
// (1.6 Mbit/s down, 750 kbit/s up, 150 ms latency). Once the title is drawn
// the title's "against the computer" button is pressed, and four colours
// once that screen is whole, as an impatient player would.
//
//   node filmstrip.js --url URL --out DIR [--seconds 12]
'use strict';

const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {option, sleep, tap, at, slowNetwork} = require('../../tests/web/page_driver.js');

async function main() {
  const url = option('--url', 'http://127.0.0.1:8080/');
  const out = option('--out', 'filmstrip');
  const seconds = Number(option('--seconds', '12'));
  fs.mkdirSync(out, {recursive: true});
  const browser = await chromium.launch({executablePath: option('--chromium', '/usr/bin/chromium')});
  const context = await browser.newContext({hasTouch: true, isMobile: true, viewport: {width: 412, height: 915},
                                            deviceScaleFactor: 1});
  const page = await context.newPage();
  await slowNetwork(context, page);
  const t0 = Date.now();
  page.goto(url, {waitUntil: 'commit'}).catch(() => {});
  let step = 'title';
  for (let i = 0; i <= seconds * 2; i++) {
    const wait = t0 + i * 500 - Date.now();
    if (wait > 0) await sleep(wait);
    const name = path.join(out, `${String(i * 5).padStart(3, '0')}.png`);
    await page.screenshot({path: name}).catch(() => {});
    const state = await page.evaluate(() => {
      const p = window.crossraceProbe;
      return p ? {first: p.firstFrameAt() !== null, ready: p.ready()} : null;
    }).catch(() => null);
    console.log(`${(i / 2).toFixed(1)} s: ${JSON.stringify(state)} (${step})`);
    if (state && state.first && step === 'title') {
      await tap(page, ...at.titleComputer);
      step = 'players';
    } else if (state && state.ready && step === 'players') {
      await tap(page, ...at.count[2]);
      step = 'match';
    }
  }
  await browser.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
