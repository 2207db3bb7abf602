// The room's clock: the turn timer, reconnection inside and after its time,
// and the flood limit, with short times injected.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { CLOSE_FLOOD, roomWith } from "../src/room.js";
import { Bot, bootServer, startedRoom, until } from "./helpers.js";

let server;
before(async () => {
  // The screens take no time here: each turn's time starts at once.
  server = await bootServer({ turnSeconds: 0.4, reconnectSeconds: 0.5, floodLimit: 5, floodClose: 2, screenTime: 0 });
});
after(() => server.colyseus.shutdown());

const started = () => startedRoom(server);

test("a human who does not act within the turn's time has the move made for them, with a countdown", async () => {
  const { room, blue } = await started();
  assert.equal(room.state.current, 1);
  assert.equal(room.state.turnLeft, 1);
  await until(() => blue.steps.length > 0, "the timer's move", 3000);
  assert.equal(blue.steps[0].by, "timer");
  assert.equal(blue.steps[0].kind, "roll");
  assert.equal(blue.steps[0].colour, 1);
  await until(() => blue.steps.length > 1, "the next timer's move", 3000);
  assert.equal(blue.steps[1].by, "timer");
});

test("a device that drops comes back within the time to its seat and the match as it stands", async () => {
  const { room, blue, green } = await started();
  // Blue plays its roll: a die is in the air on the screens.
  blue.room.send("roll", {});
  await until(() => green.steps.length === 1, "the roll");
  const before = blue.steps.length;
  const dropped = room.clients.find((c) => c.userData.colour === 1);
  dropped.ref.terminate();
  await until(() => !room.state.seats[0].connected, "the drop");
  await until(() => room.state.seats[0].connected, "the reconnection", 3000);
  // The device hears the room again on its new connection: the match so far.
  await until(() => blue.caughtUp === 2, "the steps so far, sent again", 3000);
  assert.equal(room.state.seats[0].away, false);
  assert.equal(blue.colour, 1);
  assert.equal(blue.steps.length, before);
  assert.deepEqual(blue.steps, green.steps);
  assert.equal(room.state.phase, "playing");
  await blue.room.leave();
  await green.room.leave();
});

test("past the time the room plays the colour, and its player takes it back at its next turn", async () => {
  const { room, blue, green } = await started();
  blue.room.reconnection.enabled = false;
  const key = blue.key;
  room.clients.find((c) => c.userData.colour === 1).ref.terminate();
  await until(() => room.state.seats[0].away, "the seat given to the room", 3000);
  await until(() => green.steps.some((s) => s.colour === 1 && s.by === "room"), "the room's move for Blue", 3000);
  // Only its own player can take the seat back.
  await assert.rejects(server.colyseus.sdk.joinById(room.roomId, { seatKey: "0".repeat(32) }), /not yours/);
  await assert.rejects(server.colyseus.sdk.joinById(room.roomId, {}), /started/);
  const back = await Bot.join(server.colyseus, room.roomId, { seatKey: key }, true);
  assert.equal(back.colour, 1);
  assert.ok(back.steps.length > 0, "the steps so far");
  await until(() => !room.state.seats[0].away, "Blue's next turn", 5000);
  await until(() => back.steps.some((s) => s.colour === 1 && s.by === "player"), "Blue's own move", 5000);
  await back.room.leave();
  await green.room.leave();
});

test("a device that floods the room is slowed, then closed with a reason", async () => {
  const { blue, green } = await started();
  let closed = null;
  blue.room.onLeave((code, reason) => (closed = { code, reason }));
  for (let i = 0; i < 40; ++i) blue.room.send("name", { name: `n${i}` });
  await until(() => closed, "the close", 3000);
  assert.equal(closed.code, CLOSE_FLOOD);
  assert.match(closed.reason, /too many messages/);
  assert.ok(blue.refusals.some((r) => r.code === "too-many"));
  assert.deepEqual(green.refusals, []);
});

test("the countdown starts at the turn's time once the screens have shown the steps, and falls a second each second", async () => {
  // Screens that take half a real second per second of the match: after a
  // roll the asked player's time waits for the animation, then counts 2, 1.
  server.colyseus.server.define("crossrace-slow-screens", roomWith({ turnSeconds: 2, reconnectSeconds: 0.5, floodLimit: 1000, screenTime: 0.5 }));
  const { room, blue, green } = await startedRoom(server, { name: "crossrace-slow-screens" });
  blue.room.send("roll", {});
  await until(() => green.steps.length === 1, "Blue's roll");
  const seen = [];
  const began = Date.now();
  while (green.steps.length === 1 && Date.now() - began < 10000) {
    seen.push([Date.now() - began, room.state.turnLeft]);
    await new Promise((r) => setTimeout(r, 20));
  }
  const moved = Date.now() - began;
  assert.equal(green.steps[1]?.by, "timer");
  assert.ok(
    seen.every(([, left]) => left >= 1 && left <= 2),
    `shown more than the turn's 2 s: ${[...new Set(seen.map(([, l]) => l))]}`,
  );
  // The last second shows 1 for a whole second before the move.
  const ones = seen.filter(([, left]) => left === 1).map(([t]) => t);
  assert.ok(ones.length > 0, "the countdown never reached 1");
  assert.ok(moved - ones[0] > 850 && moved - ones[0] < 1250, `1 was shown for ${moved - ones[0]} ms`);
  await blue.room.leave();
  await green.room.leave();
});
