// A recording package with one damaged frame: the frame's second byte, which must be the
// complement of its service byte, is made equal to it, in one sample stream of the package;
// every other stream stays sound. The package's own list of file sizes and digests is brought
// up to date, so that the import takes the package and the damage is met by the reads.
//
//   node web/test-support/damaged-recording.mjs IN.rcrd OUT.rcrd [ARTIFACT_ID [FRAME]]
import crypto from "node:crypto";
import fs from "node:fs";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { crc32, zipBytes, zipEntries } from "../test/stored-zip.mjs";

// `artifactId`: the sample stream to damage (default: the package's first); `frame`: the
// frame's index in that stream (default: its middle frame).
export function withDamagedFrame(packageBytes, { artifactId, frame } = {}) {
  const files = new Map(
    zipEntries(packageBytes).map((e) => [e.name, e.method === 8 ? zlib.inflateRawSync(e.data) : Buffer.from(e.data)]),
  );
  const metadata = JSON.parse(files.get("recording.json").toString("utf8"));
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
  const listed = metadata.files.find((f) => f.path === bodyName);
  listed.size = body.length;
  listed.sha256 = crypto.createHash("sha256").update(body).digest("hex");
  files.set("recording.json", Buffer.from(JSON.stringify(metadata, null, 2)));
  const entries = [...files].map(([name, data]) => ({
    name,
    method: 8,
    crc: crc32(data),
    size: data.length,
    data: zlib.deflateRawSync(data),
  }));
  return { bytes: zipBytes(entries), artifactId: id, frame: wanted, bodyFile: bodyName };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [input, output, artifactId, frame] = process.argv.slice(2);
  const damaged = withDamagedFrame(fs.readFileSync(input), {
    artifactId: artifactId || undefined,
    frame: frame === undefined ? undefined : Number(frame),
  });
  fs.writeFileSync(output, damaged.bytes);
  console.log("frame " + damaged.frame + " of " + damaged.artifactId + " damaged in " + damaged.bodyFile);
}
