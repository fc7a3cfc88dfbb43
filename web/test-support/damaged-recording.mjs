// Recording packages with one damaged stream, every other stream sound. The package's own
// list of file sizes and digests is brought up to date, so that the import takes the package
// and the damage is met by the reads.
//
//   node web/test-support/damaged-recording.mjs IN.rcrd OUT.rcrd [ARTIFACT [FRAME]]
//       one frame of a sample stream: its second byte, which must be the complement of its
//       service byte, made equal to it
//   node web/test-support/damaged-recording.mjs IN.rcrd OUT.rcrd --large-chunk ARTIFACT
//       a sample stream's frame index claiming 64 MiB for its first chunk, the stream no
//       longer marked as checked
//   node web/test-support/damaged-recording.mjs IN.rcrd OUT.rcrd --garbled ARTIFACT
//       an event stream's first body replaced by bytes of the same length that decode to no
//       event
import crypto from "node:crypto";
import fs from "node:fs";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { crc32, zipBytes, zipEntries } from "../test/stored-zip.mjs";

// The package with `change` ({files: name -> bytes, metadata: recording.json}) applied; the
// files it replaced are listed again with their new sizes and digests.
function withChangedFiles(packageBytes, change) {
  const files = new Map(
    zipEntries(packageBytes).map((e) => [e.name, e.method === 8 ? zlib.inflateRawSync(e.data) : Buffer.from(e.data)]),
  );
  const metadata = JSON.parse(files.get("recording.json").toString("utf8"));
  const before = new Map(files);
  const result = change({ files, metadata });
  for (const [name, data] of files) {
    if (before.get(name) === data) continue;
    const listed = metadata.files.find((f) => f.path === name);
    listed.size = data.length;
    listed.sha256 = crypto.createHash("sha256").update(data).digest("hex");
  }
  files.set("recording.json", Buffer.from(JSON.stringify(metadata, null, 2)));
  const entries = [...files].map(([name, data]) => ({
    name,
    method: 8,
    crc: crc32(data),
    size: data.length,
    data: zlib.deflateRawSync(data),
  }));
  return { ...result, bytes: zipBytes(entries) };
}

// `artifactId`: the sample stream to damage (default: the package's first); `frame`: the
// frame's index in that stream (default: its middle frame).
export function withDamagedFrame(packageBytes, { artifactId, frame } = {}) {
  return withChangedFiles(packageBytes, ({ files, metadata }) => {
    const id =
      artifactId ?? metadata.artifacts.map((a) => a.manifest.artifact_id).find((name) => name.startsWith("sample-"));
    const folder = "artifacts/" + id + "/";
    const indexName = [folder + "frames/packed-index.json", folder + "frames/packed-index.json.gz"].find((n) =>
      files.has(n),
    );
    if (!indexName) throw new Error("no frame index for " + id);
    const raw = files.get(indexName);
    const index = JSON.parse((indexName.endsWith(".gz") ? zlib.gunzipSync(raw) : raw).toString("utf8"));
    const wanted = frame ?? Math.floor(index.frame_count / 2);
    const chunk = index.chunks.find(
      (c) => c.first_sample_index <= wanted && wanted < c.first_sample_index + c.frame_count,
    );
    if (!chunk) throw new Error("frame " + wanted + " is outside " + id);
    const bodyName = folder + chunk.body_file;
    const body = Buffer.from(files.get(bodyName));
    const at = (wanted - chunk.first_sample_index) * index.frame_size_bytes;
    body[at + 1] = body[at];
    files.set(bodyName, body);
    return { artifactId: id, frame: wanted, bodyFile: bodyName };
  });
}

// The sample stream's frame index claims 64 MiB for its first chunk, and the package no longer
// marks the stream as checked, so that the import keeps it and its reads meet the claim.
export function withLargeChunkClaim(packageBytes, artifactId) {
  return withChangedFiles(packageBytes, ({ files, metadata }) => {
    const indexName = "artifacts/" + artifactId + "/frames/packed-index.json";
    const index = files.get(indexName);
    if (!index) throw new Error("no plain frame index for " + artifactId);
    const text = index.toString("utf8");
    if (!/"body_len":\d+/.test(text)) throw new Error("no chunk in " + indexName);
    files.set(indexName, Buffer.from(text.replace(/"body_len":\d+/, '"body_len":67108864')));
    artifactOf(metadata, artifactId).shallow_valid = false;
    return { artifactId, indexFile: indexName };
  });
}

// The event stream's first body replaced by bytes of the same length that decode to no event.
export function withGarbledBody(packageBytes, artifactId) {
  return withChangedFiles(packageBytes, ({ files, metadata }) => {
    artifactOf(metadata, artifactId);
    const bodyName = "artifacts/" + artifactId + "/chunks/body-000000.bin";
    const body = files.get(bodyName);
    if (!body) throw new Error("no first body for " + artifactId);
    files.set(bodyName, Buffer.from(body.map((_, i) => (i * 37 + 11) & 0xff)));
    return { artifactId, bodyFile: bodyName };
  });
}

function artifactOf(metadata, artifactId) {
  const artifact = metadata.artifacts.find((a) => a.manifest.artifact_id === artifactId);
  if (!artifact) throw new Error("the package holds no " + artifactId);
  return artifact;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [input, output, ...rest] = process.argv.slice(2);
  const bytes = fs.readFileSync(input);
  let damaged;
  if (rest[0] === "--large-chunk") damaged = withLargeChunkClaim(bytes, rest[1]);
  else if (rest[0] === "--garbled") damaged = withGarbledBody(bytes, rest[1]);
  else
    damaged = withDamagedFrame(bytes, {
      artifactId: rest[0] || undefined,
      frame: rest[1] === undefined ? undefined : Number(rest[1]),
    });
  fs.writeFileSync(output, damaged.bytes);
  console.log(JSON.stringify({ ...damaged, bytes: undefined }));
}
