// The check every page makes of a room's dice when the match ends, with
// WebCrypto alone (the page's own, or Node's): the revealed seed must hash
// to the commitment published at the start, and every value the page was
// sent must be the one the seed gives at its place (see fair_dice.js).
// This proves the server fixed all the dice before the first roll and
// could not change them as it went; it does not prove the seed was drawn at
// random, nor that the server did not pick a seed it liked before it
// committed.

const subtle = globalThis.crypto.subtle;

function hexBytes(hex) {
  if (typeof hex !== "string" || !/^([0-9a-f]{2})+$/.test(hex)) return null;
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.slice(2 * i, 2 * i + 2), 16);
  return bytes;
}

function hexOf(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

function counterBytes(n) {
  const bytes = new Uint8Array(8);
  new DataView(bytes.buffer).setBigUint64(0, BigInt(n));
  return bytes;
}

// { fair, checked, problems }: `values` are the { index, value } the page
// was sent, in the order it was sent them. Every problem is named; none is
// left out.
export async function checkDice({ commitment, seed, values }) {
  const problems = [];
  const seedBytes = hexBytes(seed);
  if (!seedBytes) {
    problems.push("the revealed seed is not a seed");
    return { fair: false, checked: 0, problems };
  }
  const hashed = hexOf(await subtle.digest("SHA-256", seedBytes));
  if (hashed !== commitment) problems.push("the revealed seed does not match the commitment made at the start");
  const key = await subtle.importKey("raw", seedBytes, { name: "HMAC", hash: "SHA-256" }, false, ["sign"]);
  let checked = 0;
  for (let i = 0; i < values.length; ++i) {
    const { index, value } = values[i];
    if (index !== i) {
      problems.push(`value ${i + 1} came with the place ${index}: a value is missing or repeated`);
      continue;
    }
    const mac = await subtle.sign("HMAC", key, counterBytes(index));
    const expected = new DataView(mac).getUint32(0);
    if (expected !== value) problems.push(`value ${i + 1} was ${value}, but the seed gives ${expected}`);
    ++checked;
  }
  return { fair: problems.length === 0, checked, problems };
}

// The sentence a page shows for a check.
export function diceVerdict(result) {
  if (result.fair) return `Fair dice: all ${result.checked} values match the seed committed at the start.`;
  return `Dice NOT fair: ${result.problems[0]}${result.problems.length > 1 ? ` (and ${result.problems.length - 1} more)` : ""}.`;
}
