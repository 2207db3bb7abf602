// The room's dice: a secret seed from the system's cryptographic source,
// published first as its SHA-256 (the commitment) and revealed when the
// match ends. Value n of the match (n = 0, 1, 2, ... in the order the rules
// draw them) is the first four bytes, read big-endian, of
// HMAC-SHA-256(key = seed, message = n as eight bytes big-endian): the
// uniform 32-bit value the rules reduce with the unsigned remainder.
// fair_check.js recomputes the same with WebCrypto.
import crypto from "node:crypto";

export const SEED_BYTES = 32;

export function counterBytes(n) {
  const bytes = Buffer.alloc(8);
  bytes.writeBigUInt64BE(BigInt(n));
  return bytes;
}

export class FairDice {
  // `seed` (a Buffer of 32 bytes) only where a stored room is taken up again.
  constructor(seed = crypto.randomBytes(SEED_BYTES)) {
    if (!Buffer.isBuffer(seed) || seed.length !== SEED_BYTES) throw new TypeError("a seed is 32 bytes");
    this.seed = seed;
    this.count = 0;
    this.commitment = crypto.createHash("sha256").update(seed).digest("hex");
  }
  // The next value: { index, value }.
  next() {
    const index = this.count++;
    const mac = crypto.createHmac("sha256", this.seed).update(counterBytes(index)).digest();
    return { index, value: mac.readUInt32BE(0) };
  }
  seedHex() {
    return this.seed.toString("hex");
  }
}
