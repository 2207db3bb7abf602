// Online play in real Chromium: pages in separate browser contexts (each its
// own phone) create, join and play rooms on a game server the test starts
// itself. Each plays its own colour by touch on the game's own screen; the
// matches run at the page's 4x speed (its speed setting, planted in the
// page's storage) so that a whole one takes minutes, not a quarter of an
// hour.
//
//   node tests/web/online_e2e.mjs PAGE_DIR
//
// The page must have been built with online play beside it (tools/online.sh
// --test does both). Chromium is $CHROMIUM or /usr/bin/chromium.
import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.join(here, "..", "..");
const require = createRequire(path.join(repo, "server", "package.json"));
const { chromium } = require("playwright-core");
const { tap, waitFor, sleep } = createRequire(import.meta.url)("./page_driver.js");
const { startServer } = await import(path.join(repo, "server", "src", "server.js"));

const pageDir = process.argv[2];
if (!pageDir || !fs.existsSync(path.join(pageDir, "online.js"))) {
  console.error("online_e2e: give the page folder, built with online.js beside it");
  process.exit(2);
}

let failures = 0;
function check(what, ok, detail = "") {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}${ok || !detail ? "" : ` (${detail})`}`);
  if (!ok) ++failures;
}

function freePort() {
  return new Promise((resolve) => {
    const s = require("node:net").createServer();
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

const transcripts = fs.mkdtempSync(path.join(os.tmpdir(), "crossrace-online-e2e-"));
const { gameServer, port: serverPort } = await startServer({ port: 0, config: { transcriptDir: transcripts } });
const webPort = await freePort();
const web = spawn("python3", [path.join(repo, "tools", "web_serve.py"), "--bind", "127.0.0.1", "--directory", pageDir, String(webPort)], {
  stdio: "ignore",
});
await sleep(500);
const base = `http://127.0.0.1:${webPort}/`;
const server = `ws://127.0.0.1:${serverPort}`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--disable-background-networking", "--disable-component-update", "--no-first-run", "--autoplay-policy=user-gesture-required"],
});

// A phone: its own context, the match speed at 4x in its storage.
async function phone() {
  const context = await browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 480, height: 800 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.on("pageerror", (e) => check("no error on the page", false, e.message));
  await page.goto(base);
  await waitFor(() => page.evaluate(() => window.crossraceProbe && window.crossraceProbe.started()), 30000);
  await page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("/data");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction(["FILE_DATA"], "readwrite");
          tx.objectStore("FILE_DATA").put(
            { timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode("4x\n") },
            "/data/DataSpeed",
          );
          tx.oncomplete = () => {
            db.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
  );
  return page;
}

async function open(page, query) {
  await page.goto(`${base}?${query}&server=${encodeURIComponent(server)}`);
  await waitFor(() => page.evaluate(() => !!(window.crossraceProbe && window.crossraceProbe.started() && window.crossraceOnline)), 30000);
}

async function press(page, selector) {
  const box = await page.locator(selector).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

const probe = (page) => page.evaluate(() => window.crossraceOnline.probe());

// Each page's own player, by touch, whenever its screen asks: the roll
// button, or the lowest token that may move. Until every page's match has
// ended, or the time runs out.
async function playToTheEnd(pages, minutes) {
  const end = Date.now() + minutes * 60000;
  const touches = pages.map(() => 0);
  while (Date.now() < end) {
    const seen = await Promise.all(pages.map(probe));
    if (seen.every((p) => p.over)) return { seen, touches };
    for (let i = 0; i < pages.length; ++i) {
      const p = seen[i];
      if (p.asked !== 1 && p.asked !== 2) continue;
      let token = 0;
      if (p.asked === 2) {
        for (let t = 1; t <= 4 && !token; ++t) if (p.movable & (1 << (t - 1))) token = t;
        if (!token) continue;
      }
      const [x, y] = await pages[i].evaluate((t) => window.crossraceOnline.spot(t), token);
      await tap(pages[i], x, 800 - y);
      ++touches[i];
    }
    await sleep(150);
  }
  return { seen: await Promise.all(pages.map(probe)), touches };
}

async function room(players, joiners) {
  const host = await phone();
  const guests = [];
  for (let i = 0; i < joiners; ++i) guests.push(await phone());
  await open(host, "online");
  await press(host, "#online-open");
  await host.selectOption("#online-players", String(players));
  await press(host, "#online-create");
  const code = await waitFor(() => host.evaluate(() => window.crossraceOnline.probe().code), 10000);
  check(`a ${players}-colour room has a code`, /^[A-Z2-9]{6}$/.test(code || ""), code);
  for (const guest of guests) {
    await open(guest, `room=${code}`);
    const prefilled = await guest.inputValue("#online-code");
    check("the link fills in the room's code", prefilled === code, prefilled);
    await press(guest, "#online-join");
    await waitFor(() => guest.evaluate(() => window.crossraceOnline.probe().colour), 10000);
  }
  const lobby = await host.textContent("#online-seats");
  check("the lobby shows who is in", /Blue: a player \(you\)/.test(lobby) && /(Yellow|Green): a player/.test(lobby), lobby);
  await press(host, "#online-start");
  const pages = [host, ...guests];
  const colours = await Promise.all(pages.map(async (p) => (await probe(p)).colour));
  check("each device plays its own colour", new Set(colours).size === pages.length, colours.join());
  const strip = await waitFor(() => host.textContent("#online-strip"), 10000);
  check("the page shows which colour it plays", /You are Blue/.test(strip || ""), strip);
  return pages;
}

async function finished(pages, what) {
  const { seen, touches } = await playToTheEnd(pages, 12);
  check(`${what}: every page's match ended`, seen.every((p) => p.over), JSON.stringify(seen));
  check(`${what}: every page played by touch`, touches.every((n) => n > 5), touches.join());
  check(`${what}: every page played every step`, seen.every((p) => p.played === p.steps && p.steps === seen[0].steps));
  const verdicts = await Promise.all(
    pages.map((p) => waitFor(() => p.evaluate(() => window.crossraceOnline.probe().verdict), 10000)),
  );
  check(`${what}: every page found the dice fair`, verdicts.every((v) => /^Fair dice: all \d+ values/.test(v || "")), verdicts.join(" | "));
}

// A browser that comes back into a match mid-way (a reload; it keeps its
// seat key) shows the match so far at once, then plays on with the others.
// Its player presses Join until the room lets the seat be taken back.
async function comesBackMidway() {
  const pages = await room(2, 1);
  const guest = pages[1];
  await playToTheEnd(pages, 0.4);
  const before = (await probe(guest)).steps;
  await guest.reload();
  await waitFor(() => guest.evaluate(() => !!(window.crossraceProbe && window.crossraceProbe.started() && window.crossraceOnline)), 30000);
  let back = null;
  for (let tries = 0; tries < 40 && !back; ++tries) {
    await press(guest, "#online-join");
    back = await waitFor(async () => {
      const p = await probe(guest);
      return p.begun && p.steps >= before && p.played === p.steps ? p : null;
    }, 3000);
  }
  const handed = Date.now();
  const shown = await waitFor(async () => {
    const p = await probe(guest);
    return p.waiting === 0 ? p : null;
  }, 20000, 20);
  const took = Date.now() - handed;
  check("a page that came back got the match so far", !!back && before > 10, JSON.stringify(back));
  check("a page that came back shows the match so far at once", !!shown && took < 1500, `${took} ms for ${before} steps`);
  await finished(pages, "a page that came back mid-way");
}

try {
  await finished(await room(2, 1), "two players");
  await finished(await room(3, 1), "three seats, one of them the computer's");
  await comesBackMidway();
} finally {
  await browser.close();
  web.kill();
  await gameServer.gracefullyShutdown(false).catch(() => {});
  fs.rmSync(transcripts, { recursive: true, force: true });
}
console.log(failures === 0 ? "online_e2e: all checks passed" : `online_e2e: ${failures} checks FAILED`);
process.exit(failures === 0 ? 0 : 1);
