// The frame host and the static server of the display tests, and their model fixture: a page
// with the library scripts and the host controller's frame bridge, served with web/ and the
// installed three.js release from 127.0.0.1.
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { libraryScripts } from "../test-support/load.mjs";

export const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
export const threeDir = path.join(webDir, "node_modules", "three");
export const THREE_FILES = [
  "build/three.module.js",
  "build/three.core.js",
  "examples/jsm/loaders/GLTFLoader.js",
  "examples/jsm/controls/OrbitControls.js",
  "examples/jsm/utils/BufferGeometryUtils.js",
  "examples/jsm/utils/SkeletonUtils.js",
];
const CSP =
  "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; frame-src 'self' about:; img-src 'self' blob: data:; connect-src 'self' blob: data:; object-src 'none'; base-uri 'none'";

// The host side: the library scripts, a frame, and the bridge of the host controller.
export function hostPage() {
  return (
    '<!doctype html><html><head><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="' +
    CSP +
    '"></head>' +
    '<body style="margin:0"><iframe id="pane" style="width:720px;height:640px;border:0"></iframe>' +
    libraryScripts()
      .map((name) => '<script src="' + name + '"></script>')
      .join("") +
    "<script>" +
    "window.turn = 0; window.actions = [];" +
    "window.handlePane = function (turn, action, payload) { if (turn === window.turn) window.actions.push({ action: action, payload: payload }); };" +
    "window.reportPane = function (turn, message) { window.actions.push({ action: 'error', payload: message }); };" +
    "window.showPane = function (html) { window.turn++; window.actions = []; var t = window.turn;" +
    " document.getElementById('pane').srcdoc = '<!doctype html><html><head><meta charset=\"utf-8\"><style>' + ReplayUI.theme + '</style></head><body><script>' +" +
    " 'window.presentationParts = {}; window.presentationGestures = {}; var turn = ' + t + ';' +" +
    " 'window._hostApi = { postMessage: function (m) { if (m && m.command === \"plorimethAction\") parent.handlePane(turn, m.action, m.payload); } };' +" +
    " 'window.plorimethPost = function (a, p) { parent.handlePane(turn, a, p); };' +" +
    " 'window.onerror = function (m) { parent.reportPane(turn, String(m)); };<\\/script>' + html + '</body></html>'; };" +
    "window.sendPane = function (m) { var w = document.getElementById('pane').contentWindow; w.dispatchEvent(new w.MessageEvent('message', { data: m })); };" +
    "window.paneWindow = function () { return document.getElementById('pane').contentWindow; };" +
    "</script></body></html>"
  );
}

export async function startStaticServer(extraRoutes = {}) {
  const requests = [];
  const served = new Set(libraryScripts());
  const server = http.createServer((request, response) => {
    const route = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/+/, "");
    requests.push(route);
    const send = (status, type, data) => {
      response.writeHead(status, { "Content-Type": type, "Cache-Control": "no-store" });
      response.end(data);
    };
    if (route === "host.html") return send(200, "text/html", hostPage());
    if (extraRoutes[route]) return extraRoutes[route](request, send);
    if (served.has(route)) return send(200, "text/javascript", fs.readFileSync(path.join(webDir, route)));
    const three = THREE_FILES.find((file) => route === "three/" + file);
    if (three) return send(200, "text/javascript", fs.readFileSync(path.join(threeDir, three)));
    send(404, "text/plain", "Unknown resource");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    origin: "http://127.0.0.1:" + server.address().port,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export async function until(page, predicate, arg, timeoutMs = 15000) {
  await page.waitForFunction(predicate, arg, { timeout: timeoutMs, polling: 50 });
}

export const actionSeen = (page, name) => until(page, (n) => window.actions.some((a) => a.action === n), name);

// A small self-contained GLB: an elongated wedge (so that a turn changes the picture) under a
// node named "body"; `external` moves its buffer outside the file.
export function modelGlb(external) {
  const positions = new Float32Array([1.5, 0, 0, -0.5, 0.4, 0, -0.5, -0.4, 0, -0.5, 0, 0.6]);
  const indices = new Uint16Array([0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2]);
  const bin = Buffer.concat([Buffer.from(positions.buffer), Buffer.from(indices.buffer)]);
  const json = {
    asset: { version: "2.0" },
    scene: 0,
    scenes: [{ nodes: [0] }],
    nodes: [{ name: "body", mesh: 0 }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0 }, indices: 1, material: 0 }] }],
    materials: [{ pbrMetallicRoughness: { baseColorFactor: [1, 0.45, 0.1, 1] }, doubleSided: true }],
    buffers: [external ? { byteLength: bin.length, uri: "../library" } : { byteLength: bin.length }],
    bufferViews: [
      { buffer: 0, byteOffset: 0, byteLength: 48 },
      { buffer: 0, byteOffset: 48, byteLength: 24 },
    ],
    accessors: [
      { bufferView: 0, componentType: 5126, count: 4, type: "VEC3", min: [-0.5, -0.4, 0], max: [1.5, 0.4, 0.6] },
      { bufferView: 1, componentType: 5123, count: 12, type: "SCALAR" },
    ],
  };
  let text = Buffer.from(JSON.stringify(json));
  text = Buffer.concat([text, Buffer.alloc((4 - (text.length % 4)) % 4, 0x20)]);
  const chunks = [Buffer.alloc(8), text];
  chunks[0].writeUInt32LE(text.length, 0);
  chunks[0].writeUInt32LE(0x4e4f534a, 4);
  if (!external) {
    const head = Buffer.alloc(8);
    head.writeUInt32LE(bin.length, 0);
    head.writeUInt32LE(0x004e4942, 4);
    chunks.push(head, bin);
  }
  const body = Buffer.concat(chunks);
  const header = Buffer.alloc(12);
  header.writeUInt32LE(0x46546c67, 0);
  header.writeUInt32LE(2, 4);
  header.writeUInt32LE(12 + body.length, 8);
  const bytes = Buffer.concat([header, body]);
  return { base64: bytes.toString("base64"), sha256: crypto.createHash("sha256").update(bytes).digest("hex") };
}
