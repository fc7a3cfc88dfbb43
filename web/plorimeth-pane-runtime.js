// The canvas script of a pane document: draws the waveform (or the meter tiles), the
// spectrum and XY panes, turns pointer, wheel and keyboard input into optimistic picture
// changes and settled actions for the host, keeps the canvas at its box size and reports it.
// `plorimethPaneRuntime` runs inside the pane document only; the pane surface embeds its
// source after the pure helpers (plorimeth-pane-helpers.js) and the parts (plorimeth-pane-*.js),
// which it calls by name. The parts share one state object; each puts its functions on it,
// then each sets itself up in this order.
// Everything the document shows of outside text goes in through textContent or attributes.
ReplayUI.define("plorimethPaneRuntime", function (exports, modules) {
  "use strict";

  const PANE_PART_MODULES = [
    "plorimethPaneState",
    "plorimethPaneDrawing",
    "plorimethPaneAxes",
    "plorimethPaneHover",
    "plorimethPaneTimeline",
    "plorimethPaneMeters",
    "plorimethPaneSpectrum",
    "plorimethPaneXy",
    "plorimethPaneInput",
    "plorimethPaneMessages",
  ];

  function plorimethPaneRuntime(C) {
    // The document carries long bucket lists as columns (plorimeth-pane-helpers.js).
    var shared = { C: unpackRecords(C) };
    var starts = [
      plorimethPaneState,
      plorimethPaneDrawing,
      plorimethPaneAxes,
      plorimethPaneHover,
      plorimethPaneTimeline,
      plorimethPaneMeters,
      plorimethPaneSpectrum,
      plorimethPaneXy,
      plorimethPaneInput,
      plorimethPaneMessages,
    ].map(function (part) {
      return part(shared);
    });
    starts.forEach(function (start) {
      if (start) start();
    });
    shared.readTheme();
    shared.PAD_L = shared.leftPad();
    shared.plotW = Math.max(1, shared.width - shared.PAD_L);
    shared.view.anchorX = shared.PAD_L;
    new MutationObserver(function () {
      shared.readTheme();
      shared.draw(null, null);
    }).observe(shared.doc.body, { attributes: true, attributeFilter: ["class"] });
    shared.draw(null, null);
    if (window.ResizeObserver && shared.wrap) {
      new ResizeObserver(function () {
        shared.resize();
        shared.scheduleReport();
      }).observe(shared.wrap);
    } else shared.report();
    shared.armRatioQuery();
  }

  exports.plorimethPaneRuntime = plorimethPaneRuntime;
  exports.PANE_PARTS = PANE_PART_MODULES.map((name) => modules[name].part);
});
