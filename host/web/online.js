// Online play on the page: a panel over the game to create or join a room
// (its lobby, its code and link), then the room's match on the game's own
// online screen (host/web/online.cpp), and at its end the check of its dice.
// Loaded only when the page is opened for online play (?online, or a
// ?room=CODE link); bundled with the framework's client by tools/online.sh.
import { Client } from "@colyseus/sdk";
import { checkDice, diceVerdict } from "../../server/src/fair_check.js";

const COLOURS = ["", "Blue", "Yellow", "Green", "Red"];
const params = new URLSearchParams(location.search);

// The game server: ?server=ws://HOST:PORT, or the page's own host on the
// next port up (tools/online.sh serves them so).
function serverAddress() {
  const given = params.get("server");
  if (given && /^wss?:\/\/[^\s]+$/.test(given)) return given;
  const scheme = location.protocol === "https:" ? "wss" : "ws";
  const port = Number(location.port || (location.protocol === "https:" ? 443 : 80)) + 1;
  return `${scheme}://${location.hostname}:${port}`;
}

function element(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  for (const c of children) e.append(c);
  return e;
}

const style = element("style", {
  textContent: `
  #online-open { position: fixed; right: 8px; top: 8px; z-index: 20; font: 600 15px sans-serif;
    padding: 8px 12px; border-radius: 18px; border: 2px solid #f5c542; background: #2b1a0c; color: #f5c542; }
  #online-panel { position: fixed; inset: 10% 6% auto 6%; z-index: 21; max-width: 420px; margin: 0 auto;
    background: #2b1a0c; color: #f3e6c8; border: 3px solid #f5c542; border-radius: 14px;
    font: 16px sans-serif; padding: 14px 16px; box-shadow: 0 8px 30px #000a; }
  #online-panel[hidden], #online-open[hidden], #online-strip[hidden] { display: none; }
  #online-panel h2 { margin: 0 0 8px; font-size: 20px; color: #f5c542; }
  #online-panel button, #online-panel input, #online-panel select { font: 16px sans-serif; margin: 4px 4px 4px 0;
    padding: 7px 10px; border-radius: 8px; border: 1px solid #c9a24a; background: #3d2611; color: #f3e6c8; }
  #online-panel button { background: #f5c542; color: #2b1a0c; font-weight: 600; }
  #online-panel input { width: 9em; }
  #online-panel ul { list-style: none; padding: 0; margin: 6px 0; }
  #online-panel li { padding: 3px 0; }
  #online-strip { position: fixed; left: 50%; transform: translateX(-50%); top: 56px; z-index: 20;
    pointer-events: none; font: 600 14px sans-serif; color: #fff; background: #0009; padding: 4px 10px;
    border-radius: 10px; width: max-content; max-width: calc(100vw - 24px); box-sizing: border-box;
    text-align: center; overflow-wrap: anywhere; }
  .online-error { color: #ff9a8a; }
`,
});

const live = element("p", { id: "online-live", className: "online-live" });
live.setAttribute("aria-live", "polite");
const panel = element("div", { id: "online-panel", hidden: true });
panel.setAttribute("role", "dialog");
panel.setAttribute("aria-label", "Online play");
const openButton = element("button", { id: "online-open", type: "button", textContent: "Play online" });
// The line over the match changes every second with the countdown, so it is
// not read out; what a player must hear (the link lost and back, a player
// away, the dice's verdict) goes to a live line of its own.
const strip = element("div", { id: "online-strip", hidden: true });
const news = element("p", { id: "online-news" });
news.setAttribute("aria-live", "polite");
Object.assign(news.style, { position: "fixed", width: "1px", height: "1px", overflow: "hidden", clipPath: "inset(50%)", margin: "0" });
let heard = "";

// Says `text` on the live line, unless it was the last thing said there.
function tell(text) {
  if (text !== heard) news.textContent = heard = text;
}

// Typing in the panel is not the game's keys.
for (const e of [panel, openButton]) for (const kind of ["keydown", "keyup"]) e.addEventListener(kind, (ev) => ev.stopPropagation());

let client = null;
let room = null;
let seat = null; // { colour, key, creator }
let steps = []; // every step the room sent, by its number
let played = 0; // steps handed to the game
let caughtUp = 0; // steps the room had played when this device last came (back) in
let commitment = "";
let begun = false;
let verdict = "";
// The device's link to the room: "open", "lost" while the framework brings
// it back, "back" for a few seconds after it did, "closed" once left.
let connection = "open";
let backTimer = 0;
let queued = false; // this player acted while the link was lost

function say(text, error = false) {
  live.textContent = text;
  live.className = error ? "online-error" : "";
}

function show(...children) {
  panel.replaceChildren(element("h2", { textContent: "Online play" }), ...children, live);
  panel.hidden = false;
  openButton.hidden = true;
}

function hidePanel() {
  panel.hidden = true;
  openButton.hidden = begun;
}

function nameInput() {
  const input = element("input", { id: "online-name", maxLength: 16, autocomplete: "nickname", placeholder: "optional" });
  input.value = sessionStorage.getItem("crossrace-online-name") || "";
  const label = element("label", { htmlFor: "online-name", textContent: "Your name " });
  return [label, input];
}

// The seat this tab holds in a room, kept across a reload.
function keptSeat() {
  try {
    const kept = JSON.parse(sessionStorage.getItem("crossrace-online-seat") || "null");
    return kept && typeof kept.room === "string" && typeof kept.key === "string" ? kept : null;
  } catch {
    return null;
  }
}

function startScreen() {
  const [nameLabel, name] = nameInput();
  const players = element("select", { id: "online-players" });
  for (const n of [2, 3, 4]) players.append(element("option", { value: String(n), textContent: `${n} colours` }));
  const code = element("input", { id: "online-code", maxLength: 6, placeholder: "code", autocapitalize: "characters" });
  // A page reloaded in mid-match offers its room again.
  code.value = (params.get("room") || keptSeat()?.room || "").toUpperCase().slice(0, 6);
  const create = element("button", { id: "online-create", type: "button", textContent: "Create a room" });
  const join = element("button", { id: "online-join", type: "button", textContent: "Join" });
  const close = element("button", { id: "online-close", type: "button", textContent: "Close" });
  create.onclick = () => enter(() => client.create("crossrace", { players: Number(players.value), name: name.value }), name.value);
  join.onclick = () => {
    const wanted = code.value.trim().toUpperCase();
    // A seat this browser held in that room is taken back, the match as it stands.
    const kept = keptSeat();
    const options = kept && kept.room === wanted ? { name: name.value, seatKey: kept.key } : { name: name.value };
    enter(() => client.joinById(wanted, options), name.value);
  };
  close.onclick = hidePanel;
  show(
    element("p", {}, nameLabel, name),
    element("p", {}, element("label", { htmlFor: "online-players", textContent: "Room for " }), players, create),
    element("p", {}, element("label", { htmlFor: "online-code", textContent: "Or join a room " }), code, join),
    element("p", {}, close),
  );
  (code.value ? join : create).focus();
}

async function enter(connect, name) {
  sessionStorage.setItem("crossrace-online-name", name || "");
  say("Connecting…");
  try {
    client ??= new Client(serverAddress());
    room = await connect();
  } catch (e) {
    say(`Could not enter the room: ${e.message || e}`, true);
    return;
  }
  say("");
  listen();
}

// How the framework brings a lost link back: from the first moment, and
// for as long as the room keeps the seat (60 s), at most 3 s apart, so a
// phone is back within seconds of its network.
function keepTrying(r) {
  Object.assign(r.reconnection, { minUptime: 0, maxDelay: 3000, maxRetries: 25 });
}

const LEFT_BY_CHOICE = 4000; // this device left
const CLOSED_FOR_FLOOD = 4008; // the room closed a device that sent too much

// Past the room's reconnection time the seat is played by the room; this
// device takes it back with its seat's key, trying again every few seconds
// while the match goes on.
let rejoinTimer = 0;
function comeBack(tries = 0) {
  const code = room?.roomId;
  const key = seat?.key;
  if (!code || !key) return;
  connection = "lost";
  status();
  rejoinTimer = setTimeout(async () => {
    try {
      const again = await client.joinById(code, { name: sessionStorage.getItem("crossrace-online-name") || "", seatKey: key });
      room = again;
      listen();
      linkBack();
    } catch (e) {
      // A room that is gone cannot be come back to.
      if (/not found|disposed|closed/i.test(e.message || "")) {
        closed("The room has closed");
        return;
      }
      comeBack(tries + 1);
    }
  }, Math.min(10000, 1000 * 2 ** Math.min(tries, 4)));
}

function listen() {
  const mine = room; // a room this device has left says nothing more
  keepTrying(room);
  room.onMessage("seat", (m) => {
    seat = m;
    sessionStorage.setItem("crossrace-online-seat", JSON.stringify({ room: room.roomId, key: m.key }));
    lobby();
  });
  room.onMessage("refused", (m) => say(m.error, true));
  room.onMessage("match", (m) => {
    commitment = m.commitment;
    if (!begun) begin(m.players);
    // The room played these before this device heard of them.
    caughtUp = Math.max(caughtUp, m.steps.length);
    for (const s of m.steps) take(s);
  });
  room.onMessage("step", take);
  room.onMessage("over", (m) => finish(m));
  room.onStateChange(() => (begun ? status() : lobby()));
  // A lost link is shown where the player looks: the lobby's panel, or the
  // line over the match.
  room.onDrop(() => {
    if (mine !== room) return;
    connection = "lost";
    clearTimeout(backTimer);
    if (!begun) say("Connection lost: coming back…", true);
    status();
  });
  room.onReconnect(() => mine === room && linkBack());
  room.onLeave((code, reason) => {
    if (mine !== room) return;
    const over = verdict || room?.state?.phase === "over";
    if (begun && !over && code !== LEFT_BY_CHOICE && code !== CLOSED_FOR_FLOOD) {
      comeBack();
      return;
    }
    const text = reason ? `Left the room: ${reason}` : "Left the room.";
    if (!verdict) say(text, true);
    closed(text);
  });
}

// The device is out of the room for good: the line over the match says why
// (or keeps the dice's verdict), and is said.
function closed(text) {
  connection = "closed";
  clearTimeout(backTimer);
  strip.textContent = verdict || text;
  strip.hidden = false;
  tell(text);
}

// The link is back: said for a few seconds, then the line is as before.
function linkBack() {
  connection = "back";
  queued = false;
  if (!begun) say("Back in the room.");
  status();
  clearTimeout(backTimer);
  backTimer = setTimeout(() => {
    if (connection === "back") connection = "open";
    status();
  }, 4000);
}

function seatText(s) {
  const who = s.kind === "computer" ? `Computer (${s.level === "strong" ? "Strong" : "Classic"})` : s.kind === "open" ? "open" : s.name || "a player";
  const away = s.kind === "human" && !s.connected ? (s.away ? " — away, the room plays" : " — away") : "";
  const you = seat && s.colour === seat.colour ? " (you)" : "";
  return `${COLOURS[s.colour]}: ${who}${you}${away}`;
}

function lobby() {
  if (!room || !seat || begun) return;
  const state = room.state;
  const link = `${location.origin}${location.pathname}?room=${room.roomId}`;
  const code = element("p", { id: "online-room-code" }, "Room code ", element("strong", { textContent: room.roomId }));
  const share = element("button", { id: "online-share", type: "button", textContent: navigator.share ? "Share the link" : "Copy the link" });
  share.onclick = async () => {
    try {
      if (navigator.share) await navigator.share({ title: "Crossrace", text: `Join my Crossrace room ${room.roomId}`, url: link });
      else {
        await navigator.clipboard.writeText(link);
        say("Link copied.");
      }
    } catch {
      say(link);
    }
  };
  const seats = element("ul", { id: "online-seats" });
  for (const s of state.seats ?? []) {
    const li = element("li", { textContent: seatText(s) });
    if (seat.creator && s.kind !== "human") {
      const choose = element("select", { "aria-label": `${COLOURS[s.colour]} seat` });
      for (const [value, text] of [["open", "Open"], ["classic", "Computer: Classic"], ["strong", "Computer: Strong"]])
        choose.append(element("option", { value, textContent: text }));
      choose.value = s.kind === "open" ? "open" : s.level;
      choose.onchange = () =>
        room.send("seat", choose.value === "open" ? { colour: s.colour, computer: false } : { colour: s.colour, computer: true, level: choose.value });
      li.append(" ", choose);
    }
    seats.append(li);
  }
  const parts = [code, element("p", {}, `You play ${COLOURS[seat.colour]}.`), share, seats];
  if (seat.creator) {
    const start = element("button", { id: "online-start", type: "button", textContent: "Start the match" });
    start.onclick = () => room.send("start", {});
    parts.push(element("p", {}, start, " Open seats are played by the computer."));
  } else parts.push(element("p", {}, "The room's creator starts the match."));
  const leave = element("button", { id: "online-leave", type: "button", textContent: "Leave the room" });
  leave.onclick = () => window.crossraceOnline.leave();
  parts.push(element("p", {}, leave));
  const focused = document.activeElement?.id;
  show(...parts);
  if (focused) document.getElementById(focused)?.focus();
}

function begin(players) {
  begun = true;
  panel.hidden = true;
  openButton.hidden = true;
  const tryBegin = () => {
    if (window.Module?._crossrace_online_begin?.(players, seat.colour)) {
      status();
      feed();
    } else setTimeout(tryBegin, 100);
  };
  tryBegin();
}

function take(step) {
  if (step.n !== steps.length) return;
  steps.push(step);
  feed();
}

// Hands the room's steps to the game, in order, once its screen is there.
function feed() {
  const m = window.Module;
  while (begun && played < steps.length) {
    const s = steps[played];
    for (const d of s.draws) m._crossrace_online_value(d.value >>> 0);
    // A step the room played before this device heard of it shows at once.
    const past = played < caughtUp ? 1 : 0;
    if (!m._crossrace_online_step(s.kind === "roll" ? 1 : 0, s.colour, s.token ?? 0, past)) {
      setTimeout(feed, 100);
      return;
    }
    ++played;
  }
}

function status() {
  if (!seat || !room || !begun || connection === "closed") return;
  const state = room.state;
  const parts = [`You are ${COLOURS[seat.colour]}`];
  if (connection === "lost")
    parts.push(queued ? "Connection lost: your move goes when it is back" : "Connection lost: coming back…");
  else if (connection === "back") parts.push("Back in the room");
  if (state.phase === "playing") {
    const current = state.seats?.find((s) => s.colour === state.current);
    // Every player away, whoever is to play.
    for (const s of state.seats ?? [])
      if (s.kind === "human" && !s.connected && s.colour !== seat.colour) parts.push(`${COLOURS[s.colour]} is away`);
    // Everyone sees the time the asked player has left (not while the link
    // is lost: the last count heard would stand still).
    if (connection !== "lost" && current && current.kind === "human" && state.turnLeft > 0)
      parts.push(state.current === seat.colour ? `${state.turnLeft} s to play` : `${COLOURS[current.colour]}: ${state.turnLeft} s`);
  }
  if (verdict) parts.push(verdict);
  strip.textContent = parts.join(" · ");
  strip.hidden = false;
  tell(parts.filter((p) => !/ s( to play)?$/.test(p)).join(". "));
}

async function finish(m) {
  const values = steps.flatMap((s) => s.draws.map((d) => ({ index: d.index, value: d.value })));
  const result = await checkDice({ commitment: commitment || m.commitment, seed: m.seed, values });
  verdict = diceVerdict(result);
  sessionStorage.removeItem("crossrace-online-seat"); // nothing to come back to
  window.crossraceOnline.dice = result;
  say(verdict, !result.fair);
  status();
}

// What the game calls with its own player's inputs (host/web/online.cpp).
window.crossraceOnline = {
  send(player, roll, token) {
    if (!room || !seat || player !== seat.colour || connection === "closed") return;
    // While the link is lost the framework keeps the message and sends it
    // on its return; the player is told it waits.
    room.send(roll ? "roll" : "choose", roll ? { colour: player } : { colour: player, token });
    if (connection === "lost") {
      queued = true;
      status();
    }
  },
  // The player left the room's match on the game's screen: the room is told,
  // the seat given up, and the page is back to playing on its own.
  leave() {
    clearTimeout(rejoinTimer);
    clearTimeout(backTimer);
    const leaving = room;
    this.dice = null;
    room = null;
    seat = null;
    steps = [];
    played = 0;
    caughtUp = 0;
    begun = false;
    verdict = "";
    commitment = "";
    sessionStorage.removeItem("crossrace-online-seat");
    strip.hidden = true;
    panel.hidden = true;
    tell("Left the room.");
    openButton.hidden = false;
    leaving?.leave(true).catch(() => {});
    connection = "open";
  },
  // For tests: where the game is, as the page shows it.
  probe() {
    const m = window.Module;
    return {
      begun,
      colour: seat?.colour ?? 0,
      code: room?.roomId ?? "",
      asked: begun && m?._crossrace_online_asked ? m._crossrace_online_asked() : -1,
      movable: begun && m?._crossrace_online_movable ? m._crossrace_online_movable() : 0,
      over: begun && m?._crossrace_online_over ? m._crossrace_online_over() === 1 : false,
      steps: steps.length,
      played,
      waiting: begun && m?._crossrace_online_waiting ? m._crossrace_online_waiting() : -1,
      verdict,
      connection,
      // This device's own moves the room played as its player's.
      mine: steps.filter((st) => st.colour === seat?.colour && st.by === "player").length,
      line: strip.hidden ? "" : strip.textContent,
    };
  },
  spot(token) {
    const m = window.Module;
    return [m._crossrace_online_spot(token, 0), m._crossrace_online_spot(token, 1)];
  },
  dice: null,
};

document.head.append(style);
document.body.append(openButton, panel, strip, news);
openButton.onclick = startScreen;
if (params.get("room") || keptSeat()) startScreen();
