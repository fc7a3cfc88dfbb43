// The canvas script of a pane document: draws the waveform (or the meter tiles), the
// spectrum and XY panes, turns pointer, wheel and keyboard input into optimistic picture
// changes and settled actions for the host, keeps the canvas at its box size and reports it.
// `plorimethPaneRuntime` runs inside the pane document only; the pane surface embeds its
// source after the pure helpers (plorimeth-pane-helpers.js) and the parts (plorimeth-pane-*.js),
// which it calls by name. It is the wiring of the parts: the state part fills the one state
// object (data only) and `stateFns` with the functions over it; every other part gets the
// state, `stateFns` and the parts it calls, and fills its own object with what it offers.
// Some call each other in a circle (drawing draws the hover readout, which draws with
// drawing's lines), so every part's object exists before the first part is made, and no part
// calls another before all are made; then each sets itself up in this order.
// Everything the document shows of outside text goes in through textContent or attributes.
ReplayUI.define("plorimethPaneRuntime", function (exports, modules) {
  "use strict";

  // The parts' modules, each offering its `part`.
  const PANE_PART_MODULES = [
    modules.plorimethPaneState,
    modules.plorimethPaneDrawing,
    modules.plorimethPaneAxes,
    modules.plorimethPaneHover,
    modules.plorimethPaneTimeline,
    modules.plorimethPaneMeters,
    modules.plorimethPaneSpectrum,
    modules.plorimethPaneXy,
    modules.plorimethPaneInput,
    modules.plorimethPaneSteps,
    modules.plorimethPaneMessages,
  ];

  function plorimethPaneRuntime(C) {
    var state = {};
    var stateFns = {};
    var drawing = {};
    var axes = {};
    var hover = {};
    var timeline = {};
    var meters = {};
    var spectrum = {};
    var xy = {};
    var input = {};
    var steps = {};
    var messages = {};
    var starts = [
      // The document carries long bucket lists as columns (plorimeth-pane-helpers.js).
      plorimethPaneState(state, stateFns, unpackRecords(C)),
      plorimethPaneDrawing(drawing, state, stateFns, axes, hover, timeline, meters, spectrum, xy, input),
      plorimethPaneAxes(axes, state, stateFns),
      plorimethPaneHover(hover, state, stateFns, drawing, timeline),
      plorimethPaneTimeline(timeline, state, stateFns, drawing),
      plorimethPaneMeters(meters, state, stateFns, drawing),
      plorimethPaneSpectrum(spectrum, state, stateFns),
      plorimethPaneXy(xy, state, stateFns, drawing, spectrum),
      plorimethPaneInput(input, state, stateFns, drawing, steps),
      plorimethPaneSteps(steps, state, stateFns, input, drawing),
      plorimethPaneMessages(messages, state, stateFns, drawing, axes, xy, input),
    ];
    starts.forEach(function (start) {
      if (start) start();
    });
    stateFns.readTheme();
    state.PAD_L = axes.leftPad();
    state.plotW = Math.max(1, state.width - state.PAD_L);
    state.view.anchorX = state.PAD_L;
    new MutationObserver(function () {
      stateFns.readTheme();
      drawing.draw(null, null);
    }).observe(state.doc.body, { attributes: true, attributeFilter: ["class"] });
    drawing.draw(null, null);
    if (window.ResizeObserver && state.wrap) {
      new ResizeObserver(function () {
        messages.resize();
        messages.scheduleReport();
      }).observe(state.wrap);
    } else messages.report();
    messages.armRatioQuery();
  }

  exports.plorimethPaneRuntime = plorimethPaneRuntime;
  exports.PANE_PARTS = PANE_PART_MODULES.map((partModule) => partModule.part);
});
