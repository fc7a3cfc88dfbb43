// Renderer library of the recording views. A classic script whose result is the global
// `ReplayUI`; the host page, the recording views and the pane documents share it, and the
// Node tests load the same files.
//
// The library is a set of modules, each written whole in its own file by
// `ReplayUI.define(name, body)`; the files follow this one in the page's script list. A name
// defined twice is an error, so no module is assembled from pieces.
var ReplayUI = (function () {
  "use strict";

  const modules = Object.create(null);

  function define(name, body) {
    if (name in modules) throw new Error("The module " + name + " is defined twice");
    const exports = Object.create(null);
    body(exports, modules);
    modules[name] = exports;
    return exports;
  }

  // The plot panel's functions under one name (`ReplayUI.v`): the request builders, the
  // navigation, the meter scales, the text keys and the render model. Composed once every
  // part is defined; until then (while the library loads) from the parts there are.
  const PANEL_PARTS = [
    "plorimethRequests",
    "plorimethNavigation",
    "plorimethMeterScales",
    "plorimethTextKeys",
    "plorimethModel",
  ];
  let panel = null;
  function panelFunctions() {
    if (panel) return panel;
    const composed = Object.assign(Object.create(null), ...PANEL_PARTS.map((name) => modules[name] || {}));
    if (PANEL_PARTS.every((name) => name in modules)) panel = Object.freeze(composed);
    return composed;
  }

  // Members read-only and enumerable, as on a module namespace object. A member whose module
  // is not part of this build gives undefined.
  const namespace = Object.create(null);
  const members = {
    labels: () => modules.plorimethTextCatalog && modules.plorimethTextCatalog.labels,
    meter: () => modules.meterReplay,
    raster: () => modules.rasterView,
    render: () => modules.plorimethSurface && modules.plorimethSurface.renderPlorimethPanelSurface,
    scene: () => modules.sceneView,
    theme: () => modules.panelTheme && modules.panelTheme.PANEL_THEME_CSS,
    v: panelFunctions,
    xy: () => modules.plorimethXy,
  };
  for (const [name, get] of Object.entries(members)) Object.defineProperty(namespace, name, { enumerable: true, get });
  Object.defineProperty(namespace, Symbol.toStringTag, { value: "Module" });
  // Tests and the other modules reach every module's exports here.
  Object.defineProperty(namespace, "modules", { value: modules });
  Object.defineProperty(namespace, "define", { value: define });
  return Object.preventExtensions(namespace);
})();
