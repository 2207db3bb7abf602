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

async function open(page, query, at = server) {
  await page.goto(`${base}?${query}&server=${encodeURIComponent(at)}`);
  await waitFor(() => page.evaluate(() => !!(window.crossraceProbe && window.crossraceProbe.started() && window.crossraceOnline)), 30000);
}

async function press(page, selector) {
  const box = await page.locator(selector).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

const probe = (page) => page.evaluate(() => window.crossraceOnline.probe());

// Each page's own player, by touch, whenever its screen asks: the roll
// button, or the lowest token that may move. Until `done` says so of what
// the pages show, or the time runs out.
async function playUntil(pages, done, ms) {
  const end = Date.now() + ms;
  const touches = pages.map(() => 0);
  while (Date.now() < end) {
    const seen = await Promise.all(pages.map(probe));
    if (done(seen)) return { seen, touches };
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

const playToTheEnd = (pages, minutes) => playUntil(pages, (seen) => seen.every((p) => p.over), minutes * 60000);

async function room(players, joiners, at = server) {
  const host = await phone();
  const guests = [];
  for (let i = 0; i < joiners; ++i) guests.push(await phone());
  await open(host, "online", at);
  await press(host, "#online-open");
  await host.selectOption("#online-players", String(players));
  await press(host, "#online-create");
  const code = await waitFor(() => host.evaluate(() => window.crossraceOnline.probe().code), 10000);
  check(`a ${players}-colour room has a code`, /^[A-Z2-9]{6}$/.test(code || ""), code);
  for (const guest of guests) {
    await open(guest, `room=${code}`, at);
    const prefilled = await guest.inputValue("#online-code");
    check("the link fills in the room's code", prefilled === code, prefilled);
    await press(guest, "#online-join");
    await waitFor(() => guest.evaluate(() => window.crossraceOnline.probe().colour), 10000);
    const said = await guest.textContent("#online-live");
    check("in the lobby the page no longer says it is connecting", !/Connecting/.test(said), said);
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
  const widths = await Promise.all(pages.map((p) => p.evaluate(() => [document.getElementById("online-strip").getBoundingClientRect(), innerWidth])));
  check(`${what}: the line over the match fits the phone's width`, widths.every(([r, w]) => r.left >= 0 && r.right <= w), JSON.stringify(widths));
  check(`${what}: every page found the dice fair`, verdicts.every((v) => /^Fair dice: all \d+ values/.test(v || "")), verdicts.join(" | "));
}

// A browser that comes back into a match well on (a reload; it keeps its
// seat key): it offers its room again, Join takes the seat back at once
// while the room still keeps it, the match so far shows at once, and it
// plays its own colour on with the others.
async function comesBackMidway() {
  const pages = await room(2, 1);
  const guest = pages[1];
  await playUntil(pages, (seen) => seen[0].steps >= 30, 240000);
  const before = (await probe(guest)).steps;
  await guest.reload();
  await waitFor(() => guest.evaluate(() => !!(window.crossraceProbe && window.crossraceProbe.started() && window.crossraceOnline)), 30000);
  const offered = await waitFor(() => guest.inputValue("#online-code").catch(() => ""), 10000, 100);
  check("a reloaded page offers its room again", offered === (await probe(pages[0])).code, offered);
  await press(guest, "#online-join");
  const back = await waitFor(async () => {
    const p = await probe(guest);
    return p.begun && p.steps >= before && p.played === p.steps ? p : null;
  }, 60000);
  const handed = Date.now();
  const shown = await waitFor(async () => {
    const p = await probe(guest);
    return p.waiting === 0 ? p : null;
  }, 20000, 20);
  const took = Date.now() - handed;
  check("a page that came back got the match so far", !!back && before >= 30, JSON.stringify(back));
  check("a page that came back shows the match so far at once", !!shown && took < 1500, `${took} ms for ${before} steps`);
  const caughtUp = await waitFor(async () => {
    const [h, g] = await Promise.all(pages.map(probe));
    return g.colour === 3 && g.played === h.steps && g.steps === h.steps ? g : null;
  }, 60000, 250);
  check("the reloaded page is back in its seat, on the match as it stands", !!caughtUp, JSON.stringify(await Promise.all(pages.map(probe))));
  const mine = (await probe(guest)).mine;
  await finished(pages, "a page that came back mid-way");
  const after = await probe(guest);
  check("the reloaded page plays its own colour on", after.mine > mine, JSON.stringify(after));
  for (const page of pages) await page.context().close();
}

// A guest leaves the lobby: its seat is open again on the host's lobby, and
// its own page is back to the title with its way into online play.
async function leftTheLobby() {
  const host = await phone();
  const guest = await phone();
  await open(host, "online");
  await press(host, "#online-open");
  await press(host, "#online-create");
  const code = await waitFor(() => host.evaluate(() => window.crossraceOnline.probe().code), 10000);
  await open(guest, `room=${code}`);
  await press(guest, "#online-join");
  await waitFor(async () => /Green: a player/.test(await host.textContent("#online-seats")), 10000, 100);
  await press(guest, "#online-leave");
  const seats = await waitFor(async () => {
    const text = await host.textContent("#online-seats");
    return /Green: open/.test(text) ? text : "";
  }, 10000, 100);
  check("a guest who leaves the lobby frees its seat", !!seats, await host.textContent("#online-seats"));
  const [panelShown, openShown] = await guest.evaluate(() => [!document.getElementById("online-panel").hidden, !document.getElementById("online-open").hidden]);
  check("the guest's page is back to the title, its way into online play there", !panelShown && openShown, `${panelShown} ${openShown}`);
  await host.context().close();
  await guest.context().close();
}

// A phone network: what the DevTools' throttling gives a page.
const PHONE_NETWORK = { offline: false, latency: 150, downloadThroughput: (1.6 * 1024 * 1024) / 8, uploadThroughput: (750 * 1024) / 8 };
const NO_NETWORK = { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const FULL_NETWORK = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };

// One DevTools session per page: each session keeps its own conditions.
const sessions = new Map();
async function network(page, conditions) {
  if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
  const cdp = sessions.get(page);
  await cdp.send("Network.emulateNetworkConditions", conditions);
  await page.context().setOffline(conditions.offline);
}

// The host on a phone network; the guest's phone loses the network for 20 s
// in mid-match. Both are told, the host sees who is away on its own turns,
// the room plays on, and the guest comes back to its seat and the match as
// it stands, and plays on by touch.
async function awayAndBack() {
  const [host, guest] = await room(2, 1);
  await network(host, PHONE_NETWORK);
  const pages = [host, guest];
  // The guest is cut off while the host is asked to roll, and the host waits:
  // its own turn lasts the room's 30 s, long enough for the room to notice.
  await playUntil(pages, (seen) => seen[0].steps >= 6 && seen[0].asked === 1, 120000);
  await network(guest, NO_NETWORK);
  const cut = Date.now();
  const lost = await waitFor(async () => {
    const p = await probe(guest);
    return p.connection === "lost" ? p.line : "";
  }, 10000, 200);
  check("the guest is told its connection is lost", /You are Green · Connection lost: coming back/.test(lost || ""), lost);
  await sleep(2500);
  const still = (await probe(guest)).line;
  check("while its link is lost the guest's line shows no countdown standing still", !/\d+ s/.test(still), still);
  const seenAway = await waitFor(async () => {
    const p = await probe(host);
    return p.asked === 1 && /Green is away/.test(p.line) ? p.line : "";
  }, 20000, 200);
  await playUntil([host], () => Date.now() - cut > 20000, 25000);
  check("while the host is to play, its line says who is away", /You are Blue.*Green is away/.test(seenAway || ""), await host.textContent("#online-strip"));
  await network(guest, FULL_NETWORK);
  const back = await waitFor(async () => {
    const p = await probe(guest);
    return p.connection !== "lost" ? p.line : "";
  }, 20000, 200);
  check("the guest comes back within seconds of its network", /You are Green · Back in the room/.test(back || ""), back);
  const caughtUp = await waitFor(async () => {
    const [h, g] = await Promise.all(pages.map(probe));
    return g.steps === h.steps && g.played === g.steps ? [h, g] : null;
  }, 20000, 200);
  check("the guest's screen reaches the match as it stands", !!caughtUp, JSON.stringify(await Promise.all(pages.map(probe))));
  const [from, mine] = [(await probe(host)).steps, (await probe(guest)).mine];
  const { seen } = await playUntil(pages, (seen) => seen.some((p) => p.over) || (seen[0].steps >= from + 8 && seen[1].mine > mine), 120000);
  check("the guest plays on by touch in its own seat", seen[1].mine > mine && seen[1].colour === 3, JSON.stringify(seen));
  check("both screens show the same match after the return", seen[0].steps === seen[1].steps, JSON.stringify(seen));
  await host.context().close();
  await guest.context().close();
}

// A server of its own whose rooms keep a dropped seat only 4 s: in a child
// process, as the framework keeps one set of rooms per process.
async function quickServer() {
  const serverModule = JSON.stringify(new URL(`file://${path.join(repo, "server", "src", "server.js")}`).href);
  const child = spawn(
    process.execPath,
    ["--input-type=module", "-e", `import { startServer } from ${serverModule}; const s = await startServer({ port: 0, config: { reconnectSeconds: 4 } }); console.log("port " + s.port);`],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  let printed = "";
  child.stdout.on("data", (d) => (printed += d));
  const port = await waitFor(() => printed.match(/port (\d+)/)?.[1], 20000, 100);
  return { child, at: `ws://127.0.0.1:${port}` };
}

// The guest's phone is cut off longer than the room keeps its seat: the room
// plays Green meanwhile, and when the network is back the page takes the
// seat back with its key and plays on at its next turn.
async function awayPastTheTime() {
  const quick = await quickServer();
  try {
    const [host, guest] = await room(2, 1, quick.at);
    const pages = [host, guest];
    await playUntil(pages, (seen) => seen[0].steps >= 4, 120000);
    await network(guest, NO_NETWORK);
    const cut = Date.now();
    const before = (await probe(host)).steps;
    await playUntil([host], () => Date.now() - cut > 12000, 15000);
    const host12 = await probe(host);
    check("past the seat's time the room plays on for the player away", host12.steps > before + 2, JSON.stringify(host12));
    await network(guest, FULL_NETWORK);
    const back = await waitFor(async () => {
      const { line } = await probe(guest);
      return /Back in the room/.test(line) ? line : "";
    }, 30000, 200);
    check("the guest takes its seat back once its network is there", !!back, JSON.stringify(await probe(guest)));
    const mine = (await probe(guest)).mine;
    const { seen } = await playUntil(pages, (seen) => seen.some((p) => p.over) || (seen[1].mine > mine && seen[0].steps === seen[1].steps), 120000);
    check("at its next turn the guest plays its own colour again", seen[1].mine > mine, JSON.stringify(seen));
    await host.context().close();
    await guest.context().close();
  } finally {
    quick.child.kill();
  }
}

try {
  await leftTheLobby();
  await awayAndBack();
  await awayPastTheTime();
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
