// Spatial view descriptor: which rigid-pose view a sample-stream descriptor declares and
// whether the page can honour it (its pose, reference pose, position, joints, variants and
// model, each by its own rules), the channels a frame read asks for and the identity that
// tells two admitted views apart. The library's module `spatialDescriptor`; the Spatial view
// model (spatial-view.js) offers its functions as its own. Node tests load this same file.
ReplayUI.define("spatialDescriptor", function (exports) {
  "use strict";

  const SPATIAL_VIEW_KIND = "rigid_pose";
  const SPATIAL_POSE_REPRESENTATION = "quaternion_xyzw_world_from_body";
  const SPATIAL_BODY_FRAME = "x_forward_y_left_z_up";
  const SPATIAL_MODEL_FORMAT = "model/gltf-binary";
  const SPATIAL_MODEL_MAX_BYTES = 8388608;
  const SPATIAL_VARIANTS_MIN = 2;
  const SPATIAL_VARIANTS_MAX = 16;
  const SPATIAL_VARIANT_LABEL_MAX_BYTES = 80;
  const SPATIAL_JOINTS_MAX = 64;
  const SPATIAL_JOINT_NODE_NAME_MAX_BYTES = 128;

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const isText = (v) => typeof v === "string";
  // Blank: only white space. JS trimming and \s follow the Unicode White_Space set closely.
  const blank = (v) => !isText(v) || /^\s*$/u.test(v);
  const utf8Bytes = (text) => new TextEncoder().encode(text).length;
  const hasExactly = (object, keys) => {
    const own = Object.keys(object);
    return own.length === keys.length && keys.every((k) => Object.prototype.hasOwnProperty.call(object, k));
  };
  const absent = (v) => v === undefined || v === null;

  function channelMetadata(channel) {
    if (!isObject(channel) || !isText(channel.id)) return null;
    const channelId = channel.id.trim();
    if (channelId === "") return null;
    const scale = channel.scale;
    if (!isObject(scale) || !finite(scale.num) || !finite(scale.den) || scale.den === 0) return null;
    return {
      channelId,
      name: isText(channel.name) ? channel.name : channelId,
      unit: isText(channel.unit) ? channel.unit : "",
      scaleNum: scale.num,
      scaleDen: scale.den,
    };
  }

  function channelTable(descriptor) {
    const table = new Map();
    const channels = isObject(descriptor) && Array.isArray(descriptor.channels) ? descriptor.channels : [];
    for (const channel of channels) {
      const meta = channelMetadata(channel);
      if (meta && !table.has(meta.channelId)) table.set(meta.channelId, { meta, declared: channel });
    }
    return table;
  }

  // A list of `count` different texts naming known channels, as metadata records.
  function channelList(ids, count, table) {
    if (!Array.isArray(ids) || ids.length !== count) return null;
    const seen = new Set();
    const out = [];
    for (const id of ids) {
      if (!isText(id)) return null;
      const key = id.trim();
      if (seen.has(key) || !table.has(key)) return null;
      seen.add(key);
      out.push(table.get(key));
    }
    return out;
  }

  // Position and joint channels: i16 continuous values in a fixed unit.
  function typedChannel(entry, unit) {
    const c = entry.declared;
    return (
      c.unit === unit &&
      c.sample_type === "i16" &&
      (absent(c.kind) || c.kind === "continuous") &&
      entry.meta.scaleNum !== 0
    );
  }

  function poseDecl(pose, table) {
    if (
      !isObject(pose) ||
      pose.representation !== SPATIAL_POSE_REPRESENTATION ||
      pose.body_frame !== SPATIAL_BODY_FRAME
    )
      return null;
    const list = channelList(pose.channel_ids, 4, table);
    return list ? list.map((e) => e.meta) : null;
  }

  function positionDecl(position, table) {
    if (!isObject(position) || !hasExactly(position, ["channel_ids"])) return null;
    const list = channelList(position.channel_ids, 3, table);
    if (!list || !list.every((e) => typedChannel(e, "m"))) return null;
    return list.map((e) => e.meta);
  }

  function jointsDecl(joints, table) {
    if (!Array.isArray(joints) || joints.length > SPATIAL_JOINTS_MAX) return null;
    const names = new Set();
    const out = [];
    for (const joint of joints) {
      if (!isObject(joint) || !hasExactly(joint, ["node_name", "channel_id"])) return null;
      if (!isText(joint.node_name) || !isText(joint.channel_id) || blank(joint.node_name)) return null;
      const nodeName = joint.node_name.trim();
      if (utf8Bytes(nodeName) > SPATIAL_JOINT_NODE_NAME_MAX_BYTES || names.has(nodeName)) return null;
      names.add(nodeName);
      const entry = table.get(joint.channel_id.trim());
      if (!entry || !typedChannel(entry, "deg")) return null;
      out.push({ nodeName, channel: entry.meta });
    }
    return out;
  }

  function variantsDecl(variants) {
    if (!isObject(variants) || !hasExactly(variants, ["default_variant_id", "options"])) return null;
    if (blank(variants.default_variant_id) || !Array.isArray(variants.options)) return null;
    const options = variants.options;
    if (options.length < SPATIAL_VARIANTS_MIN || options.length > SPATIAL_VARIANTS_MAX) return null;
    const ids = new Set();
    const labels = new Set();
    const nodes = new Set();
    const out = [];
    for (const option of options) {
      if (!isObject(option) || !hasExactly(option, ["variant_id", "display_name", "node_name"])) return null;
      if (blank(option.variant_id) || blank(option.display_name) || blank(option.node_name)) return null;
      const id = option.variant_id.trim();
      const displayName = option.display_name.trim();
      const nodeName = option.node_name.trim();
      if (
        utf8Bytes(displayName) > SPATIAL_VARIANT_LABEL_MAX_BYTES ||
        utf8Bytes(nodeName) > SPATIAL_JOINT_NODE_NAME_MAX_BYTES
      )
        return null;
      if (ids.has(id) || labels.has(displayName) || nodes.has(nodeName)) return null;
      ids.add(id);
      labels.add(displayName);
      nodes.add(nodeName);
      out.push({ id, displayName, nodeName });
    }
    const defaultId = variants.default_variant_id.trim();
    return ids.has(defaultId) ? { defaultId, options: out } : null;
  }

  function modelDecl(model) {
    if (!isObject(model) || blank(model.model_id) || model.format !== SPATIAL_MODEL_FORMAT) return null;
    if (!isText(model.sha256)) return null;
    const sha256 = model.sha256.trim().toLowerCase();
    if (!/^[0-9a-f]{64}$/.test(sha256)) return null;
    if (!Number.isInteger(model.byte_len) || model.byte_len < 1 || model.byte_len > SPATIAL_MODEL_MAX_BYTES)
      return null;
    let bodyFromModel = null;
    if (!absent(model.body_from_model)) {
      const q = model.body_from_model;
      if (!Array.isArray(q) || q.length !== 4 || !q.every(finite)) return null;
      const squared = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
      if (Math.abs(squared - 1) > 0.0001) return null;
      const n = Math.sqrt(squared);
      bodyFromModel = q.map((c) => c / n);
    }
    const modelId = model.model_id.trim();
    return {
      modelId,
      displayName: isText(model.display_name) ? model.display_name : modelId,
      format: model.format,
      byteLen: model.byte_len,
      sha256,
      bodyFromModel,
    };
  }

  // One view entry, or null when any declared part breaks a rule: a malformed part never
  // degrades to a simpler view.
  function admitView(entry, table) {
    if (!isObject(entry) || blank(entry.view_id) || entry.kind !== SPATIAL_VIEW_KIND) return null;
    if (!isObject(entry.pose) || !isObject(entry.model)) return null;
    const poseChannels = poseDecl(entry.pose, table);
    if (!poseChannels) return null;
    let referenceChannels = null;
    if (!absent(entry.reference_pose)) {
      referenceChannels = poseDecl(entry.reference_pose, table);
      if (!referenceChannels) return null;
    }
    let positionChannels = null;
    if (!absent(entry.position)) {
      positionChannels = positionDecl(entry.position, table);
      if (!positionChannels) return null;
    }
    let jointBindings = [];
    if (!absent(entry.joints)) {
      jointBindings = jointsDecl(entry.joints, table);
      if (!jointBindings) return null;
    }
    let variants = null;
    if (!absent(entry.variants)) {
      variants = variantsDecl(entry.variants);
      if (!variants) return null;
    }
    const model = modelDecl(entry.model);
    if (!model) return null;
    const readoutChannels = [];
    const listed = new Set();
    const addReadout = (meta) => {
      if (listed.has(meta.channelId)) return;
      listed.add(meta.channelId);
      readoutChannels.push(meta);
    };
    for (const id of Array.isArray(entry.readout_channel_ids) ? entry.readout_channel_ids : []) {
      const known = isText(id) && table.get(id.trim());
      if (known) addReadout(known.meta);
    }
    for (const meta of positionChannels || []) addReadout(meta);
    return {
      viewId: entry.view_id.trim(),
      poseChannels,
      referenceChannels,
      positionChannels,
      jointBindings,
      variants,
      readoutChannels,
      model,
    };
  }

  function spatialViewFromDescriptor(descriptor) {
    if (!isObject(descriptor) || !Array.isArray(descriptor.views)) return null;
    const table = channelTable(descriptor);
    for (const entry of descriptor.views) {
      const view = admitView(entry, table);
      if (view) return view;
    }
    return null;
  }

  function spatialFrameChannelIds(view) {
    const ids = [];
    const add = (meta) => {
      if (!ids.includes(meta.channelId)) ids.push(meta.channelId);
    };
    view.poseChannels.forEach(add);
    (view.referenceChannels || []).forEach(add);
    (view.positionChannels || []).forEach(add);
    view.jointBindings.forEach((b) => add(b.channel));
    view.readoutChannels.forEach(add);
    return ids;
  }

  function spatialViewIdentity(view) {
    const ids = (list) => list.map((c) => c.channelId).join(",");
    const parts = [
      view.viewId,
      view.model.sha256,
      view.model.displayName,
      view.model.bodyFromModel ? view.model.bodyFromModel.join(",") : "",
      ids(view.poseChannels),
      view.readoutChannels.map((c) => [c.channelId, c.name, c.unit].join(":")).join(","),
      view.referenceChannels ? "ref:" + ids(view.referenceChannels) : "fixed",
    ];
    if (view.positionChannels) parts.push("pos:" + ids(view.positionChannels));
    if (view.jointBindings.length > 0)
      parts.push("joints:" + JSON.stringify(view.jointBindings.map((b) => [b.nodeName, b.channel.channelId])));
    if (view.variants) parts.push("variants:" + JSON.stringify(view.variants));
    return parts.join("|");
  }

  Object.assign(exports, {
    SPATIAL_VIEW_KIND,
    SPATIAL_POSE_REPRESENTATION,
    SPATIAL_BODY_FRAME,
    SPATIAL_MODEL_FORMAT,
    SPATIAL_MODEL_MAX_BYTES,
    SPATIAL_VARIANTS_MIN,
    SPATIAL_VARIANTS_MAX,
    SPATIAL_VARIANT_LABEL_MAX_BYTES,
    SPATIAL_JOINTS_MAX,
    SPATIAL_JOINT_NODE_NAME_MAX_BYTES,
    spatialViewFromDescriptor,
    spatialFrameChannelIds,
    spatialViewIdentity,
  });
});
