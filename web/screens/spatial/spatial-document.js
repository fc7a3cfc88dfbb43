// Spatial pane document: the module body that runs in the frame with three.js and the helpers
// the Spatial pane embeds beside it (camera, reference grids, corner axis indicator, status
// line, replay slider, readout cells, model, pose, joints and variants). It refers only to
// its arguments, the embedded helpers and the document; the Spatial pane (spatial-panel.js)
// writes its source into the document.
ReplayUI.define("spatialDocument", function (exports) {
  "use strict";

  // Its source is the document's script, so its parts are functions inside it.
  // Kept whole: its source is the document's script, so what it sets up stays inside it.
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
    var floor = cfg.flow.floor;
    var single = cfg.position
      ? flowPlane(
          [
            { step: floor.step, opacity: floor.opacity },
            { step: floor.step * floor.majorEvery, opacity: floor.majorOpacity },
          ],
          floor.limit,
          floor.fade,
          true,
        )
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
      var face = cfg.position
        ? flowPlane([{ step: cfg.flow.faces.step, opacity: opacity }], half, cfg.flow.faces.fade, false)
        : fadedGrid(2 * half, 5, opacity);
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
    keepPointerInScreen();

    // ---- state
    var closed = false;
    var queued = false;
    var modelState = "loading";
    var modelFailure = "";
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

    refreshStatus();
    refreshReference();

    controls.addEventListener("change", requestRender);

    var observer = typeof ResizeObserver === "function" ? new ResizeObserver(resize) : null;
    if (observer) observer.observe(host);

    listenToControls();
    exposePresentation();
    listen();

    resetCamera();
    resize();
    post("spatialReady", {
      source_key: cfg.sourceKey,
      render_token: cfg.renderToken ?? null,
      incarnation: cfg.incarnation ?? null,
    });

    // The functions of the document, part by part; the statements above set it up in order.

    // ---- reference frame and grids
    function flowMaterial(step, limit, fade, opacity, round) {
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
        vertexShader:
          "varying vec2 vPos; void main(){ vPos = position.xz; gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0); }",
        fragmentShader:
          "uniform float uStep; uniform float uLimit; uniform float uFade; uniform float uOpacity; uniform float uRound; uniform vec2 uPhase; uniform vec3 uColor; varying vec2 vPos;" +
          "void main(){ float d = uRound > 0.5 ? length(vPos) : max(abs(vPos.x), abs(vPos.y)); if (d > uLimit) discard;" +
          " vec2 p = (vPos - uPhase) / uStep; vec2 g = abs(fract(p - 0.5) - 0.5) / fwidth(p); float line = 1.0 - min(min(g.x, g.y), 1.0);" +
          " float a = line * uOpacity * (1.0 - smoothstep(uLimit - uFade, uLimit, d)); if (a <= 0.0) discard; gl_FragColor = vec4(uColor, a); }",
      });
    }
    // A flowing plane in its local X-Z plane: its layers' phases follow the body's position.
    function flowPlane(layers, limit, fade, round) {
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
    }
    function fadedGrid(size, divisions, opacity) {
      var grid = new THREE.GridHelper(size, divisions, 0x888888, 0x555555);
      grid.material.transparent = true;
      grid.material.opacity = opacity;
      grid.material.depthWrite = false;
      return grid;
    }
    function applyGridMode() {
      single.visible = gridMode === "one";
      planes.visible = gridMode === "three";
      var button = document.querySelector("[data-spatial-grid]");
      if (button) {
        button.setAttribute("data-spatial-grid", gridMode);
        button.textContent = gridMode === "three" ? cfg.text.gridThreePlanes : cfg.text.gridOnePlane;
      }
    }

    // ---- model nodes and camera
    function resetPosition() {
      var d = cfg.cameraDirection;
      return [d[0] * resetDistance, d[1] * resetDistance, d[2] * resetDistance];
    }
    function resetCamera() {
      var p = resetPosition();
      camera.up.set(0, 1, 0);
      camera.position.set(p[0], p[1], p[2]);
      controls.target.set(0, 0, 0);
      camera.lookAt(0, 0, 0);
      controls.update();
      requestRender();
    }
    // The orbit controls own the screen's pointer and wheel gestures: they neither reach the
    // document nor scroll it.
    function keepPointerInScreen() {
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
    }

    // ---- state
    function hasPose() {
      return Boolean(shown && shown.rendererQuaternion);
    }
    // A pose read that failed is said in its failure's words, with the panel's pill failed
    // until a read comes back: "no pose" is what the recording holds at a time, not a read
    // that could not be made.
    function refreshStatus() {
      var unread = Boolean(shown) && typeof shown.failure === "string";
      paneStreamReadPill(unread || modelState === "failed", cfg.text.failedStatus);
      if (modelState === "failed") setStatus([cfg.text.modelUnavailable, modelFailure].filter(Boolean).join("\n"));
      else if (modelState !== "ready") setStatus(cfg.text.loading);
      else if (unread) setStatus([cfg.text.unread, shown.failure].filter(Boolean).join("\n"));
      else if (!hasPose() || shown.status !== "current") setStatus(cfg.text.noPose);
      else setStatus("");
    }
    function refreshReference() {
      if (!cfg.movingReference && !cfg.position) {
        reference.visible = true;
        return;
      }
      var ok = hasPose();
      if (cfg.movingReference) ok = ok && Boolean(shown.referenceRendererQuaternion);
      if (cfg.position) ok = ok && Boolean(shown.gridOffset) && model !== null;
      reference.visible = ok;
    }
    function applyJoints() {
      if (!shown || !Array.isArray(shown.jointAngles) || shown.jointAngles.length !== joints.length) return;
      joints.forEach(function (joint, i) {
        var q = spatialJointQuaternion(joint.rest, shown.jointAngles[i]);
        joint.node.quaternion.set(q[0], q[1], q[2], q[3]);
      });
    }
    function applyVariant() {
      if (!variantRoots) return;
      variantRoots.forEach(function (root, i) {
        root.visible = cfg.variants.ids[i] === variantCurrent;
      });
    }

    // ---- drawing
    function updateFaces() {
      var local = reference.worldToLocal(camera.position.clone());
      var result = spatialReferenceFaces(
        W,
        [local.x, local.y, local.z],
        signs,
        cfg.reference.defaultSigns,
        half,
        cfg.reference.edgeBand,
      );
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
    }
    function updateFlow() {
      if (!cfg.position || !shown || !shown.gridOffset) return;
      var o = shown.gridOffset;
      var shift = [-o[0] * fitScale, -o[1] * fitScale, -o[2] * fitScale];
      flowLayers.forEach(function (layer) {
        var q = layer.plane.quaternion;
        var phase = spatialGridPhase(shift, [q.x, q.y, q.z, q.w], layer.step);
        layer.material.uniforms.uPhase.value.set(phase[0], phase[1]);
      });
    }
    function drawGizmo() {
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
    }
    function renderNow() {
      queued = false;
      if (closed) return;
      if (gridMode === "three") updateFaces();
      updateFlow();
      renderer.render(scene, camera);
      drawGizmo();
    }
    function requestRender() {
      if (queued || closed) return;
      queued = true;
      requestAnimationFrame(renderNow);
    }
    function resize() {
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
    }

    // ---- disposal
    function disposeObject(root) {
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
    }

    // ---- model
    // `words`: why the host could not read the model, when it could not.
    function failModel(words) {
      modelState = "failed";
      modelFailure = typeof words === "string" ? words : "";
      refreshStatus();
      requestRender();
    }
    function onModel(m) {
      if (m.sourceKey !== cfg.sourceKey || m.sha256 !== cfg.modelSha256) return;
      if (m.status !== "ready") {
        serial++;
        parsingSha = null;
        failModel(m.failure);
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
    }

    // ---- pose
    function fmt4(q) {
      return q
        .map(function (c) {
          return c.toFixed(4);
        })
        .join(", ");
    }
    function onPose(m) {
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
          window._hostApi.postMessage({
            command: "plorimethLiveAck",
            channel: d.channel,
            epoch: d.epoch,
            seq: d.seq,
            applied: true,
            renderToken: cfg.renderToken ?? null,
            incarnation: cfg.incarnation ?? null,
          });
        });
      }
    }

    // ---- controls
    function sendCursor() {
      cursorTimer = null;
      if (slider) post("spatialCursor", { source_key: cfg.sourceKey, cursor_us: Number(slider.value) });
    }
    function setVariant(id) {
      if (!cfg.variants || cfg.variants.ids.indexOf(id) < 0) return false;
      variantCurrent = id;
      applyVariant();
      var select = document.querySelector("[data-spatial-variant]");
      if (select) select.value = id;
      post("setSpatialVariant", { variant_id: id });
      requestRender();
      return true;
    }
    function setGrid(planes) {
      gridMode = planes;
      applyGridMode();
      post("setSpatialGrid", { planes: planes });
      requestRender();
    }
    function listenToControls() {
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
      var select = document.querySelector("[data-spatial-variant]");
      if (select)
        select.addEventListener("change", function () {
          setVariant(select.value);
        });
      var gridButton = document.querySelector("[data-spatial-grid]");
      if (gridButton)
        gridButton.addEventListener("click", function () {
          setGrid(gridMode === "three" ? "one" : "three");
        });
      var resetButton = document.querySelector("[data-spatial-reset]");
      if (resetButton) resetButton.addEventListener("click", resetCamera);
    }

    // ---- presentation
    function vec(v) {
      return (
        Array.isArray(v) &&
        v.length === 3 &&
        v.every(function (c) {
          return typeof c === "number" && isFinite(c);
        })
      );
    }
    function screenLimit() {
      return document.body && document.body.hasAttribute("data-panel-window") ? 800 : 520;
    }
    function exposePresentation() {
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
        return setVariant(payload && payload.variant_id)
          ? { taken: true, reason: null }
          : { taken: false, reason: "unknown_variant" };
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
        var atReset =
          pos.every(function (c, i) {
            return near(c, reset[i]);
          }) &&
          target.every(function (c) {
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
    }

    // ---- messages
    function listen() {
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
    }
  }

  exports.spatialDocumentMain = spatialDocumentMain;
});
