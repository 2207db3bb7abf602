import assert from "node:assert/strict";
import crypto from "node:crypto";
import { test } from "node:test";
import { FairDice } from "../src/fair_dice.js";
import { checkDice, diceVerdict } from "../src/fair_check.js";

function honest(count = 50) {
  const dice = new FairDice();
  const values = Array.from({ length: count }, () => dice.next());
  return { commitment: dice.commitment, seed: dice.seedHex(), values };
}

test("the values follow from the seed by HMAC-SHA-256 of the counter", () => {
  const seed = Buffer.alloc(32, 7);
  const dice = new FairDice(seed);
  const counter = Buffer.from([0, 0, 0, 0, 0, 0, 0, 2]);
  dice.next();
  dice.next();
  const third = crypto.createHmac("sha256", seed).update(counter).digest().readUInt32BE(0);
  assert.deepEqual(dice.next(), { index: 2, value: third });
  assert.equal(dice.commitment, crypto.createHash("sha256").update(seed).digest("hex"));
});

test("an honest match verifies", async () => {
  const result = await checkDice(honest());
  assert.deepEqual(result, { fair: true, checked: 50, problems: [] });
  assert.match(diceVerdict(result), /^Fair dice: all 50 values/);
});

const faults = [
  {
    what: "a value changed in transit",
    spoil: (m) => (m.values[17] = { index: 17, value: (m.values[17].value + 1) >>> 0 }),
    problem: /value 18 was/,
  },
  {
    what: "a seed that does not match its commitment",
    spoil: (m) => (m.seed = crypto.randomBytes(32).toString("hex")),
    problem: /does not match the commitment/,
  },
  { what: "a value left out", spoil: (m) => m.values.splice(4, 1), problem: /missing or repeated/ },
  { what: "a seed that is not one", spoil: (m) => (m.seed = "not hex"), problem: /not a seed/ },
];
for (const f of faults) {
  test(`${f.what} is reported`, async () => {
    const match = honest();
    f.spoil(match);
    const result = await checkDice(match);
    assert.equal(result.fair, false);
    assert.ok(result.problems.some((p) => f.problem.test(p)), result.problems.join("; "));
    assert.match(diceVerdict(result), /^Dice NOT fair: /);
  });
}
