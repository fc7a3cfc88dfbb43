// Spatial pane document: the HTML of a Spatial display and the module script that draws it
// with three.js inside a frame document (camera, reference grids, corner axis indicator,
// status line, replay slider, readout cells, and the screen bar's reset, grid and variant
// controls). three.js is loaded through an import map from the application's own origin.
// A classic script run after spatial-view.js; it fills the registry member `spatialPanel`
// and the library's copy. Node tests load this same file.
(function (registry, modules) {
  "use strict";

  const SPATIAL_GIZMO_CENTER = 32;
  const SPATIAL_GIZMO_LENGTH = 20;
  const SPATIAL_AXIS_COLORS = Object.freeze({ x: "#e5534b", y: "#57ab5a", z: "#539bf5" });
  const SPATIAL_FLOW_GRID = Object.freeze({
    color: [0.533, 0.533, 0.533],
    floor: { height: -0.55, limit: 2.2, fade: 1.1, step: 0.25, opacity: 0.26, majorEvery: 4, majorOpacity: 0.5 },
    faces: { fade: 0.15, step: 0.5, floorOpacity: 0.5, wallOpacity: 0.25 },
  });
  const SPATIAL_MODULE_START_TIMEOUT_MS = 5000;
  const SPATIAL_SCREEN_MIN_HEIGHT_PX = 120;
  const SPATIAL_SCREEN_MAX_HEIGHT_PX = 520;
  const SPATIAL_SCREEN_WINDOW_MAX_HEIGHT_PX = 800;
  // A model whose references resolve here fails to load instead of reaching a route.
  const SPATIAL_BLOCKED_BASE_PATH = "talvoro-spatial-model-external-reference-blocked/";

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const blank = (v) => typeof v !== "string" || /^\s*$/u.test(v);
  const esc = (v) => modules.plorimethSurface.plorimethEscapeHtml(v);
  const scriptJson = (v) => modules.plorimethSurface.plorimethScriptJson(v);
  const view = () => registry.spatialView;

  // Embedded: a GLB whose buffers and images all live inside it. Any `uri` that is not a
  // data: URI would make the loader fetch from outside the recording, so such a model is
  // refused before parsing.
  function spatialModelSelfContained(buffer) {
    if (Object.prototype.toString.call(buffer) !== "[object ArrayBuffer]" && !ArrayBuffer.isView(buffer)) return false;
    const bytes = ArrayBuffer.isView(buffer) ? new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength) : new Uint8Array(buffer);
    if (bytes.length < 20) return false;
    const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (dv.getUint32(0, true) !== 0x46546c67 || dv.getUint32(4, true) !== 2) return false;
    const jsonLength = dv.getUint32(12, true);
    if (dv.getUint32(16, true) !== 0x4e4f534a || jsonLength > bytes.length - 20) return false;
    let json;
    try {
      json = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(bytes.subarray(20, 20 + jsonLength)));
    } catch (e) {
      return false;
    }
    if (json === null || typeof json !== "object") return false;
    const lists = [json.buffers, json.images];
    for (const list of lists) {
      if (list === undefined) continue;
      if (!Array.isArray(list)) return false;
      for (const entry of list) {
        if (entry === null || typeof entry !== "object") return false;
        if (entry.uri !== undefined && !(typeof entry.uri === "string" && /^data:/i.test(entry.uri))) return false;
      }
    }
    return true;
  }

  function spatialVariantId(spatial) {
    const variants = isObject(spatial) && isObject(spatial.variants) ? spatial.variants : null;
    if (!variants) return null;
    const known = variants.options.some((o) => o.id === spatial.variantId);
    return known ? spatial.variantId : variants.defaultId;
  }

  const spatialGridMode = (value) => (value === "three" ? "three" : "one");

  function spatialScreenCaption(spatial, text) {
    const parts = [text && text.label, spatial && spatial.modelName].filter((p) => !blank(p));
    return parts.join(" - ");
  }

  const disabledAttr = (disabled) => (disabled ? " disabled" : "");
  const controlStyle = "font-size:11px;padding:2px 8px;border-radius:4px;border:1px solid var(--sx-border);background:var(--sx-bg-raised);color:var(--sx-text)";

  function renderSpatialResetButtonHtml(text, disabled) {
    if (!text || blank(text.resetView)) return "";
    return (
      '<button type="button" data-spatial-reset' + disabledAttr(disabled) +
      ' style="font-size:11px;padding:2px 8px;border-radius:4px;border:1px solid var(--sx-accent-border);background:var(--sx-accent-bg);color:var(--sx-accent-fg)">' +
      esc(text.resetView) + "</button>"
    );
  }

  function renderSpatialGridButtonHtml(text, mode, disabled) {
    if (!text || blank(text.gridOnePlane) || blank(text.gridThreePlanes)) return "";
    const m = spatialGridMode(mode);
    return (
      '<button type="button" data-spatial-grid="' + m + '"' + disabledAttr(disabled) + ' title="' + esc(text.gridToggleHint || "") + '" style="' + controlStyle + '">' +
      esc(m === "three" ? text.gridThreePlanes : text.gridOnePlane) + "</button>"
    );
  }

  function renderSpatialVariantSelectHtml(text, spatial) {
    const variants = isObject(spatial) && isObject(spatial.variants) ? spatial.variants : null;
    if (!variants) return "";
    const current = spatialVariantId(spatial);
    const label = text && !blank(text.variantLabel) ? ' title="' + esc(text.variantLabel) + '" aria-label="' + esc(text.variantLabel) + '"' : "";
    return (
      "<select data-spatial-variant" + label + ' style="' + controlStyle + '">' +
      variants.options.map((o) => '<option value="' + esc(o.id) + '"' + (o.id === current ? " selected" : "") + ">" + esc(o.displayName) + "</option>").join("") +
      "</select>"
    );
  }

  const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

  function renderSpatialPaneParts(spatial, text, layout) {
    const s = isObject(spatial) ? spatial : {};
    const t = isObject(text) ? text : {};
    const wanted = isObject(layout) && finite(layout.screenHeightPx) ? layout.screenHeightPx : 280;
    const screenHeightPx = Math.round(clamp(wanted, SPATIAL_SCREEN_MIN_HEIGHT_PX, SPATIAL_SCREEN_WINDOW_MAX_HEIGHT_PX));
    const uris = isObject(s.rendererUris) && [s.rendererUris.three, s.rendererUris.gltfLoader, s.rendererUris.orbitControls].every((u) => typeof u === "string" && u !== "")
      ? s.rendererUris
      : null;
    const sourceKey = typeof s.sourceKey === "string" ? s.sourceKey : "";
    const mode = s.mode === "live" ? "live" : "replay";

    const cursorSlot = mode === "replay" ? modules.rasterView.streamCursorSlotHtml("spatial", s.cursor, t.cursor || "") : "";

    const gizmo = uris
      ? '<canvas data-spatial-gizmo width="64" height="64" style="position:absolute;left:4px;top:4px;width:64px;height:64px;pointer-events:none;z-index:1"></canvas>'
      : "";
    const screen =
      '<div data-plorimeth-spatial-pane data-spatial-source="' + esc(sourceKey) + '">' +
      "<div data-spatial-bezel>" +
      '<div data-spatial-canvas-host title="' + esc(t.orbitHelp || "") + '" style="position:relative;height:' + screenHeightPx +
      "px;min-height:" + SPATIAL_SCREEN_MIN_HEIGHT_PX + "px;max-height:" + SPATIAL_SCREEN_MAX_HEIGHT_PX + 'px;resize:vertical;overflow:hidden;touch-action:none">' +
      gizmo +
      '<div data-spatial-sample-time title="' + esc(t.sampleTime || "") + '" style="position:absolute;top:4px;right:6px;font:11px monospace;z-index:1"></div>' +
      '<div data-spatial-status role="status" style="position:absolute;left:0;right:0;bottom:6px;text-align:center;font-size:12px;z-index:1">' +
      esc(uris ? t.loading || "" : t.webglUnavailable || "") + "</div>" +
      "</div></div></div>";

    const channels = Array.isArray(s.readoutChannels) ? s.readoutChannels : [];
    const below = channels.length
      ? '<div data-spatial-readout style="display:flex;flex-wrap:wrap;gap:10px;margin-top:6px">' +
        channels
          .map(
            (c) =>
              '<div data-spatial-readout-cell="' + esc(c.channelId) + '" style="min-width:64px">' +
              '<div style="font-size:9px;text-transform:uppercase;letter-spacing:0.05em;color:var(--sx-text-dim)">' + esc(c.name) + "</div>" +
              '<span data-spatial-readout-value style="font:12px monospace"></span> <span style="font-size:10px;color:var(--sx-text-dim)">' + esc(c.unit) + "</span></div>",
          )
          .join("") +
        "</div>"
      : "";

    let scripts = "";
    if (uris) {
      const variants = isObject(s.variants) ? s.variants : null;
      const config = {
        sourceKey,
        mode,
        modelSha256: s.modelSha256 || null,
        worldToRenderer: view().SPATIAL_WORLD_TO_RENDERER,
        cameraDirection: view().spatialCameraDirection(),
        moduleStartTimeoutMs: SPATIAL_MODULE_START_TIMEOUT_MS,
        gizmoCenter: SPATIAL_GIZMO_CENTER,
        gizmoLength: SPATIAL_GIZMO_LENGTH,
        screenHeightPx,
        gridMode: spatialGridMode(s.gridMode),
        movingReference: s.movingReference === true,
        position: s.position === true,
        joints: Array.isArray(s.joints) ? s.joints : [],
        variants: variants ? { ids: variants.options.map((o) => o.id), nodeNames: variants.options.map((o) => o.nodeName), current: spatialVariantId(s) } : null,
        flow: SPATIAL_FLOW_GRID,
        reference: {
          halfSize: view().SPATIAL_REFERENCE_HALF_SIZE,
          edgeBand: view().SPATIAL_REFERENCE_EDGE_BAND,
          defaultSigns: view().SPATIAL_REFERENCE_DEFAULT_SIGNS,
          axisColors: SPATIAL_AXIS_COLORS,
        },
        text: {
          loading: t.loading || "",
          noPose: t.noPose || "",
          modelUnavailable: t.modelUnavailable || "",
          webglUnavailable: t.webglUnavailable || "",
          quaternion: t.quaternion || "",
          gridOnePlane: t.gridOnePlane || "",
          gridThreePlanes: t.gridThreePlanes || "",
        },
      };
      const fallback =
        "setTimeout(function(){if(window.__talvoroSpatialModuleStarted)return;var s=document.querySelector(\"[data-spatial-status]\");if(s){s.textContent=" +
        scriptJson(t.webglUnavailable || "") + ";s.hidden=false;}}," + SPATIAL_MODULE_START_TIMEOUT_MS + ");";
      scripts =
        '<script type="importmap">' + scriptJson({ imports: { three: uris.three } }) + "</script>" +
        '<script type="module">' + spatialModuleScript(uris, config) + "</script>" +
        "<script>" + fallback + "</script>";
    }
    return { screen, cursorSlot, below, scripts };
  }

  function renderSpatialPaneHtml(spatial, text, layout) {
    const parts = renderSpatialPaneParts(spatial, text, layout);
    return parts.screen + parts.cursorSlot + parts.below + parts.scripts;
  }

  // The functions the document runs as they are: each refers only to itself and the others
  // of this list.
  function embeddedHelpers() {
    const v = view();
    return [
      v.spatialRotateVector,
      v.spatialFitScale,
      v.spatialBase64ToArrayBuffer,
      v.spatialGizmoAxes,
      v.spatialReferenceFaces,
      v.spatialGridPhase,
      v.spatialNodeObjects,
      v.spatialBindJoints,
      v.spatialVariantRoots,
      v.spatialJointQuaternion,
      spatialModelSelfContained,
      ...modules.rasterView.PANE_SCRIPT_HELPERS,
    ]
      .map((fn) => fn.toString())
      .join("\n");
  }

  function spatialModuleScript(uris, config) {
    const body =
      "import * as THREE from \"three\";\n" +
      "import { GLTFLoader } from " + scriptJson(uris.gltfLoader) + ";\n" +
      "import { OrbitControls } from " + scriptJson(uris.orbitControls) + ";\n" +
      "window.__talvoroSpatialModuleStarted = true;\n" +
      embeddedHelpers() + "\n" +
      "(" + spatialDocumentMain.toString() + ")(THREE, GLTFLoader, OrbitControls, " + scriptJson({ ...config, blockedBasePath: SPATIAL_BLOCKED_BASE_PATH }) + ");\n";
    // The module text is ours apart from the JSON (whose "<" is escaped); this guards
    // against a later edit that would end the element.
    if (/<\/script/i.test(body)) throw new Error("spatial module script contains an end tag");
    return body;
  }

  // The document's module body. Runs in the frame with three.js and the embedded helpers.
  function spatialDocumentMain(THREE, GLTFLoader, OrbitControls, cfg) {
    var host = document.querySelector("[data-spatial-canvas-host]");
    var statusEl = document.querySelector("[data-spatial-status]");
    var sampleTimeEl = document.querySelector("[data-spatial-sample-time]");
    var gizmo = document.querySelector("[data-spatial-gizmo]");
    var readoutRow = document.querySelector("[data-spatial-readout]");
    var slider = document.querySelector("[data-spatial-cursor]");
    var sliderText = document.querySelector("[data-spatial-cursor-text]");
    var W = cfg.worldToRenderer;
    var post = function (action, payload) {
      if (typeof window.plorimethPost === "function") window.plorimethPost(action, payload);
    };
    var setStatus = function (text) {
      if (!statusEl) return;
      statusEl.textContent = text || "";
      statusEl.hidden = !text;
    };
    if (!host) return;

    var renderer;
    try {
      renderer = new THREE.WebGLRenderer({ antialias: true, alpha: true });
    } catch (e) {
      setStatus(cfg.text.webglUnavailable);
      return;
    }
    renderer.setPixelRatio(window.devicePixelRatio || 1);
    renderer.domElement.style.cssText = "display:block;width:100%;height:100%";
    host.appendChild(renderer.domElement);

    var scene = new THREE.Scene();
    scene.add(new THREE.HemisphereLight(0xffffff, 0x444444, 2.2));
    var sun = new THREE.DirectionalLight(0xffffff, 1.6);
    sun.position.set(3, 5, 2);
    scene.add(sun);

    // ---- reference frame and grids
    var reference = new THREE.Group();
    scene.add(reference);
    var flowLayers = [];
    var flowMaterial = function (step, limit, fade, opacity, round) {
      var c = cfg.flow.color;
      return new THREE.ShaderMaterial({
        transparent: true,
        depthWrite: false,
        side: THREE.DoubleSide,
        uniforms: {
          uStep: { value: step },
          uLimit: { value: limit },
          uFade: { value: fade },
          uOpacity: { value: opacity },
          uRound: { value: round ? 1 : 0 },
          uPhase: { value: new THREE.Vector2(0, 0) },
          uColor: { value: new THREE.Color(c[0], c[1], c[2]) },
        },
        vertexShader: "varying vec2 vPos; void main(){ vPos = position.xz; gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0); }",
        fragmentShader:
          "uniform float uStep; uniform float uLimit; uniform float uFade; uniform float uOpacity; uniform float uRound; uniform vec2 uPhase; uniform vec3 uColor; varying vec2 vPos;" +
          "void main(){ float d = uRound > 0.5 ? length(vPos) : max(abs(vPos.x), abs(vPos.y)); if (d > uLimit) discard;" +
          " vec2 p = (vPos - uPhase) / uStep; vec2 g = abs(fract(p - 0.5) - 0.5) / fwidth(p); float line = 1.0 - min(min(g.x, g.y), 1.0);" +
          " float a = line * uOpacity * (1.0 - smoothstep(uLimit - uFade, uLimit, d)); if (a <= 0.0) discard; gl_FragColor = vec4(uColor, a); }",
      });
    };
    // A flowing plane in its local X-Z plane: its layers' phases follow the body's position.
    var flowPlane = function (layers, limit, fade, round) {
      var group = new THREE.Group();
      layers.forEach(function (layer) {
        var extent = 2 * (limit + layer.step);
        var geometry = new THREE.PlaneGeometry(extent, extent);
        geometry.rotateX(-Math.PI / 2);
        var mesh = new THREE.Mesh(geometry, flowMaterial(layer.step, limit, fade, layer.opacity, round));
        mesh.frustumCulled = false;
        mesh.renderOrder = -1;
        group.add(mesh);
        flowLayers.push({ plane: group, step: layer.step, material: mesh.material });
      });
      return group;
    };
    var fadedGrid = function (size, divisions, opacity) {
      var grid = new THREE.GridHelper(size, divisions, 0x888888, 0x555555);
      grid.material.transparent = true;
      grid.material.opacity = opacity;
      grid.material.depthWrite = false;
      return grid;
    };
    var floor = cfg.flow.floor;
    var single = cfg.position
      ? flowPlane([{ step: floor.step, opacity: floor.opacity }, { step: floor.step * floor.majorEvery, opacity: floor.majorOpacity }], floor.limit, floor.fade, true)
      : fadedGrid(4, 8, 0.5);
    single.position.y = floor.height;
    reference.add(single);
    var planes = new THREE.Group();
    reference.add(planes);
    var faceObjects = [];
    var edgeObjects = [];
    var half = cfg.reference.halfSize;
    ["x", "y", "z"].forEach(function (axis, i) {
      var opacity = i === 2 ? cfg.flow.faces.floorOpacity : cfg.flow.faces.wallOpacity;
      var face = cfg.position ? flowPlane([{ step: cfg.flow.faces.step, opacity: opacity }], half, cfg.flow.faces.fade, false) : fadedGrid(2 * half, 5, opacity);
      planes.add(face);
      faceObjects.push(face);
      var geometry = new THREE.BufferGeometry().setFromPoints([new THREE.Vector3(), new THREE.Vector3()]);
      var edge = new THREE.Line(geometry, new THREE.LineBasicMaterial({ color: cfg.reference.axisColors[axis] }));
      edge.frustumCulled = false;
      planes.add(edge);
      edgeObjects.push(edge);
    });
    var gridMode = cfg.gridMode === "three" ? "three" : "one";
    var signs = null;
    var applyGridMode = function () {
      single.visible = gridMode === "one";
      planes.visible = gridMode === "three";
      var button = document.querySelector("[data-spatial-grid]");
      if (button) {
        button.setAttribute("data-spatial-grid", gridMode);
        button.textContent = gridMode === "three" ? cfg.text.gridThreePlanes : cfg.text.gridOnePlane;
      }
    };
    applyGridMode();

    // ---- model nodes and camera
    var poseNode = new THREE.Group();
    poseNode.visible = false;
    var fitNode = new THREE.Group();
    poseNode.add(fitNode);
    scene.add(poseNode);
    var camera = new THREE.PerspectiveCamera(40, 1, 0.05, 100);
    var resetDistance = 1.2 / Math.sin((20 * Math.PI) / 180);
    var controls = new OrbitControls(camera, renderer.domElement);
    controls.minDistance = 0.5;
    controls.maxDistance = 20;
    var resetPosition = function () {
      var d = cfg.cameraDirection;
      return [d[0] * resetDistance, d[1] * resetDistance, d[2] * resetDistance];
    };
    var resetCamera = function () {
      var p = resetPosition();
      camera.up.set(0, 1, 0);
      camera.position.set(p[0], p[1], p[2]);
      controls.target.set(0, 0, 0);
      camera.lookAt(0, 0, 0);
      controls.update();
      requestRender();
    };
    ["wheel", "pointerdown", "mousedown", "touchstart", "dblclick", "contextmenu"].forEach(function (name) {
      host.addEventListener(
        name,
        function (event) {
          event.stopPropagation();
          if (name === "wheel" || name === "contextmenu") event.preventDefault();
        },
        { passive: false },
      );
    });

    // ---- state
    var closed = false;
    var queued = false;
    var modelState = "loading";
    var modelSha = null;
    var parsingSha = null;
    var serial = 0;
    var model = null;
    var fitScale = 1;
    var joints = [];
    var variantRoots = null;
    var variantCurrent = cfg.variants ? cfg.variants.current : null;
    var shown = null;
    var pendingCursor = null;
    var cursorTimer = null;
    var heightTimer = null;
    var lastHeight = cfg.screenHeightPx;
    var hasPose = function () {
      return Boolean(shown && shown.rendererQuaternion);
    };

    var refreshStatus = function () {
      if (modelState === "failed") setStatus(cfg.text.modelUnavailable);
      else if (modelState !== "ready") setStatus(cfg.text.loading);
      else if (!hasPose() || shown.status !== "current") setStatus(cfg.text.noPose);
      else setStatus("");
    };
    refreshStatus();

    var refreshReference = function () {
      if (!cfg.movingReference && !cfg.position) {
        reference.visible = true;
        return;
      }
      var ok = hasPose();
      if (cfg.movingReference) ok = ok && Boolean(shown.referenceRendererQuaternion);
      if (cfg.position) ok = ok && Boolean(shown.gridOffset) && model !== null;
      reference.visible = ok;
    };
    refreshReference();

    var applyJoints = function () {
      if (!shown || !Array.isArray(shown.jointAngles) || shown.jointAngles.length !== joints.length) return;
      joints.forEach(function (joint, i) {
        var q = spatialJointQuaternion(joint.rest, shown.jointAngles[i]);
        joint.node.quaternion.set(q[0], q[1], q[2], q[3]);
      });
    };
    var applyVariant = function () {
      if (!variantRoots) return;
      variantRoots.forEach(function (root, i) {
        root.visible = cfg.variants.ids[i] === variantCurrent;
      });
    };

    var updateFaces = function () {
      var local = reference.worldToLocal(camera.position.clone());
      var result = spatialReferenceFaces(W, [local.x, local.y, local.z], signs, cfg.reference.defaultSigns, half, cfg.reference.edgeBand);
      signs = result.signs;
      result.faces.forEach(function (face, i) {
        faceObjects[i].quaternion.set(face.quaternion[0], face.quaternion[1], face.quaternion[2], face.quaternion[3]);
        faceObjects[i].position.set(face.position[0], face.position[1], face.position[2]);
      });
      result.edges.forEach(function (edge, i) {
        var attr = edgeObjects[i].geometry.getAttribute("position");
        attr.setXYZ(0, edge.from[0], edge.from[1], edge.from[2]);
        attr.setXYZ(1, edge.to[0], edge.to[1], edge.to[2]);
        attr.needsUpdate = true;
      });
    };
    var updateFlow = function () {
      if (!cfg.position || !shown || !shown.gridOffset) return;
      var o = shown.gridOffset;
      var shift = [-o[0] * fitScale, -o[1] * fitScale, -o[2] * fitScale];
      flowLayers.forEach(function (layer) {
        var q = layer.plane.quaternion;
        var phase = spatialGridPhase(shift, [q.x, q.y, q.z, q.w], layer.step);
        layer.material.uniforms.uPhase.value.set(phase[0], phase[1]);
      });
    };
    var drawGizmo = function () {
      if (!gizmo) return;
      var ratio = window.devicePixelRatio || 1;
      var size = Math.round(64 * ratio);
      if (gizmo.width !== size) {
        gizmo.width = size;
        gizmo.height = size;
      }
      var g = gizmo.getContext("2d");
      g.setTransform(ratio, 0, 0, ratio, 0, 0);
      g.clearRect(0, 0, 64, 64);
      var q = camera.quaternion;
      var axes = spatialGizmoAxes(W, [q.x, q.y, q.z, q.w]).sort(function (a, b) {
        return a.depth - b.depth;
      });
      var c = cfg.gizmoCenter;
      var len = cfg.gizmoLength;
      g.font = "bold 10px sans-serif";
      g.textAlign = "center";
      g.textBaseline = "middle";
      g.lineWidth = 2;
      axes.forEach(function (a) {
        var color = cfg.reference.axisColors[a.axis];
        g.globalAlpha = a.depth < -0.2 ? 0.45 : 1;
        g.strokeStyle = color;
        g.fillStyle = color;
        g.beginPath();
        g.moveTo(c, c);
        g.lineTo(c + a.dx * len, c - a.dy * len);
        g.stroke();
        g.fillText(a.axis.toUpperCase(), c + a.dx * 27, c - a.dy * 27);
      });
      g.globalAlpha = 1;
    };
    var renderNow = function () {
      queued = false;
      if (closed) return;
      if (gridMode === "three") updateFaces();
      updateFlow();
      renderer.render(scene, camera);
      drawGizmo();
    };
    function requestRender() {
      if (queued || closed) return;
      queued = true;
      requestAnimationFrame(renderNow);
    }
    controls.addEventListener("change", requestRender);

    var resize = function () {
      var rect = host.getBoundingClientRect();
      var w = Math.max(1, Math.round(rect.width));
      var h = Math.max(1, Math.round(rect.height));
      renderer.setSize(w, h, false);
      camera.aspect = w / h;
      camera.updateProjectionMatrix();
      requestRender();
      if (Math.abs(h - lastHeight) >= 2) {
        clearTimeout(heightTimer);
        heightTimer = setTimeout(function () {
          if (closed || Math.abs(h - lastHeight) < 2) return;
          lastHeight = h;
          post("setSpatialScreenHeight", { plot_pixel_height: h });
        }, 250);
      }
    };
    var observer = typeof ResizeObserver === "function" ? new ResizeObserver(resize) : null;
    if (observer) observer.observe(host);

    // ---- disposal
    var disposeObject = function (root) {
      root.traverse(function (object) {
        if (object.geometry) object.geometry.dispose();
        var materials = Array.isArray(object.material) ? object.material : object.material ? [object.material] : [];
        materials.forEach(function (material) {
          Object.keys(material).forEach(function (key) {
            var value = material[key];
            if (value && value.isTexture) {
              if (value.image && typeof value.image.close === "function") value.image.close();
              value.dispose();
            }
          });
          material.dispose();
        });
      });
    };

    // ---- model
    var failModel = function () {
      modelState = "failed";
      refreshStatus();
      requestRender();
    };
    var onModel = function (m) {
      if (m.sourceKey !== cfg.sourceKey || m.sha256 !== cfg.modelSha256) return;
      if (m.status !== "ready") {
        serial++;
        parsingSha = null;
        failModel();
        return;
      }
      if ((modelState === "ready" && modelSha === m.sha256) || parsingSha === m.sha256) return;
      var buffer;
      try {
        buffer = spatialBase64ToArrayBuffer(m.bytesBase64);
      } catch (e) {
        failModel();
        return;
      }
      if (!spatialModelSelfContained(buffer)) {
        failModel();
        return;
      }
      var mine = ++serial;
      parsingSha = m.sha256;
      modelState = "loading";
      refreshStatus();
      new GLTFLoader().parse(
        buffer,
        cfg.blockedBasePath,
        function (gltf) {
          if (closed || mine !== serial) {
            disposeObject(gltf.scene);
            return;
          }
          parsingSha = null;
          var associations = gltf.parser && gltf.parser.associations;
          var nodes = (gltf.parser && gltf.parser.json && gltf.parser.json.nodes) || [];
          var bound = [];
          var roots = null;
          if (cfg.joints.length > 0) bound = spatialBindJoints(cfg.joints, gltf.scene, associations, nodes);
          if (cfg.variants) roots = spatialVariantRoots(cfg.variants.nodeNames, gltf.scene, associations, nodes);
          if (!bound || (cfg.variants && !roots)) {
            disposeObject(gltf.scene);
            failModel();
            return;
          }
          if (model) {
            fitNode.remove(model);
            disposeObject(model);
          }
          model = gltf.scene;
          joints = bound;
          variantRoots = roots;
          model.updateMatrixWorld(true);
          var box = new THREE.Box3().setFromObject(model);
          fitScale = spatialFitScale(box.min, box.max);
          fitNode.scale.setScalar(fitScale);
          applyVariant();
          applyJoints();
          fitNode.add(model);
          modelSha = m.sha256;
          modelState = "ready";
          refreshStatus();
          refreshReference();
          requestRender();
        },
        function () {
          if (closed || mine !== serial) return;
          parsingSha = null;
          failModel();
        },
      );
    };

    // ---- pose
    var fmt4 = function (q) {
      return q.map(function (c) {
        return c.toFixed(4);
      }).join(", ");
    };
    var onPose = function (m) {
      var p = m.presentation;
      if (!p || p.sourceKey !== cfg.sourceKey) return;
      shown = p;
      var current = p.status === "current";
      if (p.rendererQuaternion) {
        var q = p.rendererQuaternion;
        poseNode.quaternion.set(q[0], q[1], q[2], q[3]);
        poseNode.visible = true;
      } else poseNode.visible = false;
      applyJoints();
      if (cfg.movingReference && p.rendererQuaternion && p.referenceRendererQuaternion) {
        var r = p.referenceRendererQuaternion;
        reference.quaternion.set(r[0], r[1], r[2], r[3]);
      }
      renderer.domElement.style.opacity = current ? "1" : "0.45";
      if (sampleTimeEl) sampleTimeEl.textContent = p.sampleTime || "";
      if (readoutRow) {
        readoutRow.title = p.quaternion ? cfg.text.quaternion + ": " + fmt4(p.quaternion) : "";
        readoutRow.style.opacity = current ? "1" : "0.5";
        var values = {};
        (p.readout || []).forEach(function (row) {
          values[row.channelId] = row.value;
        });
        readoutRow.querySelectorAll("[data-spatial-readout-cell]").forEach(function (cell) {
          var value = values[cell.getAttribute("data-spatial-readout-cell")];
          var target = cell.querySelector("[data-spatial-readout-value]");
          if (target) target.textContent = typeof value === "string" ? value : "";
        });
      }
      if (sliderText && p.cursor) sliderText.textContent = p.cursor;
      if (slider && typeof p.cursorUs === "number") {
        // A late answer never pulls the thumb back from where the user moved it.
        if (pendingCursor === null || pendingCursor === p.cursorUs) {
          pendingCursor = null;
          slider.value = String(p.cursorUs);
        }
      }
      refreshReference();
      refreshStatus();
      requestRender();
      if (p && m.delivery && cfg.mode === "live" && window._hostApi) {
        var d = m.delivery;
        requestAnimationFrame(function () {
          window._hostApi.postMessage({ command: "plorimethLiveAck", channel: d.channel, epoch: d.epoch, seq: d.seq, applied: true, renderToken: cfg.renderToken ?? null, incarnation: cfg.incarnation ?? null });
        });
      }
    };

    // ---- controls
    var sendCursor = function () {
      cursorTimer = null;
      if (slider) post("spatialCursor", { source_key: cfg.sourceKey, cursor_us: Number(slider.value) });
    };
    if (slider) {
      slider.addEventListener("input", function () {
        pendingCursor = Number(slider.value);
        if (sliderText) sliderText.textContent = paneSeconds(pendingCursor);
        if (cursorTimer === null) cursorTimer = setTimeout(sendCursor, 60);
      });
      slider.addEventListener("change", function () {
        clearTimeout(cursorTimer);
        sendCursor();
      });
    }
    var setVariant = function (id) {
      if (!cfg.variants || cfg.variants.ids.indexOf(id) < 0) return false;
      variantCurrent = id;
      applyVariant();
      var select = document.querySelector("[data-spatial-variant]");
      if (select) select.value = id;
      post("setSpatialVariant", { variant_id: id });
      requestRender();
      return true;
    };
    var setGrid = function (planes) {
      gridMode = planes;
      applyGridMode();
      post("setSpatialGrid", { planes: planes });
      requestRender();
    };
    var select = document.querySelector("[data-spatial-variant]");
    if (select) select.addEventListener("change", function () {
      setVariant(select.value);
    });
    var gridButton = document.querySelector("[data-spatial-grid]");
    if (gridButton) gridButton.addEventListener("click", function () {
      setGrid(gridMode === "three" ? "one" : "three");
    });
    var resetButton = document.querySelector("[data-spatial-reset]");
    if (resetButton) resetButton.addEventListener("click", resetCamera);

    // ---- presentation
    var vec = function (v) {
      return Array.isArray(v) && v.length === 3 && v.every(function (c) {
        return typeof c === "number" && isFinite(c);
      });
    };
    var screenLimit = function () {
      return document.body && document.body.hasAttribute("data-panel-window") ? 800 : 520;
    };
    window.presentationParts = window.presentationParts || {};
    window.presentationGestures = window.presentationGestures || {};
    window.presentationGestures.spatialCamera = function (payload) {
      var p = payload || {};
      if (p.preset === "reset") {
        resetCamera();
        return { taken: true, reason: null };
      }
      if (!vec(p.position) || !vec(p.target)) return { taken: false, reason: "invalid_camera" };
      var d = Math.hypot(p.position[0] - p.target[0], p.position[1] - p.target[1], p.position[2] - p.target[2]);
      if (!(d >= 0.5 && d <= 20)) return { taken: false, reason: "camera_distance_out_of_range" };
      camera.position.set(p.position[0], p.position[1], p.position[2]);
      controls.target.set(p.target[0], p.target[1], p.target[2]);
      controls.update();
      requestRender();
      return { taken: true, reason: null };
    };
    window.presentationGestures.spatialCursor = function (payload) {
      var us = paneSliderValue(slider, payload);
      if (us === null) return { taken: false, reason: "cursor_out_of_range" };
      pendingCursor = us;
      if (sliderText) sliderText.textContent = paneSeconds(us);
      clearTimeout(cursorTimer);
      sendCursor();
      return { taken: true, reason: null };
    };
    window.presentationGestures.setSpatialVariant = function (payload) {
      return setVariant(payload && payload.variant_id) ? { taken: true, reason: null } : { taken: false, reason: "unknown_variant" };
    };
    window.presentationGestures.setSpatialGrid = function (payload) {
      var planes = payload && payload.planes;
      if (planes !== "one" && planes !== "three") return { taken: false, reason: "invalid_planes" };
      setGrid(planes);
      return { taken: true, reason: null };
    };
    window.presentationGestures.setSpatialScreenHeight = function (payload) {
      if (!host.isConnected) return { taken: false, reason: "not_in_document" };
      var h = payload && payload.plot_pixel_height;
      if (typeof h !== "number" || !isFinite(h)) return { taken: false, reason: "invalid_height" };
      var limit = screenLimit();
      host.style.maxHeight = limit + "px";
      host.style.height = Math.round(Math.min(limit, Math.max(120, h))) + "px";
      return { taken: true, reason: null };
    };
    window.presentationParts.spatial = function () {
      var reset = resetPosition();
      var pos = [camera.position.x, camera.position.y, camera.position.z];
      var target = [controls.target.x, controls.target.y, controls.target.z];
      var near = function (a, b) {
        return Math.abs(a - b) <= 1e-6 * Math.max(1, Math.abs(b));
      };
      var atReset = pos.every(function (c, i) {
        return near(c, reset[i]);
      }) && target.every(function (c) {
        return near(c, 0);
      });
      return {
        state: "applied",
        source: { source_key: cfg.sourceKey },
        revision: shown && typeof shown.revision === "number" ? shown.revision : null,
        value: {
          camera_position: pos,
          camera_target: target,
          camera_distance: camera.position.distanceTo(controls.target),
          at_reset_view: atReset,
          cursor_us: slider ? Number(slider.value) : null,
          pose_shown: poseNode.visible,
          reference_planes: gridMode,
          reference_frame: cfg.movingReference ? "moving" : "fixed",
          reference_shown: reference.visible,
          grid_flow: cfg.position,
          joints_bound: joints.length,
          variant: variantCurrent,
          screen_height_px: Math.round(host.getBoundingClientRect().height),
          screen_height_limits_px: [120, screenLimit()],
        },
        reason: null,
      };
    };

    window.addEventListener("message", function (event) {
      var m = event.data;
      if (closed || !m) return;
      if (m.command === "plorimethSpatialModel") onModel(m);
      else if (m.command === "plorimethSpatialPose") onPose(m);
    });
    window.addEventListener("pagehide", function (event) {
      if (event.persisted || closed) return;
      closed = true;
      serial++;
      if (observer) observer.disconnect();
      controls.dispose();
      disposeObject(scene);
      renderer.dispose();
      renderer.forceContextLoss();
    });

    resetCamera();
    resize();
    post("spatialReady", { source_key: cfg.sourceKey, render_token: cfg.renderToken ?? null, incarnation: cfg.incarnation ?? null });
  }

  const spatialPanel = {
    SPATIAL_GIZMO_CENTER,
    SPATIAL_GIZMO_LENGTH,
    SPATIAL_AXIS_COLORS,
    SPATIAL_FLOW_GRID,
    SPATIAL_MODULE_START_TIMEOUT_MS,
    SPATIAL_SCREEN_MIN_HEIGHT_PX,
    SPATIAL_SCREEN_MAX_HEIGHT_PX,
    SPATIAL_SCREEN_WINDOW_MAX_HEIGHT_PX,
    spatialModelSelfContained,
    spatialVariantId,
    spatialGridMode,
    spatialScreenCaption,
    renderSpatialResetButtonHtml,
    renderSpatialGridButtonHtml,
    renderSpatialVariantSelectHtml,
    renderSpatialPaneParts,
    renderSpatialPaneHtml,
    spatialModuleScript,
  };
  registry.spatialPanel = spatialPanel;
  modules.spatialPanel = spatialPanel;

  // The pane surface asks this for the Spatial screen of a recording view; the catalog texts
  // are named by their presentation keys there.
  function paneTexts(text) {
    return {
      label: text.spatialLabel,
      resetView: text.spatialResetView,
      loading: text.spatialLoading,
      noPose: text.spatialNoPose,
      modelUnavailable: text.spatialModelUnavailable,
      webglUnavailable: text.spatialWebglUnavailable,
      sampleTime: text.spatialSampleTime,
      cursor: text.spatialCursor,
      quaternion: text.spatialQuaternion,
      orbitHelp: text.spatialOrbitHelp,
      gridOnePlane: text.spatialGridOnePlane,
      gridThreePlanes: text.spatialGridThreePlanes,
      gridToggleHint: text.spatialGridToggleHint,
      variantLabel: text.spatialVariantLabel,
    };
  }
  // The pane surface asks this for the Spatial screen of a recording view.
  spatialPanel.screen = function (state, text) {
    const spatial = state.spatial;
    const t = paneTexts(text);
    const height = isObject(state.viewport) && finite(state.viewport.plotPixelHeight) ? state.viewport.plotPixelHeight : undefined;
    const parts = renderSpatialPaneParts(spatial, t, { screenHeightPx: height });
    return {
      caption: spatialScreenCaption(spatial, t),
      screen: parts.screen,
      underScreen: parts.cursorSlot,
      barControls: renderSpatialResetButtonHtml(t, false) + renderSpatialGridButtonHtml(t, spatial.gridMode, false) + renderSpatialVariantSelectHtml(t, spatial),
      belowBar: parts.below,
      scripts: "",
      lateScripts: parts.scripts,
    };
  };
})(replayModules, ReplayUI.modules);
