// The page against what goes wrong outside it, in Chromium:
//
//   node faults_e2e.js --url http://127.0.0.1:PORT/ [--chromium PATH] [--only PART]
//
// PART is one of: tabs (several tabs of the game saving in turn).
'use strict';

const {chromium} = require('playwright-core');
const {option, sleep, waitFor, tap, settle, waitForSync, saveMatch} = require('./page_driver.js');

const baseUrl = option('--url', 'http://127.0.0.1:8080/');
const chromiumPath = option('--chromium', process.env.CHROMIUM || '/usr/bin/chromium');
const only = option('--only', '');

// Design positions (top-left origin, 480x800), as e2e.js touches them.
const at = {
  titleComputer: [240, 180],
  titlePassAndPlay: [240, 280],
  titleSettings: [120, 540],
  settingsSwitchCutSound: [79, 468],
  countTwo: [101, 351],
  blueRoll: [85, 605],
};

const failures = [];
let checks = 0;
function check(name, ok, detail) {
  checks++;
  if (ok) {
    console.log(`ok   ${name}`);
  } else {
    failures.push(name);
    console.log(`FAIL ${name}${detail ? ': ' + detail : ''}`);
  }
}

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
    await tap(page, ...at.countTwo);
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

// -------------------------------------------------------------------------------

const kParts = {tabs: tabsSaving};

async function main() {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--autoplay-policy=user-gesture-required'],
  });
  for (const [name, part] of Object.entries(kParts)) {
    if (!only || only === name) await part(browser);
  }
  await browser.close();
  console.log(`${checks - failures.length} of ${checks} checks passed`);
  if (failures.length) {
    console.log('failed: ' + failures.join('; '));
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
