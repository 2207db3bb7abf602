// The rules for Node through their C interface.
import assert from "node:assert/strict";
import { test } from "node:test";
import { FairDice } from "../src/fair_dice.js";
import { loadRules, RulesMatch } from "../src/rules.js";

// The room's own dice on a fixed seed.
function seeded(seed) {
  const dice = new FairDice(Buffer.alloc(32, seed));
  return () => dice.next().value;
}

test("a match is played to its end by Classic, and Strong weighs some choices otherwise", async () => {
  const rules = await loadRules();
  const lines = [];
  const m = new RulesMatch(rules, 4, seeded(7), (l) => lines.push(l));
  m.start();
  let differ = 0;
  let choices = 0;
  for (let guard = 0; guard < 10000 && m.state().asked !== "over"; ++guard) {
    const s = m.state();
    if (s.asked === "roll") {
      assert.equal(m.roll(s.current), null);
      continue;
    }
    assert.equal(s.asked, "choose");
    const classic = m.computerToken(false);
    const strong = m.computerToken(true);
    assert.ok(s.movable.includes(classic) && s.movable.includes(strong));
    if (classic !== strong) ++differ;
    ++choices;
    assert.equal(m.choose(s.current, classic), null);
  }
  assert.equal(m.state().asked, "over");
  assert.ok(choices > 50);
  assert.ok(differ > 0, "Strong never chose otherwise than Classic");
  assert.ok(lines.some((l) => l.includes('"type":"finish"')));
  m.free();
});

test("a refused input changes nothing", async () => {
  const rules = await loadRules();
  const m = new RulesMatch(rules, 2, seeded(1), () => {});
  m.start();
  const before = m.state();
  assert.deepEqual(m.roll(3), ["not-your-turn", "It is another colour's turn"]);
  assert.deepEqual(m.choose(1, 1)[0], "not-now");
  assert.deepEqual(m.state(), before);
  assert.throws(() => new RulesMatch(rules, 5, seeded(1), () => {}), /2 to 4 colours/);
  m.free();
});
