// Starts the game server: node src/main.js [--port N] [--host ADDRESS]
// [--transcripts DIR]. Prints where it listens.
import { parseArgs } from "node:util";
import { startServer } from "./server.js";

const { values } = parseArgs({
  options: {
    port: { type: "string", default: "2567" },
    host: { type: "string", default: "127.0.0.1" },
    transcripts: { type: "string", default: "" },
  },
});
const port = Number(values.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error("crossrace-server: the port must be a number from 0 to 65535");
  process.exit(2);
}
const { port: bound } = await startServer({ port, host: values.host, config: { transcriptDir: values.transcripts } });
console.log(`crossrace-server: rooms on ws://${values.host}:${bound}`);
