import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { checkDice } from "../src/fair_check.js";
import { replaySnapshot } from "../src/room.js";
import { Bot, bootServer, sleep, startedRoom, until } from "./helpers.js";

const transcriptDir = fs.mkdtempSync(path.join(os.tmpdir(), "crossrace-room-"));
let server;

before(async () => {
  // Bots answer at once: no flood limit for them here (limits.test.js has it).
  server = await bootServer({ transcriptDir, turnSeconds: 30, reconnectSeconds: 60, floodLimit: 100000 });
});
after(async () => {
  await server.colyseus.shutdown();
  fs.rmSync(transcriptDir, { recursive: true, force: true });
});

async function roomOf(players) {
  return server.colyseus.createRoom(server.room, { players });
}

describe("joining", () => {
  test("a room has a short code and seats its players in the rules' colours", async () => {
    const room = await roomOf(3);
    assert.match(room.roomId, /^[A-HJ-NP-Z2-9]{6}$/);
    const a = await Bot.join(server.colyseus, room.roomId, { name: "Ann\u0007 the very long name" });
    const b = await Bot.join(server.colyseus, room.roomId, {});
    assert.equal(a.colour, 1);
    assert.equal(a.creator, true);
    assert.equal(b.colour, 2);
    assert.equal(b.creator, false);
    await room.waitForNextPatch();
    assert.deepEqual(
      room.state.seats.map((s) => [s.colour, s.kind, s.name]),
      [[1, "human", "Ann the very lon"], [2, "human", ""], [3, "open", ""]],
    );
    // Only the creator sets a seat to a computer colour.
    b.room.send("seat", { colour: 3, computer: true });
    await until(() => b.refusals.length === 1, "the refusal");
    assert.equal(b.refusals[0].code, "not-creator");
    a.room.send("seat", { colour: 3, computer: true });
    await until(() => room.state.seats[2].kind === "computer", "a computer seat");
    await assert.rejects(Bot.join(server.colyseus, room.roomId, {}), /full/);
    await a.room.leave();
    await b.room.leave();
  });

  test("a page reloaded while its seat is kept for it takes the seat back with its key", async () => {
    const { room, blue, green } = await startedRoom(server);
    // The old page is gone without a word; the room keeps Green's seat 60 s.
    green.room.reconnection.enabled = false;
    room.clients.find((c) => c.userData.colour === 3).ref.terminate();
    await until(() => !room.state.seats[1].connected, "the drop");
    const reloaded = await Bot.join(server.colyseus, room.roomId, { seatKey: green.key });
    assert.equal(reloaded.colour, 3);
    await until(() => room.state.seats[1].connected, "Green back in the room");
    assert.equal(room.state.seats[1].away, false);
    // Nobody else gets in on the kept seat.
    await assert.rejects(Bot.join(server.colyseus, room.roomId, {}), /started/);
    await blue.room.leave();
    await reloaded.room.leave();
  });

  test("a code that no room has is refused", async () => {
    await assert.rejects(server.colyseus.sdk.joinById("ZZZZZZ", {}));
  });
});

describe("a whole match", () => {
  test("two bot devices play a match to its end, and every value drawn checks out", async () => {
    const room = await roomOf(2);
    const a = await Bot.join(server.colyseus, room.roomId, {}, true);
    const b = await Bot.join(server.colyseus, room.roomId, {}, true);
    a.room.send("start", {});
    await until(() => a.over && b.over, "the end of the match", 30000);
    assert.equal(room.state.phase, "over");
    assert.deepEqual(a.steps, b.steps);
    assert.ok(a.steps.length > 20);
    assert.ok(a.steps.every((s) => s.by === "player"), "nobody's move was made for them");
    const places = [...room.state.places];
    assert.equal(places.filter((p) => p === 1).length, 1);
    const check = await checkDice({ commitment: a.commitment, seed: a.over.seed, values: a.values() });
    assert.deepEqual(check.problems, []);
    assert.ok(check.fair);
    assert.ok(check.checked > 40);
    assert.deepEqual(a.refusals, []);
    assert.deepEqual(b.refusals, []);
    // The transcript is written, in the simulator's format.
    const lines = fs.readFileSync(room.transcriptFile, "utf8").trim().split("\n").map((l) => JSON.parse(l));
    assert.equal(lines[0].type, "run");
    assert.equal(lines.at(-1).type, "end");
    assert.equal(lines.filter((l) => l.type === "draw").length, check.checked);
    // The simulator replays it and checks every rule as it goes.
    if (process.env.CROSSRACE_SIM) {
      const check = spawnSync(process.env.CROSSRACE_SIM, ["--check", room.transcriptFile], { encoding: "utf8" });
      assert.equal(check.status, 0, check.stderr);
      assert.match(check.stdout, /every check held, and it ended/);
    }
    // The stored room replays to the same match.
    const again = await replaySnapshot(room.snapshot());
    assert.deepEqual(again.state(), room.match.state());
    again.free();
  });

  test("a four-seat room with a Classic and a Strong computer colour plays to its end", async () => {
    const room = await roomOf(4);
    const a = await Bot.join(server.colyseus, room.roomId, {}, true);
    const b = await Bot.join(server.colyseus, room.roomId, {}, true);
    a.room.send("seat", { colour: 4, computer: true, level: "strong" });
    await until(() => room.state.seats[3].level === "strong", "the Strong seat");
    a.room.send("seat", { colour: 4, computer: true, level: "genius" });
    await until(() => a.refusals.length === 1, "the refusal of an unknown level");
    assert.equal(a.refusals[0].code, "malformed");
    a.room.send("start", {});
    await until(() => a.over, "the end of the match", 30000);
    // The seat nobody took is played by Classic, the one set to Strong by Strong.
    assert.deepEqual(
      room.state.seats.map((s) => [s.kind, s.level]),
      [["human", "classic"], ["human", "classic"], ["computer", "classic"], ["computer", "strong"]],
    );
    assert.ok(a.steps.some((s) => s.colour === 3 && s.by === "room"));
    assert.ok(a.steps.some((s) => s.colour === 4 && s.by === "room"));
    assert.ok(a.steps.filter((s) => s.colour < 3).every((s) => s.by === "player"));
    assert.ok((await checkDice({ commitment: b.commitment, seed: b.over.seed, values: b.values() })).fair);
    const again = await replaySnapshot(room.snapshot());
    assert.deepEqual(again.state(), room.match.state());
    again.free();
  });
});

describe("refused messages", () => {
  test("each is refused with a clear error, and the room plays on", async () => {
    const { room, blue, green } = await startedRoom(server);
    await until(() => room.state.asked === "roll", "the first prompt");
    assert.equal(room.state.current, 1);
    const cases = [
      { what: "a roll for another colour", from: blue, kind: "roll", message: { colour: 3 }, code: "other-colour" },
      { what: "a roll out of turn", from: green, kind: "roll", message: {}, code: "not-your-turn" },
      { what: "a choice while a roll is asked", from: blue, kind: "choose", message: { token: 1 }, code: "not-now" },
      { what: "a token that is not a token", from: blue, kind: "choose", message: { token: 7 }, code: "malformed" },
      { what: "a message of the wrong shape", from: blue, kind: "roll", message: [1, 2, 3], code: "malformed" },
      { what: "an oversized message", from: blue, kind: "roll", message: { colour: 1, pad: "x".repeat(2000) }, code: "too-large" },
      { what: "an unknown kind", from: blue, kind: "teleport", message: { token: 1 }, code: "unknown-kind" },
      { what: "a start after the start", from: blue, kind: "start", message: {}, code: "not-now" },
    ];
    for (const c of cases) {
      const before = c.from.refusals.length;
      c.from.room.send(c.kind, c.message);
      await until(() => c.from.refusals.length > before, c.what);
      const r = c.from.refusals.at(-1);
      assert.equal(r.code, c.code, c.what);
      assert.equal(r.kind, c.kind, c.what);
      assert.ok(r.error.length > 5, c.what);
      await sleep(30); // under the flood limit
    }
    assert.equal(room.state.steps, 0, "nothing refused was played");
    // An illegal move: a token in the yard with a roll that is not a six.
    // Roll until a choice is asked of a colour with a token that may not move.
    let illegal = null;
    for (let guard = 0; guard < 400 && !illegal; ++guard) {
      await until(() => room.state.asked !== "", "a prompt");
      const mover = room.state.current === 1 ? blue : green;
      if (room.state.asked === "roll") {
        const n = room.state.steps;
        mover.room.send("roll", {});
        await until(() => room.state.steps > n, "the roll");
        await sleep(20);
        continue;
      }
      const movable = [...room.state.movable];
      const stuck = [1, 2, 3, 4].find((t) => !movable.includes(t));
      const n = room.state.steps;
      if (stuck) {
        const before = mover.refusals.length;
        mover.room.send("choose", { token: stuck });
        await until(() => mover.refusals.length > before, "the illegal move's refusal");
        illegal = mover.refusals.at(-1);
      }
      mover.room.send("choose", { token: movable[0] });
      await until(() => room.state.steps > n, "the move");
      await sleep(20);
    }
    assert.ok(illegal, "a choice with a token that may not move came up");
    assert.equal(illegal.code, "illegal-move");
    assert.equal(room.state.phase, "playing");
    await blue.room.leave();
    await green.room.leave();
  });
});
