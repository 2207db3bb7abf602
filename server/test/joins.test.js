import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { bootServer } from "./helpers.js";

let server;
before(async () => {
  server = await bootServer({}, 3);
});
after(() => server.colyseus.shutdown());

test("tries to join are limited per address, with a reason", async () => {
  for (let i = 0; i < 3; ++i) await assert.rejects(server.colyseus.sdk.joinById("QQQQQQ", {}), (e) => !/Too many/.test(e.message));
  const room = await server.colyseus.createRoom(server.room, { players: 2 });
  await assert.rejects(server.colyseus.sdk.joinById(room.roomId, {}), /Too many tries to join: wait \d+ s/);
});
