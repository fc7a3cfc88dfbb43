// Views of stream archives, a part of the host controller (viewer.js): the answer of "open"
// maps entry paths to parsed JSON (JSON entries) or base64 text (every other entry); the
// views below read the artifacts' entries themselves. The host page's module `archiveViews`.
ReplayUI.define("archiveViews", function (exports, modules) {
  "use strict";

  const services = modules.hostServices;
  const spatial = modules.spatialView;
  const spatialPanel = modules.spatialPanel;
  const rasterPanel = modules.rasterPanel;

  const ARCHIVE_TEXTS = {
    loading: "Loading model…",
    noPose: "No pose for this frame",
    modelUnavailable: "Model unavailable",
    webglUnavailable: "WebGL unavailable",
    quaternion: "Quaternion",
    cursor: "Recording time",
    sampleTime: "Frame time",
    noFrame: "No frame",
    unavailable: "Decoder unavailable",
    availableFrom: "First frame at {time}",
  };

  async function archiveViews(entries) {
    const choices = [];
    const metadata = entries["recording.json"];
    const artifacts = metadata && Array.isArray(metadata.artifacts) ? metadata.artifacts : [];
    for (const key of Object.keys(entries)) {
      if (key !== "descriptor.json" && !key.endsWith("/descriptor.json")) continue;
      const prefix = key.slice(0, key.length - "descriptor.json".length);
      const descriptor = entries[key];
      const artifact = artifacts.find((a) => a && a.manifest && "artifacts/" + a.manifest.artifact_id + "/" === prefix);
      const origin =
        artifact && typeof artifact.manifest.display_time_origin_us === "number"
          ? artifact.manifest.display_time_origin_us
          : 0;
      const spatialView = spatial.spatialViewFromDescriptor(descriptor);
      if (spatialView && typeof entries[prefix + "model.glb"] === "string") {
        choices.push({
          label: spatialView.model.displayName,
          load: () => spatialParts(entries, prefix, descriptor, spatialView),
        });
      }
      for (const view of Array.isArray(descriptor && descriptor.views) ? descriptor.views : []) {
        if (!view || view.kind !== "timed_raster") continue;
        choices.push({
          label: typeof view.display_name === "string" && view.display_name ? view.display_name : String(view.view_id),
          load: () => rasterParts(entries, prefix, descriptor, view, origin),
        });
      }
    }
    return choices;
  }

  const SPATIAL_SAMPLE_WIDTHS = { i16: 2, u16: 2, i32: 4, f32: 4 };

  function spatialFrameLayout(descriptor) {
    const version = descriptor && descriptor.format_version;
    if (!descriptor || descriptor.format_id !== "sample-stream" || (version !== 1 && version !== 2)) {
      throw new Error("Unsupported Spatial sample stream version.");
    }
    let offset = 2;
    const channels = [];
    for (const channel of Array.isArray(descriptor.channels) ? descriptor.channels : []) {
      const width = SPATIAL_SAMPLE_WIDTHS[channel.sample_type];
      if (!width || (version === 1 && width === 4))
        throw new Error("Unsupported Spatial sample type: " + channel.sample_type);
      channels.push({ channelId: channel.id, type: channel.sample_type, offset });
      offset += width;
    }
    if (offset !== descriptor.frame_size_bytes) throw new Error("Spatial frame size does not match the channels.");
    return { frameSize: offset, channels };
  }

  function readSample(view, type, offset) {
    if (type === "i16") return view.getInt16(offset, true);
    if (type === "u16") return view.getUint16(offset, true);
    if (type === "i32") return view.getInt32(offset, true);
    return view.getFloat32(offset, true);
  }

  function roundHalfUp(value) {
    return Math.floor(value + 0.5);
  }

  // The frames of a Spatial archive artifact: layout, index, period and the decoded bodies.
  function spatialFrames(entries, prefix, descriptor) {
    const layout = spatialFrameLayout(descriptor);
    const index = entries[prefix + "frames/packed-index.json"] ?? entries[prefix + "frames/packed-index.json.gz"];
    const segments = index && Array.isArray(index.segments) ? index.segments : [];
    if (segments.length !== 1 || segments[0].window_samples != null) {
      throw new Error("This viewer does not yet support this timeline format.");
    }
    const rate = descriptor.timebase && descriptor.timebase.samples_per_second;
    const periodUs = (1000000 * rate.denominator) / rate.numerator;
    const chunks = (Array.isArray(index.chunks) ? index.chunks : []).map((chunk) => {
      if (chunk.codec !== "none") throw new Error("Unsupported frame compression.");
      const body = entries[prefix + chunk.body_file];
      const bytes = typeof body === "string" ? services.unpack64(body) : null;
      if (!bytes || bytes.length !== chunk.frame_count * layout.frameSize) throw new Error("Incomplete frame block.");
      return { first: chunk.first_sample_index, count: chunk.frame_count, bytes };
    });
    const startUs = segments[0].absolute_start_time_us;
    const endUs = startUs + roundHalfUp(Math.max(0, index.frame_count - 1) * periodUs);
    return { layout, chunks, periodUs, startUs, endUs, first: chunks.length > 0 ? chunks[0].first : 0 };
  }

  // The frame at a cursor. Frame times are rounded half up, so the frame number is taken with
  // the same half-microsecond allowance: a cursor at a frame's shown time picks that frame.
  function spatialFrameAt(frames, cursorUs) {
    const n = frames.first + Math.floor((cursorUs - frames.startUs + 0.5) / frames.periodUs);
    const chunk = frames.chunks.find((c) => c.first <= n && n < c.first + c.count);
    if (!chunk) throw new Error("Frame outside the recording range.");
    const offset = (n - chunk.first) * frames.layout.frameSize;
    const view = new DataView(chunk.bytes.buffer, chunk.bytes.byteOffset + offset, frames.layout.frameSize);
    const service = view.getUint8(0);
    if (view.getUint8(1) !== (255 ^ service)) throw new Error("Corrupt frame.");
    const samples = frames.layout.channels.map((channel) => {
      const raw = readSample(view, channel.type, channel.offset);
      return { channel_id: channel.channelId, raw_value: Number.isFinite(raw) ? raw : null };
    });
    return {
      frame: { service, samples },
      frameTimeUs: frames.startUs + roundHalfUp((n - frames.first) * frames.periodUs),
    };
  }

  async function spatialParts(entries, prefix, descriptor, view) {
    const modelText = entries[prefix + "model.glb"];
    const model = services.unpack64(modelText);
    if (model.length !== view.model.byteLen || (await services.sha256Hex(model)) !== view.model.sha256) {
      throw new Error("The model does not match the recording descriptor.");
    }
    const frames = spatialFrames(entries, prefix, descriptor);
    const origin = location.origin;
    const html = spatialPanel.renderSpatialPaneHtml(
      {
        sourceKey: "spatial",
        mode: "replay",
        modelSha256: view.model.sha256,
        modelName: view.model.displayName,
        readoutChannels: view.readoutChannels,
        joints: view.jointBindings.map((binding) => binding.nodeName),
        variants: view.variants,
        movingReference: Boolean(view.referenceChannels),
        position: Boolean(view.positionChannels),
        cursor: { startUs: frames.startUs, endUs: frames.endUs, initialUs: frames.startUs },
        rendererUris: {
          three: origin + "/three/build/three.module.js",
          gltfLoader: origin + "/three/examples/jsm/loaders/GLTFLoader.js",
          orbitControls: origin + "/three/examples/jsm/controls/OrbitControls.js",
        },
      },
      ARCHIVE_TEXTS,
      { screenHeightPx: 440 },
    );
    const sendPose = (cursorUs) => {
      const { frame, frameTimeUs } = spatialFrameAt(frames, cursorUs);
      const evaluation = spatial.spatialEvaluateFrame(view, frame, frameTimeUs);
      services.send({
        command: "plorimethSpatialPose",
        presentation: {
          ...evaluation,
          sourceKey: "spatial",
          status: evaluation && evaluation.kind === "pose" ? "current" : "none",
          sampleTime: spatial.spatialFormatTimeUs(frameTimeUs),
        },
      });
    };
    const handle = (action, payload) => {
      if (action === "spatialReady") {
        services.send({
          command: "plorimethSpatialModel",
          sourceKey: "spatial",
          sha256: view.model.sha256,
          status: "ready",
          bytesBase64: modelText,
        });
        sendPose(frames.startUs);
      } else if (action === "spatialCursor") {
        sendPose(payload && payload.cursor_us);
      }
    };
    return { html, handle };
  }

  // One unsigned base-128 integer: low 7 bits first, at most 8 bytes, a safe integer.
  function readVarint(bytes, at, end) {
    let value = 0;
    let scale = 1;
    for (let i = 0; i < 8; i++) {
      if (at + i >= end) break;
      const byte = bytes[at + i];
      value += (byte & 0x7f) * scale;
      scale *= 128;
      if ((byte & 0x80) === 0) {
        if (!Number.isSafeInteger(value)) break;
        return { value, next: at + i + 1 };
      }
    }
    throw new Error("Corrupt video packet field.");
  }

  function rasterFrames(entries, prefix, view) {
    const index = entries[prefix + "chunks/packed-index.json.gz"] ?? entries[prefix + "chunks/packed-index.json"];
    if (!index || !Array.isArray(index.chunks)) throw new Error("This track has no video index.");
    const frames = index.chunks.filter((chunk) => chunk && chunk.raster && chunk.raster.view_id === view.view_id);
    if (frames.length === 0) throw new Error("This track contains no video frames.");
    return frames;
  }

  // The packet of one raster chunk, checked against its index entry.
  function rasterPacket(chunk, body, descriptor, view) {
    if (chunk.codec !== "none") throw new Error("Unsupported video track compression.");
    const start = chunk.body_offset;
    const end = chunk.body_offset + chunk.body_len;
    if (!(start >= 0 && end <= body.length && start <= end) || !chunk.metadata || chunk.metadata.record_count !== 1) {
      throw new Error("Unsupported video block.");
    }
    const raster = chunk.raster;
    const delta = readVarint(body, start, end);
    const kind = readVarint(body, delta.next, end);
    const presence = readVarint(body, kind.next, end);
    const length = readVarint(body, presence.next, end);
    const kinds = Array.isArray(descriptor.event_kinds) ? descriptor.event_kinds : [];
    const wantedKind = raster.key ? view.key_event_kind_id : view.delta_event_kind_id;
    const kindMatches = kinds.some((k) => k && k.index === kind.value && k.id === wantedKind);
    const payloadEnd = length.next + length.value;
    if (
      presence.value !== 4 ||
      !kindMatches ||
      chunk.metadata.base_timestamp + delta.value !== raster.timestamp_us ||
      length.value !== raster.payload_bytes ||
      payloadEnd > end
    ) {
      throw new Error("The video packet does not match the index.");
    }
    let sequence;
    try {
      sequence = readVarint(body, payloadEnd, end);
    } catch (_) {
      throw new Error("Invalid video packet sequence number.");
    }
    if (sequence.value !== raster.sequence || sequence.next !== end)
      throw new Error("Invalid video packet sequence number.");
    return {
      key: Boolean(raster.key),
      sequence: raster.sequence,
      timestampUs: raster.timestamp_us,
      data: services.pack64(body.subarray(length.next, payloadEnd)),
    };
  }

  // The frames to decode for a cursor: from the target's key frame to the target.
  function rasterPageFrames(frames, cursorUs, originUs) {
    let target = -1;
    for (let i = 0; i < frames.length; i++) if (frames[i].raster.timestamp_us <= cursorUs + originUs) target = i;
    if (target < 0) target = 0;
    const dependency = frames[target].raster.dependency_start_sequence;
    let key = -1;
    for (let i = 0; i <= target; i++) if (frames[i].raster.sequence === dependency) key = i;
    if (key < 0 || !frames[key].raster.key) throw new Error("Missing video keyframe.");
    return frames.slice(key, target + 1);
  }

  function rasterParts(entries, prefix, descriptor, view, originUs) {
    const frames = rasterFrames(entries, prefix, view);
    const bodies = new Map();
    const bodyOf = (file) => {
      if (!bodies.has(file)) {
        const text = entries[prefix + file];
        if (typeof text !== "string") throw new Error("Unsupported video block.");
        bodies.set(file, services.unpack64(text));
      }
      return bodies.get(file);
    };
    const firstUs = frames[0].raster.timestamp_us - originUs;
    const lastUs = frames[frames.length - 1].raster.timestamp_us - originUs;
    const parts = rasterPanel.renderRasterPaneParts(
      {
        sourceKey: "raster",
        mode: "replay",
        declared: true,
        config: {
          viewId: view.view_id,
          displayName: view.display_name,
          codec: view.codec,
          codedWidth: view.coded_width,
          codedHeight: view.coded_height,
        },
        cursor: { startUs: firstUs, endUs: lastUs, initialUs: firstUs },
      },
      {
        unavailable: ARCHIVE_TEXTS.unavailable,
        noFrame: ARCHIVE_TEXTS.noFrame,
        availableFrom: ARCHIVE_TEXTS.availableFrom,
        cursor: ARCHIVE_TEXTS.cursor,
      },
    );
    const handle = (action, payload) => {
      if (action === "rasterDecoderRestart") throw new Error("WebView2 could not decode the video packet.");
      if (action !== "rasterReady" && action !== "rasterCursor") return;
      const p = payload || {};
      const seek = Number.isInteger(p.seek) ? p.seek : 0;
      const cursorUs = typeof p.cursor_us === "number" ? p.cursor_us : firstUs;
      const page = rasterPageFrames(frames, cursorUs, originUs);
      services.send({
        command: "plorimethRasterPage",
        sourceKey: "raster",
        generation: seek + 1,
        seek,
        reset: true,
        final: true,
        targetSourceTimestampUs: page[page.length - 1].raster.timestamp_us,
        packets: page.map((chunk) => rasterPacket(chunk, bodyOf(chunk.body_file), descriptor, view)),
      });
    };
    return { html: parts.screen + parts.cursorSlot + parts.scripts, handle };
  }

  Object.assign(exports, {
    archiveViews,
    spatialFrameLayout,
    spatialFrames,
    spatialFrameAt,
    spatialParts,
    readVarint,
    rasterPacket,
    rasterPageFrames,
  });
});
