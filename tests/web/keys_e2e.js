// The page played without touching or seeing it: whole matches by the
// keyboard alone, the page's own buttons in the accessibility tree, and the
// live region's lines during a match.
//
//   node keys_e2e.js --url http://127.0.0.1:PORT/ [--chromium PATH]
//
// The page's clock is the test's (playwright's page.clock): a match runs
// as fast as the browser can draw it, with the page's own timing.
'use strict';

const {chromium} = require('playwright-core');
const {option, toPage, kChromiumArgs, tally, runTest} = require('./page_driver.js');

const baseUrl = option('--url', 'http://127.0.0.1:8080/');
const chromiumPath = option('--chromium', process.env.CHROMIUM || '/usr/bin/chromium');

const {check, finish} = tally();

const probe = (page, what) => page.evaluate((w) => window.crossraceA11yProbe[w](), what);

// A page on the test's clock, started. `before`: a page the tab showed
// first; 'none': a tab of its own that opened on the game (a tab made by the
// test browser shows a blank page first).
async function openPage(browser, seed, before) {
  const context = await browser.newContext({viewport: {width: 480, height: 800}, deviceScaleFactor: 1});
  await context.clock.install();
  let page = await context.newPage();
  const url = `${baseUrl}?seed=${seed}`;
  if (before === 'none') {
    const opened = context.waitForEvent('page');
    await page.evaluate((u) => window.open(u), url);
    page = await opened;
  }
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (before && before !== 'none') await page.goto(before);
  if (before !== 'none') await page.goto(url);
  const end = Date.now() + 60000;
  while (Date.now() < end) {
    await page.clock.runFor(50);
    const up = await page.evaluate(() => !!(window.crossraceA11yProbe && window.crossraceProbe &&
                                            window.crossraceProbe.started()));
    if (up) break;
    await new Promise((r) => setTimeout(r, 20));
  }
  await page.clock.runFor(500);
  return {context, page, errors};
}

// The page's clock runs on until nothing of the game moves.
async function settle(page) {
  for (let i = 0; i < 400; i++) {
    await page.clock.runFor(100);
    if (!(await probe(page, 'moving'))) return true;
  }
  return false;
}

async function labels(page) {
  return (await probe(page, 'buttons')).map((b) => b.label);
}

async function key(page, name) {
  await page.keyboard.press(name);
  await page.clock.runFor(50);
}

// Tab until the button of that name has the focus, then Enter.
async function pressByKeys(page, label) {
  for (let i = 0; i < 12; i++) {
    await key(page, 'Tab');
    const focused = (await probe(page, 'buttons')).find((b) => b.focused);
    if (focused && focused.label === label) {
      await key(page, 'Enter');
      await settle(page);
      return true;
    }
  }
  return false;
}

const kOver = /Game is Over|won/;

// Plays by keys until the match is over; how many tokens the keys moved.
async function playByKeys(page, human) {
  let moves = 0, rolls = 0;
  for (let step = 0; step < 4000; step++) {
    await settle(page);
    const heard = await probe(page, 'heard');
    if (heard.some((line) => kOver.test(line))) return {moves, over: true};
    if ((await labels(page)).some((l) => l.startsWith('Roll the die'))) {
      await key(page, rolls++ % 2 === 0 ? ' ' : 'r');
      continue;
    }
    // Nothing moves and no roll is asked: a token is to be chosen.
    const before = heard.length;
    if (moves % 3 === 1) await key(page, 'ArrowRight');
    if (moves % 3 === 2) await key(page, String(1 + (moves % 4)));
    await key(page, 'Enter');
    await page.clock.runFor(20);
    const after = await probe(page, 'heard');
    if (after.slice(before).some((l) => human.test(l) && /leaves the yard|moves \d/.test(l))) moves++;
  }
  return {moves, over: false};
}

async function computerMatch(browser) {
  const {context, page, errors} = await openPage(browser, 3);
  check('the title tells its buttons',
        JSON.stringify(await labels(page)) ===
            JSON.stringify(['Play vs Computer', 'Pass and Play', 'More Games, free companion game', 'Settings', 'Exit']),
        JSON.stringify(await labels(page)));
  const help = () => page.evaluate(() => getComputedStyle(document.getElementById('crossrace-help')).display);
  check('no help line before a key is used', (await help()) === 'none');
  check('keys reach the match screen',
        (await pressByKeys(page, 'Play vs Computer')) &&
            (await pressByKeys(page, 'Three computer opponents')) &&
            (await labels(page)).includes('Save game'));
  check('the help line shows while keys are used', (await help()) !== 'none');
  await page.clock.runFor(200);
  const cover = await page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(c.width / 480, c.height / 800);
    const pictureBottom = c.top + (c.height - 800 * s) / 2 + 800 * s;
    return {pictureBottom, helpTop: document.getElementById('crossrace-help').getBoundingClientRect().top};
  });
  check('the help line covers nothing of the picture (the title\'s tagline)',
        cover.helpTop >= cover.pictureBottom - 0.5, JSON.stringify(cover));
  const result = await playByKeys(page, /^Blue token/);
  console.log(`  computer match: ${JSON.stringify(result)}`);
  check('a whole match against three computer colours by keys alone', result.over && result.moves > 5,
        JSON.stringify(result));
  check('the computer match had no page errors', errors.length === 0, errors.join('; '));
  await context.close();
}

async function passAndPlay(browser) {
  const {context, page, errors} = await openPage(browser, 9);
  check('keys reach a two-player pass-and-play match',
        (await pressByKeys(page, 'Pass and Play')) && (await pressByKeys(page, 'Two players')) &&
            (await labels(page)).includes('Roll the die for Blue'));
  const result = await playByKeys(page, /^(Blue|Green) token/);
  console.log(`  pass and play: ${JSON.stringify(result)}`);
  check('a whole two-player pass-and-play match by keys alone', result.over && result.moves > 10,
        JSON.stringify(result));
  const heard = await probe(page, 'heard');
  check('both colours rolled', heard.some((l) => l.startsWith('Blue rolled')) &&
                                   heard.some((l) => l.startsWith('Green rolled')));
  check('the pass-and-play match had no page errors', errors.length === 0, errors.join('; '));
  await context.close();
}

// The buttons as a screen reader finds them: the page's accessibility tree.
async function buttonsInTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const named = (role) => nodes.filter((n) => !n.ignored && n.role && n.role.value === role)
                              .map((n) => (n.name ? n.name.value : ''));
  return {buttons: named('button'), switches: named('switch'), images: named('image'), logs: named('log'),
          headings: named('heading')};
}

// The accessibility tree's focused button, if one is: its role and name.
async function focusedInTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const focused = nodes.filter((n) => !n.ignored && n.role && n.role.value !== 'RootWebArea' &&
                                      (n.properties || []).some((p) => p.name === 'focused' && p.value.value));
  return focused.map((n) => `${n.role.value} "${n.name ? n.name.value : ''}"`);
}

// A screen reader keeps its place by the element that has the page's
// focus. When that element is taken out of the page the reader moves its
// place by itself, unheard, to the nearest element left, often the very
// button the next Tab focuses, which it then does not speak. So across a
// change of screen the page's focus stays in the buttons' layer, on an
// element that is not removed, and the next Tab is a real focus change to
// the new screen's button.
async function focusAcrossScreens(browser) {
  const cases = [
    {press: 'Play vs Computer', next: 'One computer opponent'},
    {press: 'Pass and Play', next: 'Two players'},
  ];
  for (const c of cases) {
    const {context, page, errors} = await openPage(browser, 5);
    await page.evaluate(() => {
      const log = window.crossraceFocusLog = {focusIn: [], lost: []};
      document.addEventListener('focusin', (e) => log.focusIn.push(e.target.textContent));
      // Focus that leaves an element because it is taken out of the page.
      document.addEventListener('focusout', (e) => {
        const from = e.target;
        setTimeout(() => {
          if (!from.isConnected) log.lost.push(from.textContent);
        }, 0);
      });
    });
    const where = () => page.evaluate(() => {
      const a = document.activeElement;
      return {inLayer: document.getElementById('crossrace-buttons').contains(a), tag: a.tagName,
              text: a.tagName === 'BUTTON' ? a.textContent : ''};
    });
    const pressed = await pressByKeys(page, c.press);
    const after = await where();
    check(`after "${c.press}" the page's focus stays in the buttons' layer`, pressed && after.inLayer,
          JSON.stringify(after));
    const before = (await page.evaluate(() => window.crossraceFocusLog.focusIn.length));
    await key(page, 'Tab');
    await page.clock.runFor(50);
    const now = await where();
    const focusIn = (await page.evaluate(() => window.crossraceFocusLog.focusIn)).slice(before);
    check(`the next Tab moves the page's focus to "${c.next}"`,
          now.tag === 'BUTTON' && now.text === c.next && focusIn.includes(c.next),
          JSON.stringify({now, focusIn}));
    const tree = await focusedInTree(page);
    check(`the tree's focus is the button "${c.next}"`, JSON.stringify(tree) === JSON.stringify([`button "${c.next}"`]),
          JSON.stringify(tree));
    const lost = await page.evaluate(() => window.crossraceFocusLog.lost);
    check(`no focused element was taken out of the page (${c.press})`, lost.length === 0, JSON.stringify(lost));
    check(`no page errors (${c.press})`, errors.length === 0, errors.join('; '));
    await context.close();
  }
}

// A key held down: the browser sends its repeats as more keydowns, marked
// as repeats. The focus follows a held Tab; a held Enter presses once.
// A reader keeps an element's role once it has it, and says nothing of a
// focused element's new name. So no element of the page changes between a
// button and a switch across screens, and a setting that steps on when
// pressed (its button's own label says its value) is said in the region.
async function rolesAndValues(browser) {
  const {context, page, errors} = await openPage(browser, 6);
  const kinds = () => page.evaluate(() => {
    const seen = window.crossraceKinds = window.crossraceKinds || {switches: new Set(), buttons: new Set()};
    const changed = [];
    for (const b of document.querySelectorAll('#crossrace-buttons button')) {
      const isSwitch = b.getAttribute('role') === 'switch';
      if ((isSwitch ? seen.buttons : seen.switches).has(b)) changed.push(b.textContent);
      (isSwitch ? seen.switches : seen.buttons).add(b);
    }
    return changed;
  });
  await kinds();
  check('the settings open by keys', await pressByKeys(page, 'Settings'));
  check('no button of the title became a switch of the settings', (await kinds()).length === 0,
        JSON.stringify(await kinds()));
  const speed = () => labels(page).then((l) => l.find((x) => x.startsWith('Match speed')));
  const was = await speed();
  const before = (await probe(page, 'heard')).length;
  check('the speed setting is pressed by keys', await pressByKeys(page, was));
  const now = await speed();
  const said = (await probe(page, 'heard')).slice(before);
  check('pressing the speed setting says its new value', now !== was && said.includes(now),
        JSON.stringify({was, now, said}));
  const before2 = (await probe(page, 'heard')).length;
  await key(page, 'Tab');
  const focused = ((await probe(page, 'buttons')).find((b) => b.focused) || {}).label;
  check('moving the focus on says nothing in the region', (await probe(page, 'heard')).length === before2,
        JSON.stringify({focused, heard: (await probe(page, 'heard')).slice(before2)}));
  check('the title opens again by keys', await pressByKeys(page, 'Menu'));
  check('no switch of the settings became a button of the title', (await kinds()).length === 0,
        JSON.stringify(await kinds()));
  check('roles and values: no page errors', errors.length === 0, errors.join('; '));
  await context.close();
}

async function heldKeys(browser) {
  const {context, page, errors} = await openPage(browser, 4);
  const focusedLabel = async () => ((await probe(page, 'buttons')).find((b) => b.focused) || {}).label;
  // Down three times without letting go: one press and two repeats.
  const hold = async (name) => {
    for (let i = 0; i < 3; i++) {
      await page.keyboard.down(name);
      await page.clock.runFor(50);
      await settle(page);
    }
    await page.keyboard.up(name);
    await page.clock.runFor(50);
  };
  await hold('Tab');
  check('a held Tab moves the focus on with each repeat',
        (await focusedLabel()) === 'More Games, free companion game', await focusedLabel());
  for (let i = 0; i < 8 && (await focusedLabel()) !== 'Settings'; i++) await key(page, 'Tab');
  await hold('Enter');
  const shown = await labels(page);
  check('a held Enter presses once: the settings stay open', shown.includes('Menu') &&
            shown.includes('Music'), JSON.stringify(shown));
  check('the held keys had no page errors', errors.length === 0, errors.join('; '));
  await context.close();
}

async function treeAndLiveRegion(browser) {
  const {context, page} = await openPage(browser, 7);
  check('the page has a language and a title',
        (await page.evaluate(() => document.documentElement.lang)) === 'en' &&
            (await page.title()) === 'Crossrace');
  let tree = await buttonsInTree(page);
  for (const name of ['Play vs Computer', 'Pass and Play', 'Settings', 'Exit'])
    check(`the tree has the title's button "${name}"`, tree.buttons.includes(name), tree.buttons.join(', '));
  check('the canvas is a described picture', tree.images.some((n) => n.startsWith('Crossrace')),
        tree.images.join(', '));
  check('the page has a live region', tree.logs.length === 1);
  const unseen = await page.evaluate(() => [...document.querySelectorAll('#crossrace-buttons button')].every(
      (b) => getComputedStyle(b).opacity === '0' && getComputedStyle(b).pointerEvents === 'none'));
  check('the page\'s buttons are not seen and take no pointer', unseen);

  // A screen reader presses the page's button: the same menu item is pressed.
  await page.evaluate(() => {
    const b = [...document.querySelectorAll('#crossrace-buttons button')].find((x) => x.textContent === 'Settings');
    b.click();
  });
  await settle(page);
  tree = await buttonsInTree(page);
  check('pressing the page\'s Settings button opens the settings',
        tree.buttons.includes('Menu') && tree.switches.includes('Music'), tree.buttons.join(', '));
  check('the settings screen is named by a heading', tree.headings.includes('Settings'), tree.headings.join(', '));
  const switches = await page.evaluate(() => [...document.querySelectorAll('#crossrace-buttons [role=switch]')]
                                                   .map((b) => b.getAttribute('aria-checked')));
  check('the five settings are switches with their state',
        switches.length === 5 && switches.every((c) => c === 'true' || c === 'false'), JSON.stringify(switches));
  await page.evaluate(() => {
    [...document.querySelectorAll('#crossrace-buttons button')].find((x) => x.textContent === 'Menu').click();
  });
  await settle(page);

  // A scripted start of a match: the lines come in the order things happen.
  await pressByKeys(page, 'Play vs Computer');
  await pressByKeys(page, 'One computer opponent');
  tree = await buttonsInTree(page);
  check('the match screen\'s buttons are in the tree',
        ['Menu', 'New game', 'Save game', 'Change board', 'Roll the die for Blue'].every((n) => tree.buttons.includes(n)),
        tree.buttons.join(', '));
  const start = (await probe(page, 'heard')).length;
  for (let i = 0; i < 6; i++) {
    await settle(page);
    if ((await labels(page)).includes('Roll the die for Blue')) {
      await key(page, ' ');
    } else {
      await key(page, 'Enter');
    }
  }
  await settle(page);
  // Let the region say everything waiting.
  for (let i = 0; i < 200 && (await probe(page, 'waiting')) > 0; i++) await page.clock.runFor(500);
  const heard = (await probe(page, 'heard')).slice(start);
  const spoken = await probe(page, 'spoken');
  check('the region says every line, in the order given, none dropped',
        JSON.stringify(spoken.slice(spoken.length - heard.length)) === JSON.stringify(heard));
  const firstRoll = heard.findIndex((l) => l.startsWith('Blue rolled'));
  const move = heard.findIndex((l) => /^Blue token \d (leaves the yard|moves \d)/.test(l));
  const stands = heard.findIndex((l) => /^Blue token \d is /.test(l));
  const other = heard.findIndex((l) => /^(Green|Yellow|Red) rolled/.test(l));
  check('a roll, then the move, then where the token stands, then the next colour',
        firstRoll >= 0 && move > firstRoll && stands > move && other > stands, heard.join(' | '));
  // A keyboard player hears the status line's instruction as keys.
  check('the status lines are said as they are shown, the instruction as keys',
        heard.some((l) => l.startsWith('Choose a token: the arrows')), heard.join(' | '));
  const region = await page.evaluate(() => [...document.querySelectorAll('#crossrace-live p')].map((p) => p.textContent));
  check('the live region holds the latest lines',
        region.length > 0 && JSON.stringify(region) === JSON.stringify(spoken.slice(-region.length)));
  await context.close();
}

// A click of the pointer on the drawn button of that name.
async function clickButton(page, label) {
  const b = (await probe(page, 'buttons')).find((x) => x.label === label);
  if (!b) return false;
  const [x, y] = await toPage(page, b.x + b.w / 2, b.y + b.h / 2);
  await page.mouse.click(x, y);
  await page.clock.runFor(50);
  return true;
}

// What the leave question shows: whether it is open, and its buttons shown.
const leaveQuestion = (page) => page.evaluate(() => {
  const d = document.getElementById('crossrace-leave');
  if (!d || !d.open) return {open: false, buttons: []};
  const focused = d.contains(document.activeElement) ? document.activeElement : null;
  return {open: true, title: d.querySelector('h2').textContent,
          buttons: [...d.querySelectorAll('button')].filter((b) => !b.hidden).map((b) => b.textContent),
          focused: focused && focused.textContent,
          ring: !!focused && getComputedStyle(focused).outlineStyle !== 'none'};
});

// The title still plays: its die moves on, and Tab and Enter reach a screen.
async function titleAlive(page) {
  const frames = await page.evaluate(() => window.crossraceProbe.frames ? window.crossraceProbe.frames() : 0);
  await page.clock.runFor(1500);
  const moving = await probe(page, 'moving');
  const later = await page.evaluate(() => window.crossraceProbe.frames ? window.crossraceProbe.frames() : 0);
  const opened = await pressByKeys(page, 'Settings');
  const shown = await labels(page);
  return {moving, drew: later > frames, opened: opened && shown.includes('Music')};
}

// A page cannot close itself: the title's Exit and its back key ask whether
// to leave, "Stay" (or the browser's cancel) goes on playing, and "Leave"
// is offered only when the tab has a page to go back to, and goes there.
// "Stay" has the focus; its ring shows only when the question was asked by
// keys.
async function leavingThePage(browser) {
  const ways = [
    {name: 'Exit', ask: (page) => clickButton(page, 'Exit'), stay: (page) => page.click('#crossrace-leave .stay'),
     ring: false},
    {name: 'Exit by keys', ask: (page) => pressByKeys(page, 'Exit'), stay: (page) => key(page, 'Enter'), ring: true},
    {name: 'Escape', ask: (page) => key(page, 'Escape'), stay: (page) => key(page, 'Escape'), ring: true},
    {name: 'Backspace', ask: (page) => key(page, 'Backspace'), stay: (page) => page.click('#crossrace-leave .stay'),
     ring: true},
  ];
  for (const way of ways) {
    const {context, page, errors} = await openPage(browser, 2, 'none');
    const url = page.url();
    await way.ask(page);
    await page.clock.runFor(200);
    const asked = await leaveQuestion(page);
    check(`${way.name} on the title asks whether to leave, with only Stay in a tab opened on the game`,
          asked.open && asked.title === 'Leave Crossrace?' && JSON.stringify(asked.buttons) === '["Stay"]',
          JSON.stringify(asked));
    check(`${way.name}: Stay has the focus, ${way.ring ? 'with' : 'without'} its ring`,
          asked.focused === 'Stay' && asked.ring === way.ring, JSON.stringify(asked));
    if (asked.open) await way.stay(page);
    await page.clock.runFor(200);
    check(`${way.name}, then Stay: the question goes and the page stays`,
          !(await leaveQuestion(page)).open && page.url() === url, page.url());
    const alive = await titleAlive(page);
    check(`${way.name}, then Stay: the title plays on`, alive.moving && alive.drew && alive.opened,
          JSON.stringify(alive));
    check(`${way.name}: no page errors`, errors.length === 0, errors.join('; '));
    await context.close();
  }

  // A tab that showed a page before the game: Leave goes back to it, by the
  // question's button or by the browser's back pressed a second time.
  const before = `${baseUrl}manifest.webmanifest`;
  for (const how of ['Leave', 'back twice']) {
    const {context, page, errors} = await openPage(browser, 2, before);
    if (how === 'Leave') {
      await clickButton(page, 'Exit');
    } else {
      await page.evaluate(() => history.back());
    }
    await page.clock.runFor(300);
    const asked = await leaveQuestion(page);
    check(`with a page before the game the question offers Stay and Leave (${how})`,
          asked.open && JSON.stringify(asked.buttons) === '["Stay","Leave"]' && asked.focused === 'Stay' &&
          !asked.ring, JSON.stringify(asked));
    const left = page.waitForURL(before, {timeout: 10000}).then(() => true, () => false);
    if (how === 'Leave' && asked.open) {
      await page.click('#crossrace-leave .go');
    } else {
      await page.evaluate(() => history.back());
    }
    check(`${how} goes back to the page before the game`, await left, page.url());
    check(`${how}: no page errors`, errors.length === 0, errors.join('; '));
    await context.close();
  }
}

// The page's focus and the game's are one. A reader moves its own place
// over the page's buttons (and focuses them) while the game's focus may be
// elsewhere: Enter then presses the button just spoken, never the game's
// older one.
async function focusAsOne(browser) {
  const {context, page, errors} = await openPage(browser, 6);
  const opened = [];
  context.on('page', (p) => opened.push(p.url()));
  for (let i = 0; i < 3; i++) await key(page, 'Tab');
  const gameFocus = ((await probe(page, 'buttons')).find((b) => b.focused) || {}).label;
  // A reader's place on "Play vs Computer": it focuses the page's button.
  await page.evaluate(() => [...document.querySelectorAll('#crossrace-buttons button')]
                                .find((b) => b.textContent === 'Play vs Computer').focus());
  await page.clock.runFor(100);
  const nowFocused = ((await probe(page, 'buttons')).find((b) => b.focused) || {}).label;
  check('a button the reader focuses is the game\'s focused button',
        gameFocus === 'More Games, free companion game' && nowFocused === 'Play vs Computer',
        JSON.stringify({gameFocus, nowFocused}));
  await key(page, 'Enter');
  await settle(page);
  check('Enter then presses the button the reader spoke',
        (await labels(page)).includes('One computer opponent') && opened.length === 0,
        JSON.stringify({labels: await labels(page), opened}));
  check('the screen is named for the reader', (await probe(page, 'screenName')).length > 0,
        await probe(page, 'screenName'));
  check('focus as one: no page errors', errors.length === 0, errors.join('; '));
  await context.close();
}

// The tokens that may move as a reader finds them: a named group of the
// page's buttons, one per token, each named with its colour, number and
// where it stands. A reader steps through them and presses one; each move
// of the highlight moves the page's focus, which a reader says.
async function tokenChoices(browser) {
  const {context, page, errors} = await openPage(browser, 3);
  await pressByKeys(page, 'Play vs Computer');
  await pressByKeys(page, 'One computer opponent');
  let choices = [];
  for (let i = 0; i < 60 && choices.length < 2; i++) {
    await settle(page);
    if ((await labels(page)).includes('Roll the die for Blue')) await key(page, ' ');
    await settle(page);
    choices = await probe(page, 'choices');
    // A choice of one token: moved, and the next one waited for.
    if (choices.length === 1) {
      await key(page, 'Enter');
      choices = [];
    }
  }
  check('a choice of tokens is asked', choices.length >= 2, JSON.stringify(choices));
  const cdp = await page.context().newCDPSession(page);
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const group = nodes.find((n) => !n.ignored && n.role && n.role.value === 'group' && n.name &&
                                  n.name.value === 'Blue tokens that may move');
  const named = nodes.filter((n) => !n.ignored && n.role && n.role.value === 'button' && n.name &&
                                    /^Blue token \d is /.test(n.name.value)).map((n) => n.name.value);
  check('the tokens that may move are a named group of buttons in the tree',
        !!group && named.length === choices.length, JSON.stringify(named));
  const focusedName = async () => (await focusedInTree(page)).join(',');
  // The arrows move the highlight, and the page's focus with it.
  await key(page, 'ArrowRight');
  const first = await focusedName();
  await key(page, 'ArrowRight');
  const second = await focusedName();
  check('each move of the highlight moves the page\'s focus over the choices',
        /^button "Blue token \d is /.test(first) && /^button "Blue token \d is /.test(second) && first !== second,
        JSON.stringify({first, second}));
  // The reader's own place on the last choice, then Enter: that token moves.
  const last = choices[choices.length - 1].label;
  const token = last.match(/^Blue token (\d)/)[1];
  const heardBefore = (await probe(page, 'heard')).length;
  await page.evaluate((name) => [...document.querySelectorAll('#crossrace-choices button')]
                                    .find((b) => b.textContent === name).focus(), last);
  await page.clock.runFor(50);
  await key(page, 'Enter');
  await page.clock.runFor(50);
  const said = (await probe(page, 'heard')).slice(heardBefore);
  check('Enter on the choice the reader is on moves that token',
        said.some((l) => l.startsWith(`Blue token ${token} `) && /leaves the yard|moves \d/.test(l)),
        JSON.stringify({last, said}));
  // A reader's click on a choice (its press in browse mode) moves it too.
  choices = [];
  for (let i = 0; i < 80 && choices.length < 1; i++) {
    await settle(page);
    if ((await labels(page)).includes('Roll the die for Blue')) await key(page, ' ');
    await settle(page);
    choices = await probe(page, 'choices');
  }
  const clicked = choices.length ? choices[0].label.match(/^Blue token (\d)/)[1] : '';
  const before2 = (await probe(page, 'heard')).length;
  await page.evaluate(() => document.querySelector('#crossrace-choices button').click());
  await page.clock.runFor(50);
  const said2 = (await probe(page, 'heard')).slice(before2);
  check('a reader\'s press of a choice moves that token',
        clicked && said2.some((l) => l.startsWith(`Blue token ${clicked} `)), JSON.stringify({clicked, said2}));
  check('token choices: no page errors', errors.length === 0, errors.join('; '));
  await context.close();
}

// "More Games" where the browser opens no tab (a blocked pop-up: the
// browser's window.open gives nothing): the title says so, seen and heard,
// and plays on; where it opens one, there is no sign.
async function moreGamesSign(browser) {
  const {context, page, errors} = await openPage(browser, 8);
  const tabs = [];
  context.on('page', (p) => tabs.push(p));
  await page.evaluate(() => {
    window.__open = window.open;
    window.open = () => null;
  });
  await clickButton(page, 'More Games, free companion game');
  await page.clock.runFor(100);
  const heard = await probe(page, 'heard');
  check('a More Games press the browser opens no tab for gives a sign',
        tabs.length === 0 && heard.includes('No browser could be opened for More Games'), JSON.stringify(heard));
  await page.evaluate(() => {
    window.open = window.__open;
  });
  await page.clock.runFor(4000);
  await clickButton(page, 'More Games, free companion game');
  await page.waitForTimeout(500);
  check('a click on More Games opens the tab, with no sign',
        tabs.length === 1 && (await probe(page, 'heard')).length === heard.length, String(tabs.length));
  check('More Games: no page errors', errors.length === 0, errors.join('; '));
  await context.close();
}

// The hint in the page: H while Blue chooses says which token the Strong
// computer would move and moves nothing; Enter then moves that token. The
// Hint button is one of the screen's named buttons.
async function hint(browser) {
  const {context, page, errors} = await openPage(browser, 3);
  await pressByKeys(page, 'Play vs Computer');
  await pressByKeys(page, 'One computer opponent');
  check('the match tells its Hint button', (await labels(page)).includes('Hint'),
        JSON.stringify(await labels(page)));
  let choices = [];
  for (let i = 0; i < 60 && choices.length < 1; i++) {
    await settle(page);
    if ((await labels(page)).includes('Roll the die for Blue')) await key(page, ' ');
    await settle(page);
    choices = await probe(page, 'choices');
  }
  check('a choice of tokens is asked for the hint', choices.length >= 1, JSON.stringify(choices));
  const before = (await probe(page, 'heard')).length;
  await key(page, 'h');
  await page.clock.runFor(200);
  const said = (await probe(page, 'heard')).slice(before);
  const line = said.find((l) => /^Hint: move Blue token \d$/.test(l));
  check('H says the hint', !!line, JSON.stringify(said));
  check('the hint moves no token', !said.some((l) => /leaves the yard|moves \d/.test(l)),
        JSON.stringify(said));
  check('Blue still chooses after the hint', (await probe(page, 'choices')).length === choices.length);
  const token = line ? line.slice(-1) : '';
  const beforeEnter = (await probe(page, 'heard')).length;
  await key(page, 'Enter');
  await page.clock.runFor(50);
  const moved = (await probe(page, 'heard')).slice(beforeEnter);
  check('Enter after the hint moves the hinted token',
        moved.some((l) => l.startsWith(`Blue token ${token} `) && /leaves the yard|moves \d/.test(l)),
        JSON.stringify(moved));
  check('hint: no page errors', errors.length === 0, errors.join('; '));
  await context.close();
}

async function main() {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: kChromiumArgs,
  });
  // --only NAME[,NAME]: just those (for a quick run while working on one).
  const only = option('--only', '');
  const tests = {leavingThePage, moreGamesSign, focusAsOne, tokenChoices, hint, focusAcrossScreens, rolesAndValues, heldKeys,
                 treeAndLiveRegion, computerMatch, passAndPlay};
  try {
    for (const [name, test] of Object.entries(tests)) {
      if (!only || only.split(',').includes(name)) await test(browser);
    }
  } finally {
    await browser.close();
  }
  finish();
}

runTest(main);
