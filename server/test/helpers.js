// What the room tests share: a server of their own on a free port, driven
// through the framework's testing tools, and bot devices that play as a
// page would.
import { ColyseusTestServer } from "@colyseus/testing";
import { WebSocket } from "ws";
import { startServer, ROOM_NAME } from "../src/server.js";

// The SDK reconnects through the platform's WebSocket, which Node 20 has
// only behind a flag; the transport's own package stands in for it.
globalThis.WebSocket ??= WebSocket;

export async function bootServer(config = {}, joinsPerMinute = 1000) {
  const { gameServer, port, httpServer } = await startServer({ port: 0, config, joinsPerMinute });
  gameServer.port = port;
  const colyseus = new ColyseusTestServer(gameServer);
  return { colyseus, port, httpServer, room: ROOM_NAME };
}

// A room of `players` colours (`name`: the kind of room) with a bot device
// in each of its first two seats, and its match started.
export async function startedRoom(server, { players = 2, name = server.room } = {}) {
  const room = await server.colyseus.createRoom(name, { players });
  const blue = await Bot.join(server.colyseus, room.roomId, {});
  const green = await Bot.join(server.colyseus, room.roomId, {});
  blue.room.send("start", {});
  await until(() => room.state.phase === "playing", "the start");
  return { room, blue, green };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function until(test, what, ms = 5000) {
  const end = Date.now() + ms;
  while (!test()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(5);
  }
}

// A device in a room: what the room told it, and (when `plays`) a player
// that rolls and chooses whenever its colour is asked, by the first token
// it may move.
export class Bot {
  static async join(colyseus, code, options = {}, plays = false) {
    const bot = new Bot(plays);
    bot.room = await colyseus.sdk.joinById(code, options);
    bot.listen();
    await until(() => bot.colour, "a seat");
    return bot;
  }
  constructor(plays) {
    this.plays = plays;
    this.refusals = [];
    this.steps = [];
    this.over = null;
    this.colour = 0;
    this.acted = -1;
    this.caughtUp = 0; // the room's "match" messages: the start, then each return
  }
  listen() {
    const room = this.room;
    room.reconnection.minUptime = 0;
    room.onMessage("seat", (m) => Object.assign(this, { colour: m.colour, key: m.key, creator: m.creator }));
    room.onMessage("refused", (m) => this.refusals.push(m));
    room.onMessage("match", (m) => {
      ++this.caughtUp;
      this.commitment = m.commitment;
      for (const step of m.steps) this.take(step);
    });
    room.onMessage("step", (m) => {
      this.take(m);
      this.act({ phase: "playing", current: m.next.current, asked: m.next.asked, movable: m.next.movable, steps: m.n + 1 });
    });
    room.onMessage("over", (m) => (this.over = m));
    room.onStateChange((state) => this.act(state));
  }
  take(step) {
    if (step.n === this.steps.length) this.steps.push(step);
  }
  act(state) {
    if (!this.plays || state.phase !== "playing" || state.current !== this.colour) return;
    // One input per step of the match, as a page sends one per prompt.
    if (this.acted === state.steps) return;
    if (state.asked === "roll") {
      this.acted = state.steps;
      this.room.send("roll", {});
    } else if (state.asked === "choose" && state.movable.length > 0) {
      this.acted = state.steps;
      this.room.send("choose", { token: state.movable[0] });
    }
  }
  values() {
    return this.steps.flatMap((s) => s.draws.map((d) => ({ index: d.index, value: d.value })));
  }
}
