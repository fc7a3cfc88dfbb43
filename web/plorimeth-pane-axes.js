// Axes and labels: the value scale of the active channel, the left padding it needs and the
// zero markers at the left edge.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneAxes", function (exports) {
  "use strict";

  // Holds the part's functions; its source is embedded whole.
  function plorimethPaneAxes(shared) {
    shared.scaleChannel = scaleChannel;
    shared.scaleLabels = scaleLabels;
    shared.markerReach = markerReach;
    shared.leftPad = leftPad;
    shared.drawActiveScale = drawActiveScale;
    shared.zeroMarkerLayout = zeroMarkerLayout;
    shared.drawZeroMarkers = drawZeroMarkers;

    // The channel whose value scale the left edge shows: the active one, else the first shown
    // channel with a range, so that a plot is never drawn without a scale.
    function scaleChannel() {
      var usable = function (c) {
        return c && c.visible && finiteNumber(c.displayMin) && finiteNumber(c.displayMax);
      };
      var active = shared.channels.filter(function (c) {
        return c.channelId === shared.activeId;
      })[0];
      if (shared.activeId !== null) return usable(active) ? active : null;
      return shared.channels.filter(usable)[0] || null;
    }

    // The scale's labels with their rows; all differ, whatever the channel's range.
    function scaleLabels(c) {
      var l = shared.local[c.channelId];
      var ys = shared.SCALE_ROWS.map(function (row) {
        return row[0] * shared.plotH;
      });
      var texts = distinctNumberTexts(
        ys.map(function (y) {
          return valueAtY(y, c.displayMin, c.displayMax, shared.plotH, l.gain, l.offset);
        }),
        fmtVal,
      );
      return ys.map(function (y, i) {
        var top = shared.SCALE_ROWS[i][1] === "top" ? y : shared.SCALE_ROWS[i][1] === "middle" ? y - 5 : y - 10;
        return { y: y, baseline: shared.SCALE_ROWS[i][1], text: texts[i], top: top, bottom: top + 10 };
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
      if (!shared.ctx) return 30;
      var c = shared.scaleChannel();
      if (!c) return 30;
      shared.ctx.font = "10px monospace";
      var markers = shared.zeroMarkerLayout();
      var pad = 30;
      shared.scaleLabels(c).forEach(function (label) {
        pad = Math.max(
          pad,
          Math.ceil(shared.ctx.measureText(label.text).width) + 3 + shared.markerReach(label, markers) + 2,
        );
      });
      return Math.min(Math.floor(shared.width / 3), pad);
    }

    function drawActiveScale(c) {
      shared.ctx.font = "10px monospace";
      shared.ctx.fillStyle = shared.channelColor(c, shared.channels.indexOf(c));
      shared.ctx.textAlign = "right";
      var markers = shared.zeroMarkerLayout();
      shared.scaleLabels(c).forEach(function (label) {
        shared.ctx.textBaseline = label.baseline;
        var x = shared.PAD_L - 3 - shared.markerReach(label, markers);
        shared.ctx.fillText(label.text, Math.max(shared.ctx.measureText(label.text).width + 1, x), label.y);
      });
    }

    // The zero markers at the left edge: one per shown channel with a range, grouped into bands
    // of rows where their zeros lie close together; `offset` is the tip's distance left of the
    // plot.
    function zeroMarkerLayout() {
      var items = [];
      shared.channels.forEach(function (c, index) {
        if (!c.visible || !shared.usableRange(c)) return;
        var y = Math.min(shared.plotH, Math.max(0, shared.yOf(c, 0)));
        items.push({ c: c, y: y, colour: shared.channelColor(c, index), active: c.channelId === shared.activeId });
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
        else if (bottom > shared.plotH - 4) top -= bottom - (shared.plotH - 4);
        if (top < 4 || top + (rows - 1) * 9 > shared.plotH - 4) top = shared.plotH / 2 - ((rows - 1) * 9) / 2;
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
      shared.zeroMarkerLayout().forEach(function (m) {
        var tip = shared.PAD_L - m.offset;
        shared.ctx.globalAlpha = shared.activeId && !m.active ? 0.35 : 1;
        shared.ctx.fillStyle = m.colour;
        shared.ctx.beginPath();
        shared.ctx.moveTo(tip, m.y);
        shared.ctx.lineTo(tip - m.len, m.y - m.h / 2);
        shared.ctx.lineTo(tip - m.len, m.y + m.h / 2);
        shared.ctx.closePath();
        shared.ctx.fill();
      });
      shared.ctx.globalAlpha = 1;
    }

    // Set up once every part has put its functions on `shared`.
    return function start() {
      shared.SCALE_ROWS = [
        [0, "top"],
        [0.5, "middle"],
        [1, "bottom"],
      ];
    };
  }

  exports.part = plorimethPaneAxes;
});
