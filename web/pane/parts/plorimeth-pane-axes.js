// Axes and labels: the value scale of the active channel, the left padding it needs and the
// zero markers at the left edge.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneAxes", function (exports) {
  "use strict";

  // Fills `axes` with the functions the other parts call. Its source is embedded whole, so all
  // it uses comes in as arguments or is a pane helper.
  function plorimethPaneAxes(axes, state, stateFns) {
    // The label rows of the scale: their place down the plot and their text baseline.
    var SCALE_ROWS = [
      [0, "top"],
      [0.5, "middle"],
      [1, "bottom"],
    ];
    axes.scaleChannel = scaleChannel;
    axes.leftPad = leftPad;
    axes.drawActiveScale = drawActiveScale;
    axes.drawZeroMarkers = drawZeroMarkers;

    // The channel whose value scale the left edge shows: the active one, else the first shown
    // channel with a range, so that a plot is never drawn without a scale.
    function scaleChannel() {
      var usable = function (c) {
        return c && c.visible && finiteNumber(c.displayMin) && finiteNumber(c.displayMax);
      };
      var active = state.channels.filter(function (c) {
        return c.channelId === state.activeId;
      })[0];
      if (state.activeId !== null) return usable(active) ? active : null;
      return state.channels.filter(usable)[0] || null;
    }

    // The scale's labels with their rows; all differ, whatever the channel's range.
    function scaleLabels(c) {
      var l = state.local[c.channelId];
      var ys = SCALE_ROWS.map(function (row) {
        return row[0] * state.plotH;
      });
      var texts = distinctNumberTexts(
        ys.map(function (y) {
          return valueAtY(y, c.displayMin, c.displayMax, state.plotH, l.gain, l.offset);
        }),
        fmtVal,
      );
      return ys.map(function (y, i) {
        var top = SCALE_ROWS[i][1] === "top" ? y : SCALE_ROWS[i][1] === "middle" ? y - 5 : y - 10;
        return { y: y, baseline: SCALE_ROWS[i][1], text: texts[i], top: top, bottom: top + 10 };
      });
    }

    // How far left of the plot a label row must end so that no zero marker covers it.
    function markerReach(label, markers) {
      var reach = 0;
      markers.forEach(function (m) {
        if (m.y + m.h / 2 + 1 >= label.top && m.y - m.h / 2 - 1 <= label.bottom)
          reach = Math.max(reach, m.offset + m.len + 1);
      });
      return reach;
    }

    // The left pad: wide enough for every scale label beside the zero markers of its row.
    function leftPad() {
      if (!state.ctx) return 30;
      var c = scaleChannel();
      if (!c) return 30;
      state.ctx.font = "10px monospace";
      var markers = zeroMarkerLayout();
      var pad = 30;
      scaleLabels(c).forEach(function (label) {
        pad = Math.max(pad, Math.ceil(state.ctx.measureText(label.text).width) + 3 + markerReach(label, markers) + 2);
      });
      return Math.min(Math.floor(state.width / 3), pad);
    }

    function drawActiveScale(c) {
      state.ctx.font = "10px monospace";
      state.ctx.fillStyle = stateFns.channelColor(c, state.channels.indexOf(c));
      state.ctx.textAlign = "right";
      var markers = zeroMarkerLayout();
      scaleLabels(c).forEach(function (label) {
        state.ctx.textBaseline = label.baseline;
        var x = state.PAD_L - 3 - markerReach(label, markers);
        state.ctx.fillText(label.text, Math.max(state.ctx.measureText(label.text).width + 1, x), label.y);
      });
    }

    // The zero markers at the left edge: one per shown channel with a range, grouped into bands
    // of rows where their zeros lie close together; `offset` is the tip's distance left of the
    // plot.
    function zeroMarkerLayout() {
      var items = [];
      state.channels.forEach(function (c, index) {
        if (!c.visible || !stateFns.usableRange(c)) return;
        var y = Math.min(state.plotH, Math.max(0, stateFns.yOf(c, 0)));
        items.push({ c: c, y: y, colour: stateFns.channelColor(c, index), active: c.channelId === state.activeId });
      });
      items.sort(function (a, b) {
        return a.y - b.y;
      });
      var bands = [];
      items.forEach(function (item) {
        var band = bands[bands.length - 1];
        if (band && Math.abs(item.y - band[0].y) <= 9) band.push(item);
        else bands.push([item]);
      });
      var markers = [];
      bands.forEach(function (band) {
        band.sort(function (a, b) {
          return (b.active ? 1 : 0) - (a.active ? 1 : 0);
        });
        var rows = Math.ceil(band.length / 4);
        var top = band[0].y - ((rows - 1) * 9) / 2;
        var bottom = top + (rows - 1) * 9;
        if (top < 4) top = 4;
        else if (bottom > state.plotH - 4) top -= bottom - (state.plotH - 4);
        if (top < 4 || top + (rows - 1) * 9 > state.plotH - 4) top = state.plotH / 2 - ((rows - 1) * 9) / 2;
        band.forEach(function (item, i) {
          markers.push({
            offset: 1 + (i % 4) * 8,
            y: top + Math.floor(i / 4) * 9,
            h: item.active ? 12 : 8,
            len: item.active ? 10 : 7,
            colour: item.colour,
            active: item.active,
          });
        });
      });
      return markers;
    }

    function drawZeroMarkers() {
      zeroMarkerLayout().forEach(function (m) {
        var tip = state.PAD_L - m.offset;
        state.ctx.globalAlpha = state.activeId && !m.active ? 0.35 : 1;
        state.ctx.fillStyle = m.colour;
        state.ctx.beginPath();
        state.ctx.moveTo(tip, m.y);
        state.ctx.lineTo(tip - m.len, m.y - m.h / 2);
        state.ctx.lineTo(tip - m.len, m.y + m.h / 2);
        state.ctx.closePath();
        state.ctx.fill();
      });
      state.ctx.globalAlpha = 1;
    }

    return null;
  }

  exports.part = plorimethPaneAxes;
});
