// A small CBOR writer for scene fixtures: lists, texts, byte strings, integers, doubles, single
// floats (F32) and hand-made bytes (raw), so that tests can build hostile documents too.

export class Raw {
  constructor(bytes) {
    this.bytes = bytes;
  }
}
export class F32 {
  constructor(value) {
    this.value = value;
  }
}
export const raw = (...bytes) => new Raw(bytes);

function head(major, n) {
  if (n < 24) return [(major << 5) | n];
  if (n < 256) return [(major << 5) | 24, n];
  if (n < 65536) return [(major << 5) | 25, n >> 8, n & 255];
  if (n < 4294967296) return [(major << 5) | 26, (n >>> 24) & 255, (n >> 16) & 255, (n >> 8) & 255, n & 255];
  const high = Math.floor(n / 4294967296);
  return [(major << 5) | 27, ...be32(high), ...be32(n % 4294967296)];
}
const be32 = (n) => [(n >>> 24) & 255, (n >> 16) & 255, (n >> 8) & 255, n & 255];

export function enc(v) {
  if (v instanceof Raw) return v.bytes;
  if (v instanceof F32) {
    const b = new Uint8Array(5);
    b[0] = 0xfa;
    new DataView(b.buffer).setFloat32(1, v.value);
    return [...b];
  }
  if (Array.isArray(v)) return head(4, v.length).concat(...v.map(enc));
  if (v instanceof Uint8Array) return head(2, v.length).concat([...v]);
  if (typeof v === "string") {
    const b = new TextEncoder().encode(v);
    return head(3, b.length).concat([...b]);
  }
  if (Number.isSafeInteger(v)) return v >= 0 ? head(0, v) : head(1, -1 - v);
  const b = new Uint8Array(9);
  b[0] = 0xfb;
  new DataView(b.buffer).setFloat64(1, v);
  return [...b];
}
export const bytesOf = (v) => new Uint8Array(enc(v));
export const b64 = (v) => Buffer.from(bytesOf(v)).toString("base64");
