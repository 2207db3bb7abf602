// Strong's decision time in the page's browser: the WebAssembly build of
// bench/strong_bench.cpp ("times", a Strong Blue against three Classic
// computers, every decision with two or more moves made 20 times over and
// timed with the program's steady clock, which the browser gives in steps
// of 0.1 ms) runs in a blank Chromium page, once at full speed
// and once with the processor slowed four times through the DevTools
// protocol (Emulation.setCPUThrottlingRate), and prints the program's line
// for each.
//
//   node strong_decisions.js --script FILE --matches N [--chromium PATH]
'use strict';

const fs = require('fs');
const {chromium} = require('playwright-core');
const {option} = require('../../tests/web/page_driver.js');

const script = option('--script', '');
const matches = option('--matches', '300');
const chromiumPath = option('--chromium', '/usr/bin/chromium');

async function run(browser, rate) {
  const page = await browser.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.setContent('<!doctype html><title>Strong</title>');
  await page.evaluate(`var Module = {print: (t) => console.log(t), printErr: (t) => console.log(t)};`);
  await page.addScriptTag({content: fs.readFileSync(script, 'utf8')});
  await page.waitForFunction(() => typeof Module.callMain === 'function', null, {timeout: 120000});
  await page.evaluate((n) => Module.callMain(['times', n, '20']), String(matches));
  await page.close();
  return lines.filter((l) => l.startsWith('Strong decisions'));
}

(async () => {
  const browser = await chromium.launch({executablePath: chromiumPath, args: ['--no-sandbox']});
  try {
    for (const rate of [1, 4])
      for (const line of await run(browser, rate)) console.log(`Chromium, CPU slowed ${rate}x: ${line}`);
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
