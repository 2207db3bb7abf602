// The server as players meet it: its own process, started as tools/online.sh
// starts it, with nothing of the test's in its globals. A device whose
// connection breaks comes back to its seat through the framework's
// reconnection.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { Client } from "@colyseus/sdk";
import { Bot, until } from "./helpers.js";

const main = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "src", "main.js");
let server;
let client;
let printed = "";

before(async () => {
  server = spawn(process.execPath, [main, "--port", "0"], { stdio: ["ignore", "pipe", "pipe"] });
  server.stdout.on("data", (d) => (printed += d));
  server.stderr.on("data", (d) => (printed += d));
  await until(() => /rooms on ws:\/\/[^:]+:\d+/.test(printed), "the server's address", 20000);
  const [, port] = printed.match(/rooms on ws:\/\/[^:]+:(\d+)/);
  client = new Client(`ws://127.0.0.1:${port}`);
});

after(() => server.kill());

test("a device whose connection breaks is back in its seat and hears the match again", async () => {
  const room = await client.create("crossrace", { players: 2 });
  const blue = new Bot(false);
  blue.room = room;
  blue.listen();
  await until(() => blue.colour === 1, "Blue's seat");
  const green = await Bot.join({ sdk: client }, room.roomId, {});
  let dropped = 0;
  let back = 0;
  let left = 0;
  blue.room.onDrop(() => ++dropped);
  blue.room.onReconnect(() => ++back);
  blue.room.onLeave(() => ++left);
  blue.room.send("start", {});
  await until(() => blue.caughtUp === 1 && green.caughtUp === 1, "the start");
  blue.room.send("roll", {});
  await until(() => green.steps.length === 1, "Blue's roll");

  // As when a phone loses its network: the socket just ends, no goodbye.
  blue.room.connection.transport.ws.terminate();
  await until(() => dropped === 1, "the drop");
  await until(() => back === 1 || left > 0, "the reconnection", 15000);
  assert.equal(back, 1, `the device did not come back (the server said: ${printed.split("\n").filter((l) => /Error/.test(l)).join(" / ")})`);
  await until(() => blue.caughtUp === 2, "the steps so far, sent again", 5000);
  assert.deepEqual(blue.steps, green.steps);
  assert.equal(blue.colour, 1);
  await until(() => blue.room.state.seats?.[0]?.connected === true, "Blue shown as in the room", 5000);
  await blue.room.leave();
  await green.room.leave();
});
