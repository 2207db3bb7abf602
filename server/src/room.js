// One online room: a lobby of 2 to 4 seats, then one match played by the
// C++ rules, the authority for every die and every move. A device says only
// what its player did ("roll", "choose" a token); the room checks it, plays
// it and sends every device the step with the values it drew, so each page
// runs the same match on its own screens. The whole room can be stored
// after any step: snapshot() is plain data, and replaying its steps from
// its seed gives the same match (see replaySnapshot).
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { Room } from "@colyseus/core";
import { ArraySchema, Schema, defineTypes } from "@colyseus/schema";
import { FairDice } from "./fair_dice.js";
import { loadRules, RulesMatch } from "./rules.js";

export const COLOUR_NAMES = ["", "Blue", "Yellow", "Green", "Red"];

// The colours of a match of n players, as the rules seat them.
export function coloursOf(players) {
  if (players === 2) return [1, 3];
  if (players === 3) return [1, 2, 3];
  return [1, 2, 3, 4];
}

// The room's times and limits. Tests make rooms with shorter ones through
// roomWith(); a device cannot change them.
export const DEFAULTS = {
  reconnectSeconds: 60, // a dropped device may come back to its seat this long
  turnSeconds: 30, // a human who neither rolls nor chooses has the move made for them
  screenTime: 1, // real seconds the screens take to show a virtual second of the match
  floodLimit: 10, // messages a device may send in one second; more are refused
  floodClose: 3, // seconds over the limit after which the device is closed
  largestMessage: 256, // bytes of a message's JSON
  transcriptDir: "", // where each match's transcript is written ("" keeps none)
};

// Join codes: no letters that read like digits; six of them are about 2^30.
const CODE_ALPHABET = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
const CODE_LENGTH = 6;
const codesInUse = new Set();

export function newCode() {
  for (;;) {
    let code = "";
    for (let i = 0; i < CODE_LENGTH; ++i) code += CODE_ALPHABET[crypto.randomInt(CODE_ALPHABET.length)];
    if (!codesInUse.has(code)) return code;
  }
}

export const CLOSE_FLOOD = 4008;

export class Seat extends Schema {
  constructor() {
    super();
    this.colour = 0;
    this.kind = "open"; // "open", "human" or "computer"
    this.level = "classic"; // a computer colour's player: "classic" or "strong"
    this.name = "";
    this.connected = false;
    this.away = false; // gone past the reconnection time: the room plays it with Classic
  }
}
defineTypes(Seat, { colour: "number", kind: "string", level: "string", name: "string", connected: "boolean", away: "boolean" });

export class RoomState extends Schema {
  constructor() {
    super();
    this.code = "";
    this.phase = "lobby"; // "lobby", "playing" or "over"
    this.players = 2;
    this.seats = new ArraySchema();
    this.current = 0; // whose turn
    this.asked = ""; // "roll", "choose" or "" as the match stands on the server
    this.turnLeft = 0; // seconds left to the asked human, shown as a countdown
    this.steps = 0;
    this.commitment = ""; // SHA-256 of the dice's seed, from the start
    this.seed = ""; // the seed, revealed when the match ends
    this.places = new ArraySchema(0, 0, 0, 0);
    this.movable = new ArraySchema(); // the tokens the asked colour may choose
  }
}
defineTypes(RoomState, {
  code: "string",
  phase: "string",
  players: "number",
  seats: [Seat],
  current: "number",
  asked: "string",
  turnLeft: "number",
  steps: "number",
  commitment: "string",
  seed: "string",
  places: ["number"],
  movable: ["number"],
});

// What a message of each kind may hold. Each checker returns the message's
// content, or null when the message is malformed.
const isEmpty = (m) => m === undefined || m === null || (typeof m === "object" && !Array.isArray(m) && Object.keys(m).length === 0);
const onlyKeys = (m, keys) =>
  m !== null && typeof m === "object" && !Array.isArray(m) && Object.keys(m).every((k) => keys.includes(k));
const isColour = (c) => Number.isInteger(c) && c >= 1 && c <= 4;
const SHAPES = {
  roll: (m) => (isEmpty(m) ? {} : onlyKeys(m, ["colour"]) && isColour(m.colour) ? m : null),
  choose: (m) =>
    onlyKeys(m, ["token", "colour"]) && Number.isInteger(m.token) && m.token >= 1 && m.token <= 4 && (m.colour === undefined || isColour(m.colour))
      ? m
      : null,
  seat: (m) =>
    onlyKeys(m, ["colour", "computer", "level"]) &&
    isColour(m.colour) &&
    typeof m.computer === "boolean" &&
    (m.level === undefined || m.level === "classic" || m.level === "strong")
      ? m
      : null,
  start: (m) => (isEmpty(m) ? {} : null),
  name: (m) => (onlyKeys(m, ["name"]) && typeof m.name === "string" ? m : null),
};

// A short name as plain text: printable characters only, at most 16.
export function cleanName(text) {
  return String(text ?? "")
    .replace(/[\p{C}]/gu, "")
    .trim()
    .slice(0, 16);
}

function refusal(code, error) {
  return { code, error };
}

export class CrossraceRoom extends Room {
  static config = DEFAULTS;

  async onCreate(options = {}) {
    this.config = { ...DEFAULTS, ...this.constructor.config };
    const players = Number.isInteger(options.players) && options.players >= 2 && options.players <= 4 ? options.players : 2;
    this.rules = await loadRules();
    this.code = newCode();
    codesInUse.add(this.code);
    this.roomId = this.code;
    // Each seat may have a page in it and the one it replaces: a page reloaded
    // while the room still keeps its seat for the old one takes it back with
    // its key. Who may sit where is onJoin's to say.
    this.maxClients = players * 2;
    // The framework's own limit, well above the room's: it closes without a word.
    this.maxMessagesPerSecond = this.config.floodLimit * 10;

    const state = new RoomState();
    state.code = this.code;
    state.players = players;
    for (const colour of coloursOf(players)) {
      const seat = new Seat();
      seat.colour = colour;
      state.seats.push(seat);
    }
    this.state = state;
    this.keys = new Map(); // colour -> the secret a device takes its seat back with
    this.sessions = new Map(); // colour -> the session that plays it now
    this.history = []; // every step as sent
    this.intents = []; // every input played: what a stored room replays
    this.transcript = [];
    this.values = [];

    for (const kind of Object.keys(SHAPES)) {
      this.onMessage(kind, (client, message) => this.receive(client, kind, message));
    }
    this.onMessage("*", (client, kind, message) => this.receive(client, String(kind), message));
  }

  onDispose() {
    codesInUse.delete(this.code);
    this.turnTimer?.clear();
    this.countdown?.clear();
    this.match?.free();
  }

  seatOf(colour) {
    return this.state.seats.find((s) => s.colour === colour);
  }

  onJoin(client, options = {}) {
    const name = cleanName(options.name);
    // A device that was away past the reconnection time takes its seat back.
    if (typeof options.seatKey === "string") {
      for (const [colour, key] of this.keys) {
        const seat = this.seatOf(colour);
        if (key === options.seatKey && seat.kind === "human" && !seat.connected) {
          this.attach(client, seat, key);
          return;
        }
      }
      throw new Error("That seat is not yours to take back");
    }
    if (this.state.phase !== "lobby") throw new Error("This match has started: only its own players can come back");
    const seat = this.state.seats.find((s) => s.kind === "open");
    if (!seat) throw new Error("This room is full");
    seat.kind = "human";
    seat.name = name;
    if (this.clients.length === 1) this.creator = client.sessionId;
    const key = crypto.randomBytes(16).toString("hex");
    this.keys.set(seat.colour, key);
    this.attach(client, seat, key);
  }

  attach(client, seat, key) {
    client.userData = { colour: seat.colour, floodSecond: 0, floodCount: 0, floodStrikes: 0 };
    this.sessions.set(seat.colour, client.sessionId);
    seat.connected = true;
    client.send("seat", { colour: seat.colour, key, creator: this.creator === client.sessionId });
    if (this.state.phase !== "lobby") this.catchUp(client);
  }

  // A device that comes (back) into a match is sent every step so far.
  catchUp(client) {
    client.send("match", { commitment: this.state.commitment, players: this.state.players, steps: this.history });
  }

  // The seat of `client` while it is still the session that plays it.
  ownSeat(client) {
    const colour = client.userData?.colour;
    return this.sessions.get(colour) === client.sessionId ? this.seatOf(colour) : undefined;
  }

  async onDrop(client) {
    const seat = this.ownSeat(client);
    if (!seat) return;
    seat.connected = false;
    try {
      await this.allowReconnection(client, this.config.reconnectSeconds);
    } catch {
      // onLeave follows: the seat is away.
    }
  }

  onReconnect(client) {
    const seat = this.ownSeat(client);
    if (!seat) return;
    seat.connected = true;
    if (this.state.phase !== "lobby") this.catchUp(client);
  }

  onLeave(client) {
    const seat = this.ownSeat(client);
    if (!seat) return;
    this.sessions.delete(seat.colour);
    seat.connected = false;
    if (this.state.phase === "lobby") {
      seat.kind = "open";
      seat.name = "";
      this.keys.delete(seat.colour);
      if (this.creator === client.sessionId) this.creator = this.clients.find((c) => c.userData)?.sessionId;
      return;
    }
    if (this.state.phase === "playing") {
      // Past the reconnection time the room plays the colour until its
      // player comes back.
      seat.away = true;
      this.playOn();
    }
  }

  // Every message goes through here: the flood limit, the size, the kind,
  // its shape, then what it asks.
  receive(client, kind, message) {
    const data = client.userData;
    if (!data) return;
    const second = Math.floor(Date.now() / 1000);
    if (second !== data.floodSecond) {
      if (data.floodCount > this.config.floodLimit) ++data.floodStrikes;
      data.floodSecond = second;
      data.floodCount = 0;
    }
    if (++data.floodCount > this.config.floodLimit) {
      if (data.floodStrikes >= this.config.floodClose || data.floodCount > this.config.floodLimit * 4) {
        client.leave(CLOSE_FLOOD, "Closed: this device sent too many messages");
        return;
      }
      if (data.floodCount === this.config.floodLimit + 1)
        client.send("refused", { kind, ...refusal("too-many", "Too many messages: slow down") });
      return;
    }
    let size = 0;
    try {
      size = message === undefined ? 0 : JSON.stringify(message).length;
    } catch {
      size = Infinity;
    }
    const refused = (r) => client.send("refused", { kind, ...r });
    if (size > this.config.largestMessage) return refused(refusal("too-large", "That message is too large"));
    const shape = SHAPES[kind];
    if (!shape) return refused(refusal("unknown-kind", `The room does not know messages of the kind "${kind.slice(0, 24)}"`));
    const content = shape(message);
    if (!content) return refused(refusal("malformed", `That "${kind}" message is not well formed`));
    const r = this[`on_${kind}`](client, content);
    if (r) refused(r);
  }

  on_name(client, { name }) {
    const seat = this.seatOf(client.userData.colour);
    seat.name = cleanName(name);
  }

  on_seat(client, { colour, computer, level = "classic" }) {
    if (this.state.phase !== "lobby") return refusal("not-now", "Seats are set in the lobby");
    if (client.sessionId !== this.creator) return refusal("not-creator", "Only the room's creator sets the seats");
    const seat = this.seatOf(colour);
    if (!seat) return refusal("no-seat", "That colour does not play in this room");
    if (seat.kind === "human") return refusal("seat-taken", "A player sits there");
    seat.kind = computer ? "computer" : "open";
    seat.level = computer ? level : "classic";
    return null;
  }

  on_start(client) {
    if (this.state.phase !== "lobby") return refusal("not-now", "The match has started");
    if (client.sessionId !== this.creator) return refusal("not-creator", "Only the room's creator starts the match");
    // Seats nobody took are played by the room.
    for (const seat of this.state.seats) if (seat.kind === "open") seat.kind = "computer";
    this.begin(new FairDice());
    return null;
  }

  begin(dice) {
    this.dice = dice;
    this.state.commitment = dice.commitment;
    this.state.phase = "playing";
    this.match = new RulesMatch(
      this.rules,
      this.state.players,
      (purpose) => {
        const drawn = dice.next();
        this.drawn.push({ ...drawn, for: purpose });
        return drawn.value;
      },
      (line) => this.transcript.push(`{"match":0,${line}}`),
    );
    this.drawn = [];
    this.match.start();
    this.broadcastMatch();
    this.shownUntil = 0;
    this.playOn();
  }

  broadcastMatch() {
    for (const client of this.clients) if (client.userData) this.catchUp(client);
  }

  // A device's roll or choice, for its own colour.
  on_roll(client, content) {
    return this.byPlayer(client, content, "roll");
  }

  on_choose(client, content) {
    return this.byPlayer(client, content, "choose");
  }

  byPlayer(client, content, kind) {
    if (this.state.phase !== "playing") return refusal("not-now", "No match is being played");
    const colour = client.userData.colour;
    if (content.colour !== undefined && content.colour !== colour)
      return refusal("other-colour", `This device plays ${COLOUR_NAMES[colour]}, not ${COLOUR_NAMES[content.colour]}`);
    const seat = this.seatOf(colour);
    if (seat.away) return refusal("not-now", "The room plays your colour until your next turn");
    const r = this.play(colour, kind, content.token ?? 0);
    if (r) return refusal(r[0], r[1]);
    this.playOn();
    return null;
  }

  // Plays one input on the rules; [code, text] when they refuse it.
  play(colour, kind, token, by = "player") {
    this.drawn = [];
    const r = kind === "roll" ? this.match.roll(colour) : this.match.choose(colour, token);
    if (r) return r;
    const s = this.match.state();
    this.intents.push(kind === "roll" ? { kind, colour, by } : { kind, colour, token, by });
    // What the match asks next comes with the step, so a device need not
    // wait for the room's state to follow.
    const step = { n: this.history.length, kind, colour, by, draws: this.drawn, time: s.time, next: { current: s.current, asked: s.asked, movable: s.movable } };
    if (kind === "choose") step.token = token;
    for (const d of this.drawn) this.values.push({ index: d.index, value: d.value });
    this.history.push(step);
    this.broadcast("step", step);
    this.state.steps = this.history.length;
    return null;
  }

  // Whether the room plays `seat` now: a computer colour, or a player away
  // who has not yet come back at the start of a turn.
  roomPlays(seat, asked) {
    if (seat.kind === "computer") return true;
    if (seat.away && seat.connected && asked === "roll") seat.away = false;
    return seat.away;
  }

  // After every step: the room plays its colours until a human is asked or
  // the match ends; then the asked human's time starts, once their screen
  // has shown the steps so far.
  playOn() {
    this.turnTimer?.clear();
    this.countdown?.clear();
    for (;;) {
      const s = this.match.state();
      this.state.current = s.current;
      this.state.asked = s.asked === "roll" || s.asked === "choose" ? s.asked : "";
      s.places.forEach((p, i) => (this.state.places[i] = p));
      this.state.movable.clear();
      this.state.movable.push(...s.movable);
      if (s.asked === "over") return this.end();
      const seat = this.seatOf(s.current);
      if (!seat || !this.roomPlays(seat, s.asked)) break;
      const r = this.classicMove(s, "room", seat.kind === "computer" && seat.level === "strong");
      if (r) throw new Error(`the rules refused the room's own move: ${r[1]}`);
    }
    const s = this.match.state();
    const showing = Math.max(0, s.time - this.shownUntil) * this.config.screenTime;
    this.shownUntil = s.time;
    // The countdown shows the turn's own time: it holds while the screens
    // still show the steps, then falls on each whole second to the move.
    const turn = this.config.turnSeconds * 1000;
    const ends = this.clock.currentTime + showing * 1000 + turn;
    const tick = () => {
      const left = ends - this.clock.currentTime;
      this.state.turnLeft = Math.max(0, Math.ceil(Math.min(turn, left) / 1000));
      const next = left > turn ? left - turn : left % 1000 || 1000;
      if (left > 0) this.countdown = this.clock.setTimeout(tick, next);
    };
    tick();
    this.turnTimer = this.clock.setTimeout(() => {
      this.classicMove(this.match.state(), "timer");
      this.playOn();
    }, ends - this.clock.currentTime);
  }

  // The move the Classic computer (or Strong) makes for the colour asked.
  classicMove(s, by = "room", strong = false) {
    if (s.asked === "roll") return this.play(s.current, "roll", 0, by);
    return this.play(s.current, "choose", this.match.computerToken(strong), by);
  }

  end() {
    this.state.phase = "over";
    this.state.asked = "";
    this.state.turnLeft = 0;
    this.state.seed = this.dice.seedHex();
    this.broadcast("over", { seed: this.state.seed, commitment: this.state.commitment, places: [...this.state.places] });
    this.writeTranscript();
  }

  // The match in the simulator's --log format: the run, the match, every
  // value drawn and every turn, roll, choice, step, cut, finish and message.
  transcriptText() {
    const s = this.match.state();
    const run = {
      type: "run",
      version: "crossrace-server 1.0.0",
      mode: "pass",
      players: this.state.players,
      policy: "online",
      matches: 1,
      room: this.code,
      commitment: this.state.commitment,
    };
    if (this.state.seed) run.seed_hex = this.state.seed;
    const head = [JSON.stringify(run), `{"match":0,"t":0,"type":"match","mode":"pass","players":${this.state.players},"policy":"online"}`];
    const tail = this.state.phase === "over" ? [`{"match":0,"t":${s.time},"type":"end","outcome":"ended","draws":${this.values.length}}`] : [];
    return [...head, ...this.transcript, ...tail].join("\n") + "\n";
  }

  writeTranscript() {
    if (!this.config.transcriptDir) return;
    fs.mkdirSync(this.config.transcriptDir, { recursive: true });
    const file = path.join(this.config.transcriptDir, `${this.code}-${Date.now()}.jsonl`);
    fs.writeFileSync(file, this.transcriptText());
    this.transcriptFile = file;
  }

  // The whole room as plain data.
  snapshot() {
    return {
      code: this.code,
      players: this.state.players,
      seats: this.state.seats.map((s) => ({ colour: s.colour, kind: s.kind, level: s.level, name: s.name, away: s.away })),
      phase: this.state.phase,
      seed: this.dice ? this.dice.seedHex() : "",
      intents: this.intents.map((i) => ({ ...i })),
    };
  }
}

// A room class with other times and limits (tests, or a server's options).
export function roomWith(config) {
  return class extends CrossraceRoom {
    static config = { ...DEFAULTS, ...config };
  };
}

// The match of a stored room, taken up again: its seed and its inputs
// played once more on the rules give the same match where it stood.
export async function replaySnapshot(snapshot) {
  const rules = await loadRules();
  const dice = new FairDice(Buffer.from(snapshot.seed, "hex"));
  const match = new RulesMatch(rules, snapshot.players, () => dice.next().value, () => {});
  match.start();
  for (const i of snapshot.intents) {
    const r = i.kind === "roll" ? match.roll(i.colour) : match.choose(i.colour, i.token);
    if (r) throw new Error(`a stored input was refused: ${r[1]}`);
  }
  return match;
}
