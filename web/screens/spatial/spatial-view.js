// Spatial view model: how one sample frame of an admitted rigid-pose view (its admission is
// spatial-descriptor.js) becomes a pose (or no pose), the axis conventions and quaternion
// arithmetic, and the session that pairs cursor reads with their answers. The library's
// module `spatialView`; Node tests load this same file.
ReplayUI.define("spatialView", function (exports, modules) {
  "use strict";

  const descriptor = modules.spatialDescriptor;
  const { spatialFrameChannelIds, spatialViewIdentity } = descriptor;

  const SPATIAL_SERVICE_FRAME_INVALID = 8;
  const SPATIAL_SERVICE_GAP_OR_OVERRUN = 16;
  const SPATIAL_POSE_NORM_MIN = 0.5;
  const SPATIAL_POSE_NORM_MAX = 1.5;
  const SPATIAL_WORLD_TO_RENDERER = Object.freeze([-0.5, 0.5, 0.5, 0.5]);
  const SPATIAL_CANONICAL_BODY_FROM_MODEL = Object.freeze([0.5, 0.5, 0.5, 0.5]);
  const SPATIAL_CAMERA_WORLD_DIRECTION = Object.freeze([1, -1, 0.7]);
  const SPATIAL_REFERENCE_HALF_SIZE = 1.25;
  const SPATIAL_REFERENCE_EDGE_BAND = 0.05;
  const SPATIAL_REFERENCE_DEFAULT_SIGNS = Object.freeze([-1, 1, -1]);

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const isText = (v) => typeof v === "string";
  // Blank: only white space. JS trimming and \s follow the Unicode White_Space set closely.
  const blank = (v) => !isText(v) || /^\s*$/u.test(v);

  // ---- arithmetic -------------------------------------------------------------------------

  function spatialQuaternionMultiply(a, b) {
    const [ax, ay, az, aw] = a;
    const [bx, by, bz, bw] = b;
    return [
      aw * bx + ax * bw + ay * bz - az * by,
      aw * by - ax * bz + ay * bw + az * bx,
      aw * bz + ax * by - ay * bx + az * bw,
      aw * bw - ax * bx - ay * by - az * bz,
    ];
  }

  const conjugate = (q) => [-q[0], -q[1], -q[2], q[3]];

  // Embedded in the Spatial document: refers to nothing outside itself.
  function spatialRotateVector(q, v) {
    const qx = q[0],
      qy = q[1],
      qz = q[2],
      qw = q[3];
    const tx = 2 * (qy * v[2] - qz * v[1]);
    const ty = 2 * (qz * v[0] - qx * v[2]);
    const tz = 2 * (qx * v[1] - qy * v[0]);
    return [
      v[0] + qw * tx + (qy * tz - qz * ty),
      v[1] + qw * ty + (qz * tx - qx * tz),
      v[2] + qw * tz + (qx * ty - qy * tx),
    ];
  }

  function spatialRendererQuaternion(q, bodyFromModel) {
    const b = bodyFromModel || SPATIAL_CANONICAL_BODY_FROM_MODEL;
    return spatialQuaternionMultiply(spatialQuaternionMultiply(SPATIAL_WORLD_TO_RENDERER, q), b);
  }

  function spatialReferenceRendererQuaternion(r) {
    return spatialQuaternionMultiply(
      spatialQuaternionMultiply(SPATIAL_WORLD_TO_RENDERER, r),
      conjugate(SPATIAL_WORLD_TO_RENDERER),
    );
  }

  function spatialCameraDirection() {
    const d = spatialRotateVector(SPATIAL_WORLD_TO_RENDERER, SPATIAL_CAMERA_WORLD_DIRECTION);
    const n = Math.hypot(d[0], d[1], d[2]);
    return [d[0] / n, d[1] / n, d[2] / n];
  }

  // Embedded: the box corners' largest distance from the origin; the model keeps its pivot.
  function spatialFitScale(min, max) {
    let best = 0;
    for (let i = 0; i < 8; i++) {
      const x = i & 1 ? max.x : min.x;
      const y = i & 2 ? max.y : min.y;
      const z = i & 4 ? max.z : min.z;
      const d = x * x + y * y + z * z;
      if (d > best || Number.isNaN(d)) best = d;
    }
    const radius = Math.sqrt(best);
    return radius > 0 && Number.isFinite(radius) ? 1 / radius : 1;
  }

  // Embedded: screen directions of the world axes for the corner indicator.
  function spatialGizmoAxes(w, c) {
    const inverse = [-c[0], -c[1], -c[2], c[3]];
    const axes = [
      ["x", [1, 0, 0]],
      ["y", [0, 1, 0]],
      ["z", [0, 0, 1]],
    ];
    return axes.map(function (entry) {
      const v = spatialRotateVector(inverse, spatialRotateVector(w, entry[1]));
      return { axis: entry[0], dx: v[0], dy: v[1], depth: v[2] };
    });
  }

  // Embedded: the three reference faces on the far side of the model from the camera.
  function spatialReferenceFaces(w, cameraPosition, previousSigns, defaultSigns, halfSize, edgeBand) {
    const inverse = [-w[0], -w[1], -w[2], w[3]];
    const camera = spatialRotateVector(inverse, cameraPosition);
    const signs = [0, 1, 2].map(function (i) {
      if (camera[i] > edgeBand) return -1;
      if (camera[i] < -edgeBand) return 1;
      return previousSigns && (previousSigns[i] === 1 || previousSigns[i] === -1) ? previousSigns[i] : defaultSigns[i];
    });
    const corner = spatialRotateVector(w, [signs[0] * halfSize, signs[1] * halfSize, signs[2] * halfSize]);
    const names = ["x", "y", "z"];
    const faces = [];
    const edges = [];
    for (let i = 0; i < 3; i++) {
      const unit = [0, 0, 0];
      unit[i] = 1;
      const n = spatialRotateVector(w, unit);
      let quaternion;
      if (n[1] < -1 + 1e-9) quaternion = [1, 0, 0, 0];
      else {
        const raw = [n[2], 0, -n[0], 1 + n[1]];
        const len = Math.hypot(raw[0], raw[1], raw[2], raw[3]);
        quaternion = [raw[0] / len, raw[1] / len, raw[2] / len, raw[3] / len];
      }
      const offset = signs[i] * halfSize;
      faces.push({ axis: names[i], quaternion: quaternion, position: [n[0] * offset, n[1] * offset, n[2] * offset] });
      edges.push({
        axis: names[i],
        from: corner.slice(),
        to: [corner[0] - 2 * offset * n[0], corner[1] - 2 * offset * n[1], corner[2] - 2 * offset * n[2]],
      });
    }
    return { signs: signs, faces: faces, edges: edges };
  }

  // Embedded: a joint's rotation is always its rest rotation turned about local +X.
  function spatialJointQuaternion(rest, degrees) {
    const s = Math.sin((degrees * Math.PI) / 360);
    const c = Math.cos((degrees * Math.PI) / 360);
    const rx = rest[0],
      ry = rest[1],
      rz = rest[2],
      rw = rest[3];
    return [rw * s + rx * c, ry * c + rz * s, rz * c - ry * s, rw * c - rx * s];
  }

  // Embedded: the in-plane phase of a flowing grid; the normal component is dropped so a
  // plane never moves through the model.
  function spatialGridPhase(shift, planeQuaternion, step) {
    const inverse = [-planeQuaternion[0], -planeQuaternion[1], -planeQuaternion[2], planeQuaternion[3]];
    const local = spatialRotateVector(inverse, shift);
    const wrap = function (value) {
      if (!Number.isFinite(value) || !(step > 0) || !Number.isFinite(step)) return 0;
      const m = value - Math.floor(value / step) * step;
      return m >= step ? 0 : m;
    };
    return [wrap(local[0]), wrap(local[2])];
  }

  // Embedded: glTF node names of the loaded scene's objects, through the loader's
  // object-to-node associations (the loader may rename the objects themselves). The walk
  // keeps its own stack, so a deep scene cannot exhaust the call stack.
  function spatialNodeObjects(names, scene, associations, nodeList) {
    const found = new Map();
    names.forEach(function (name) {
      found.set(name, []);
    });
    const stack = [scene];
    while (stack.length > 0) {
      const object = stack.pop();
      if (!object) continue;
      const link = associations && typeof associations.get === "function" ? associations.get(object) : undefined;
      if (link && Number.isInteger(link.nodes) && nodeList && nodeList[link.nodes]) {
        const nodeName = nodeList[link.nodes].name;
        if (typeof nodeName === "string" && found.has(nodeName)) found.get(nodeName).push(object);
      }
      const children = object.children || [];
      for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]);
    }
    const result = [];
    for (const name of names) {
      const objects = found.get(name);
      if (objects.length !== 1) return null;
      result.push(objects[0]);
    }
    return result;
  }

  function spatialBindJoints(names, scene, associations, nodeList) {
    const objects = spatialNodeObjects(names, scene, associations, nodeList);
    if (!objects) return null;
    return objects.map(function (node, i) {
      const q = node.quaternion;
      return { name: names[i], node: node, rest: [q.x, q.y, q.z, q.w] };
    });
  }

  function spatialVariantRoots(names, scene, associations, nodeList) {
    const roots = spatialNodeObjects(names, scene, associations, nodeList);
    if (!roots) return null;
    for (const root of roots) {
      for (let up = root.parent; up; up = up.parent) if (roots.indexOf(up) >= 0) return null;
    }
    return roots;
  }

  // Embedded: the model bytes the host sends as base64.
  function spatialBase64ToArrayBuffer(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes.buffer;
  }

  function spatialGridOffset(position, reference) {
    if (!position) return null;
    const turn = reference
      ? spatialQuaternionMultiply(SPATIAL_WORLD_TO_RENDERER, conjugate(reference))
      : SPATIAL_WORLD_TO_RENDERER;
    return spatialRotateVector(turn, position);
  }

  function spatialFormatValue(value) {
    if (!finite(value)) return String(value);
    return String(Number(value.toPrecision(6)));
  }

  function spatialFormatTimeUs(us) {
    if (!finite(us)) return "";
    return (us / 1e6).toFixed(3) + " s";
  }

  // ---- frame evaluation ---------------------------------------------------------------------

  const physical = (meta, raw) => (raw * meta.scaleNum) / meta.scaleDen;

  function quaternionFrom(channels, raws) {
    const values = [];
    for (const meta of channels) {
      if (!raws.has(meta.channelId)) return { reason: "missing_channel" };
      values.push(raws.get(meta.channelId));
    }
    if (values.every((v) => v === 0)) return { reason: "zero" };
    const q = values.map((raw, i) => physical(channels[i], raw));
    const norm = Math.hypot(q[0], q[1], q[2], q[3]);
    if (!(norm >= SPATIAL_POSE_NORM_MIN && norm <= SPATIAL_POSE_NORM_MAX)) return { reason: "norm" };
    return { quaternion: q.map((c) => c / norm) };
  }

  function physicalList(channels, raws) {
    if (!channels.every((meta) => raws.has(meta.channelId))) return null;
    return channels.map((meta) => physical(meta, raws.get(meta.channelId)));
  }

  function spatialEvaluateFrame(view, frame, sampleTimeUs) {
    if (!isObject(frame)) return null;
    const service = finite(frame.service) ? frame.service : 0;
    const unavailable = (service & (SPATIAL_SERVICE_FRAME_INVALID | SPATIAL_SERVICE_GAP_OR_OVERRUN)) !== 0;
    const raws = new Map();
    if (!unavailable) {
      for (const sample of Array.isArray(frame.samples) ? frame.samples : []) {
        if (isObject(sample) && isText(sample.channel_id) && finite(sample.raw_value))
          raws.set(sample.channel_id.trim(), sample.raw_value);
      }
    }
    const readout = view.readoutChannels.map((meta) => ({
      channelId: meta.channelId,
      name: meta.name,
      unit: meta.unit,
      value: raws.has(meta.channelId) ? spatialFormatValue(physical(meta, raws.get(meta.channelId))) : null,
    }));
    const noPose = (reason) => ({ kind: "no_pose", reason, sampleTimeUs, readout });
    if (unavailable) return noPose("frame_invalid");
    const pose = quaternionFrom(view.poseChannels, raws);
    if (!pose.quaternion) return noPose(pose.reason);
    let reference = null;
    if (view.referenceChannels) {
      const r = quaternionFrom(view.referenceChannels, raws);
      if (!r.quaternion) return noPose(r.reason);
      reference = r.quaternion;
    }
    let position = null;
    if (view.positionChannels) {
      position = physicalList(view.positionChannels, raws);
      if (!position) return noPose("missing_channel");
    }
    let jointAngles = null;
    if (view.jointBindings.length > 0) {
      jointAngles = physicalList(
        view.jointBindings.map((b) => b.channel),
        raws,
      );
      if (!jointAngles) return noPose("missing_channel");
    }
    return {
      kind: "pose",
      sampleTimeUs,
      quaternion: pose.quaternion,
      rendererQuaternion: spatialRendererQuaternion(pose.quaternion, view.model.bodyFromModel),
      referenceQuaternion: reference,
      referenceRendererQuaternion: reference ? spatialReferenceRendererQuaternion(reference) : null,
      position,
      gridOffset: spatialGridOffset(position, reference),
      jointAngles,
      readout,
    };
  }

  // ---- sources and session ------------------------------------------------------------------

  function spatialReplaySourceKey(replayId) {
    return blank(replayId) ? null : "replay:" + replayId.trim();
  }

  function spatialLiveSourceKey(sessionId) {
    return blank(sessionId) ? null : "live:" + sessionId.trim();
  }

  let spatialTokens = 0;

  class SpatialSession {
    constructor() {
      this._key = null;
      this._revision = null;
      this._view = null;
      this._identity = null;
      this._memo = null;
      this._modelStatus = "idle";
      this._modelToken = ++spatialTokens;
      this._cursorToken = ++spatialTokens;
      this._selection = null;
      this._inFlight = null;
      this._settled = null;
      this._presentation = null;
      this._held = null;
    }

    setSource(sourceKey, view, revision) {
      const present = isText(sourceKey) && sourceKey !== "" && isObject(view);
      const key = present ? sourceKey : null;
      const admitted = present ? view : null;
      const identity = admitted ? spatialViewIdentity(admitted) : null;
      const rev = finite(revision) ? revision : null;
      if (key === this._key && identity === this._identity && rev === this._revision) return false;
      const sameKey = key === this._key;
      this._key = key;
      this._view = admitted;
      this._identity = identity;
      this._revision = rev;
      this._modelToken = ++spatialTokens;
      this._cursorToken = ++spatialTokens;
      this._inFlight = null;
      this._settled = null;
      if (!sameKey) this._selection = null;
      this._presentation = null;
      this._held = null;
      if (!admitted) this._memo = null;
      this._modelStatus = this._memo && admitted && this._memo.sha256 === admitted.model.sha256 ? "ready" : "idle";
      return true;
    }

    _startRead(cursor) {
      this._cursorToken = ++spatialTokens;
      this._inFlight = { token: this._cursorToken, cursorUs: cursor };
      return {
        token: this._cursorToken,
        sourceKey: this._key,
        cursorUs: cursor,
        channelIds: spatialFrameChannelIds(this._view),
      };
    }

    requestCursorRead(cursor) {
      if (!this._view || !finite(cursor) || cursor < 0) return null;
      this._selection = Math.floor(cursor);
      if (this._inFlight) return null;
      return this._startRead(this._selection);
    }

    nextCursorRead(token) {
      if (
        token !== this._cursorToken ||
        this._inFlight ||
        this._selection === null ||
        this._selection === this._settled
      )
        return null;
      return this._startRead(this._selection);
    }

    cursorReadInFlight() {
      return this._inFlight ? { ...this._inFlight } : null;
    }

    // `failure`: the words of a read that failed (its answer none), which the presentation
    // carries so that the document says what could not be read rather than that no pose is
    // recorded at that time.
    completeCursorRead(token, replayId, answer, failure) {
      if (token !== this._cursorToken || !this._view) return null;
      const asked = this._inFlight && this._inFlight.token === token ? this._inFlight.cursorUs : this._selection;
      this._inFlight = null;
      this._settled = asked;
      if (!isObject(answer)) {
        if (this._selection !== asked) return null;
        return this.present(null, asked, isText(failure) ? failure : "");
      }
      const answerReplay = isObject(answer.replay) ? answer.replay.replay_id : undefined;
      if (answerReplay !== replayId || this._key !== spatialReplaySourceKey(replayId)) return null;
      if (this._revision !== null && answer.replay_revision !== this._revision) return null;
      if (answer.cursor_us !== asked) return null;
      const evaluation =
        answer.coverage === "in_segment" && isObject(answer.frame)
          ? spatialEvaluateFrame(this._view, answer.frame, answer.frame_display_time_us)
          : null;
      return this.present(evaluation, answer.cursor_us);
    }

    // The shown pose and its readout always come from one frame: a frame without pose shows
    // the held pose as stale, with that pose's own time and values. A read that failed
    // (`failure`, its words or "") is said as such; its held pose stays, stale.
    present(evaluation, cursor, failure) {
      if (evaluation && evaluation.kind === "pose") this._held = evaluation;
      const shown = evaluation && evaluation.kind === "pose" ? evaluation : this._held;
      const status = evaluation && evaluation.kind === "pose" ? "current" : shown ? "stale" : "none";
      const timeUs = shown ? shown.sampleTimeUs : evaluation ? evaluation.sampleTimeUs : null;
      const readout = shown ? shown.readout : evaluation ? evaluation.readout : [];
      this._presentation = {
        sourceKey: this._key,
        status,
        rendererQuaternion: shown ? shown.rendererQuaternion : null,
        quaternion: shown ? shown.quaternion : null,
        referenceRendererQuaternion: shown ? shown.referenceRendererQuaternion : null,
        position: shown ? shown.position : null,
        gridOffset: shown ? shown.gridOffset : null,
        jointAngles: shown ? shown.jointAngles : null,
        sampleTime: spatialFormatTimeUs(timeUs),
        readout,
        cursorUs: finite(cursor) ? cursor : null,
        cursor: spatialFormatTimeUs(cursor),
        failure: isText(failure) ? failure : null,
      };
      return this._presentation;
    }

    presentation() {
      return this._presentation;
    }
    sourceKey() {
      return this._key;
    }
    sourceRevision() {
      return this._revision;
    }
    view() {
      return this._view;
    }
    modelStatus() {
      return this._modelStatus;
    }
    cursorUs() {
      return this._selection;
    }
    memoSha256() {
      return this._memo ? this._memo.sha256 : null;
    }
  }

  Object.assign(exports, {
    SPATIAL_VIEW_KIND: descriptor.SPATIAL_VIEW_KIND,
    SPATIAL_POSE_REPRESENTATION: descriptor.SPATIAL_POSE_REPRESENTATION,
    SPATIAL_BODY_FRAME: descriptor.SPATIAL_BODY_FRAME,
    SPATIAL_MODEL_FORMAT: descriptor.SPATIAL_MODEL_FORMAT,
    SPATIAL_MODEL_MAX_BYTES: descriptor.SPATIAL_MODEL_MAX_BYTES,
    SPATIAL_SERVICE_FRAME_INVALID,
    SPATIAL_SERVICE_GAP_OR_OVERRUN,
    SPATIAL_POSE_NORM_MIN,
    SPATIAL_POSE_NORM_MAX,
    SPATIAL_WORLD_TO_RENDERER,
    SPATIAL_CANONICAL_BODY_FROM_MODEL,
    SPATIAL_CAMERA_WORLD_DIRECTION,
    SPATIAL_REFERENCE_HALF_SIZE,
    SPATIAL_REFERENCE_EDGE_BAND,
    SPATIAL_REFERENCE_DEFAULT_SIGNS,
    SPATIAL_VARIANTS_MIN: descriptor.SPATIAL_VARIANTS_MIN,
    SPATIAL_VARIANTS_MAX: descriptor.SPATIAL_VARIANTS_MAX,
    SPATIAL_VARIANT_LABEL_MAX_BYTES: descriptor.SPATIAL_VARIANT_LABEL_MAX_BYTES,
    SPATIAL_JOINTS_MAX: descriptor.SPATIAL_JOINTS_MAX,
    SPATIAL_JOINT_NODE_NAME_MAX_BYTES: descriptor.SPATIAL_JOINT_NODE_NAME_MAX_BYTES,
    spatialViewFromDescriptor: descriptor.spatialViewFromDescriptor,
    spatialFrameChannelIds: descriptor.spatialFrameChannelIds,
    spatialViewIdentity: descriptor.spatialViewIdentity,
    spatialEvaluateFrame,
    spatialFormatValue,
    spatialFormatTimeUs,
    spatialQuaternionMultiply,
    spatialRotateVector,
    spatialRendererQuaternion,
    spatialReferenceRendererQuaternion,
    spatialCameraDirection,
    spatialFitScale,
    spatialGizmoAxes,
    spatialReferenceFaces,
    spatialNodeObjects,
    spatialBindJoints,
    spatialVariantRoots,
    spatialJointQuaternion,
    spatialGridOffset,
    spatialGridPhase,
    spatialBase64ToArrayBuffer,
    spatialReplaySourceKey,
    spatialLiveSourceKey,
    SpatialSession,
  });
});
