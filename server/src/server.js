// The game server: one process, rooms in memory, the framework's WebSocket
// transport on a plain HTTP server. Asking for rooms (creating one, joining
// by code) is limited per address, so join codes cannot be guessed at speed.
import http from "node:http";
import { Server } from "@colyseus/core";
import { WebSocketTransport } from "@colyseus/ws-transport";
import { RateLimiterMemory } from "rate-limiter-flexible";
import { WebSocket } from "ws";
import { roomWith } from "./room.js";

// The framework checks a returning device's socket against the platform's
// WebSocket states, which Node 20 does not have: without them every
// reconnection fails on the server and the device is told it left. The
// transport's own socket package gives the same states.
globalThis.WebSocket ??= WebSocket;

export const ROOM_NAME = "crossrace";

// Requests for rooms an address may make in a minute.
export const JOINS_PER_MINUTE = 20;

function addressOf(req) {
  return req.socket.remoteAddress ?? "?";
}

// Puts the limit in front of every request handler the framework bound:
// a matchmaking request over the limit is answered 429 with a reason, and
// never reaches them.
export function limitJoins(server, points = JOINS_PER_MINUTE) {
  const limiter = new RateLimiterMemory({ points, duration: 60 });
  const handlers = server.listeners("request");
  server.removeAllListeners("request");
  server.on("request", async (req, res) => {
    if (req.url?.startsWith("/matchmake/")) {
      try {
        await limiter.consume(addressOf(req));
      } catch (rejected) {
        const seconds = Math.ceil((rejected?.msBeforeNext ?? 60000) / 1000);
        res.writeHead(429, { "Content-Type": "application/json", "Retry-After": String(seconds), "Access-Control-Allow-Origin": "*" });
        res.end(JSON.stringify({ code: 429, error: `Too many tries to join: wait ${seconds} s` }));
        return;
      }
    }
    for (const handler of handlers) handler.call(server, req, res);
  });
}

// A server on `port` (0: any free one); `config` sets the rooms' times and
// limits (see DEFAULTS in room.js), `joinsPerMinute` the join limit.
export async function startServer({ port = 2567, host = "127.0.0.1", config = {}, joinsPerMinute = JOINS_PER_MINUTE } = {}) {
  const httpServer = http.createServer();
  const gameServer = new Server({
    transport: new WebSocketTransport({ server: httpServer }),
    greet: false,
  });
  gameServer.define(ROOM_NAME, roomWith(config));
  await gameServer.listen(port, host);
  limitJoins(httpServer, joinsPerMinute);
  return { gameServer, httpServer, port: httpServer.address().port };
}
