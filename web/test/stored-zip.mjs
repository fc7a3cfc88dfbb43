// ZIP archives of stored entries, as small as a test needs, written and read
// as their entries are stored: no compressor is needed.

// CRC-32 of the ZIP format (older Node releases have no zlib.crc32).
export function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

// An entry of `bytes` (or text) stored as it is.
export function storedEntry(name, bytes) {
  const data = Buffer.from(bytes);
  return { name, method: 0, crc: crc32(data), size: data.length, data };
}

// The archive of `entries`: [{name, method, crc, data (as stored), size (uncompressed)}].
export function zipBytes(entries) {
  const parts = [];
  const central = [];
  let offset = 0;
  for (const e of entries) {
    const name = Buffer.from(e.name);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(e.method, 8);
    local.writeUInt32LE(e.crc, 14);
    local.writeUInt32LE(e.data.length, 18);
    local.writeUInt32LE(e.size, 22);
    local.writeUInt16LE(name.length, 26);
    const head = Buffer.alloc(46);
    head.writeUInt32LE(0x02014b50, 0);
    head.writeUInt16LE(20, 4);
    head.writeUInt16LE(20, 6);
    head.writeUInt16LE(e.method, 10);
    head.writeUInt32LE(e.crc, 16);
    head.writeUInt32LE(e.data.length, 20);
    head.writeUInt32LE(e.size, 24);
    head.writeUInt16LE(name.length, 28);
    head.writeUInt32LE(offset, 42);
    parts.push(local, name, e.data);
    central.push(head, name);
    offset += 30 + name.length + e.data.length;
  }
  const directory = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...parts, directory, end]);
}

// The entries of an archive's bytes as they are stored.
export function zipEntries(z) {
  const eocd = z.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = z.readUInt16LE(eocd + 10);
  let at = z.readUInt32LE(eocd + 16);
  const entries = [];
  for (let i = 0; i < count; i++) {
    const method = z.readUInt16LE(at + 10);
    const crc = z.readUInt32LE(at + 16);
    const stored = z.readUInt32LE(at + 20);
    const size = z.readUInt32LE(at + 24);
    const nameLength = z.readUInt16LE(at + 28);
    const extra = z.readUInt16LE(at + 30);
    const comment = z.readUInt16LE(at + 32);
    const local = z.readUInt32LE(at + 42);
    const name = z.toString("utf8", at + 46, at + 46 + nameLength);
    const dataAt = local + 30 + z.readUInt16LE(local + 26) + z.readUInt16LE(local + 28);
    entries.push({ name, method, crc, size, data: z.subarray(dataAt, dataAt + stored) });
    at += 46 + nameLength + extra + comment;
  }
  return entries;
}
