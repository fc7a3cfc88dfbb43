// Host-side panel modules: the Spatial view model, the Spatial pane and the raster pane.
// Each module is written inside its own block below, with a private `exports`, a `Buffer`
// that offers only `byteLength`, and a `require` that knows the modules it may use.
var replayModules = Object.create(null);

(function () {
  "use strict";

  const Buffer = {
    byteLength(text) {
      return new TextEncoder().encode(String(text)).length;
    },
  };

  function require(name) {
    // Model digests are checked with the web view's Web Crypto, so "crypto" is empty here.
    if (name === "crypto") return {};
    if (name === "./spatialView") return replayModules.spatialView;
    throw new Error("Unknown renderer dependency " + name);
  }

  // Runs one module's block; what the block puts on `exports` becomes the registry member.
  function define(name, body) {
    const exports = {};
    body(exports, require, Buffer);
    replayModules[name] = exports;
  }

  define("spatialView", function (exports, require, Buffer) {});

  define("spatialPanel", function (exports, require, Buffer) {});

  define("rasterPanel", function (exports, require, Buffer) {});
})();
