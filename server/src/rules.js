// The match's rules, the C++ turn chain compiled for Node (server/native),
// loaded once per process. A RulesMatch is one match: its draws are asked
// of `drawFor(purpose)` and its transcript lines handed to `onLine(line)` as
// they happen.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

// Where the compiled rules are: $CROSSRACE_SERVER_RULES, or the page's
// build folder of this tree.
export function rulesPath() {
  return process.env.CROSSRACE_SERVER_RULES || path.join(here, "..", "..", "build-web", "server", "rules.cjs");
}

// What the chain draws each value for, by its number in the C++ enum.
export const PURPOSES = ["tumble", "first roll: yard rule (mod 10)", "first roll: face (mod 6)", "second roll"];

// Why an input was refused, by the number crossrace_roll and crossrace_choose return.
export const REFUSALS = {
  1: ["not-your-turn", "It is another colour's turn"],
  2: ["not-now", "That is not what the match is waiting for"],
  3: ["illegal-move", "That token cannot move with this roll"],
  4: ["match-over", "The match is over"],
};

let loaded = null;

export async function loadRules(file = rulesPath()) {
  if (!loaded) {
    loaded = (async () => {
      const make = createRequire(import.meta.url)(file);
      const matches = new Map();
      // The binary is handed over read: the compiled loader would fetch it.
      const module = await make({
        wasmBinary: fs.readFileSync(file.replace(/\.cjs$/, ".wasm")),
        drawFor: (handle, purpose) => matches.get(handle).drawFor(PURPOSES[purpose] ?? "unknown"),
        lineOf: (handle, line) => matches.get(handle).onLine(line),
      });
      return { module, matches };
    })();
  }
  return loaded;
}

export class RulesMatch {
  // `rules` is what loadRules() gives.
  constructor(rules, players, drawFor, onLine) {
    this.rules = rules;
    this.handle = rules.module._crossrace_new(players);
    if (this.handle < 0) throw new RangeError(`a match has 2 to 4 colours, not ${players}`);
    rules.matches.set(this.handle, { drawFor, onLine });
  }
  start() {
    this.rules.module._crossrace_start(this.handle);
  }
  // null when played, otherwise [code, text] of the refusal.
  roll(player) {
    return this.refusal(this.rules.module._crossrace_roll(this.handle, player));
  }
  choose(player, token) {
    return this.refusal(this.rules.module._crossrace_choose(this.handle, player, token));
  }
  // The token the Classic computer (or Strong, when `strong`) moves.
  computerToken(strong = false) {
    return this.rules.module._crossrace_computer_token(this.handle, strong ? 1 : 0);
  }
  // { players, current, asked: "roll"|"choose"|"over"|"wait", time, progress, places, movable }
  state() {
    const m = this.rules.module;
    return JSON.parse(m.UTF8ToString(m._crossrace_state(this.handle)));
  }
  free() {
    if (this.handle < 0) return;
    this.rules.module._crossrace_free(this.handle);
    this.rules.matches.delete(this.handle);
    this.handle = -1;
  }
  refusal(code) {
    if (code === 0) return null;
    return REFUSALS[code] ?? ["unknown", "The match could not take that"];
  }
}
