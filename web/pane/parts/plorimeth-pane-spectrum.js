// Spectrum: the bars, axis ticks and peak of the spectrum pane.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneSpectrum", function (exports) {
  "use strict";

  // Fills `spectrum` with the functions the other parts call. Its source is embedded whole, so
  // all it uses comes in as arguments or is a pane helper.
  function plorimethPaneSpectrum(spectrum, state, stateFns) {
    spectrum.paneContext = paneContext;
    spectrum.drawSpectrum = drawSpectrum;

    // ---------------------------------------------------------------------------------
    // Spectrum and XY panes: sized in CSS pixels and scaled by the device pixel ratio.
    function paneContext(el, fallbackW, fallbackH) {
      var ratio = window.devicePixelRatio || 1;
      var cssW = el.clientWidth || fallbackW;
      var cssH = el.clientHeight || fallbackH;
      var bw = Math.round(cssW * ratio);
      var bh = Math.round(cssH * ratio);
      if (el.width !== bw) el.width = bw;
      if (el.height !== bh) el.height = bh;
      var c2 = el.getContext("2d");
      c2.setTransform(ratio, 0, 0, ratio, 0, 0);
      c2.fillStyle = state.T.plotBg;
      c2.fillRect(0, 0, cssW, cssH);
      return { c: c2, w: cssW, h: cssH };
    }

    function drawSpectrum() {
      var pane = stateFns.q("data-plorimeth-spectrum-pane");
      if (!pane) return;
      var s = state.model.spectrum;
      if (!s) {
        pane.hidden = true;
        return;
      }
      pane.hidden = false;
      showSpectrumTexts(s);
      var el = stateFns.q("data-plorimeth-spectrum-canvas");
      if (!el) return;
      var P = paneContext(el, 300, 120);
      var c2 = P.c;
      var notes = stateFns.q("data-plorimeth-spectrum-notes");
      c2.font = "12px sans-serif";
      if (s.error) {
        stateFns.setText(notes, String(s.error));
        c2.fillStyle = state.T.axisText || "#c8d0d4";
        c2.textBaseline = "middle";
        c2.fillText(String(s.error), 8, P.h / 2);
        return;
      }
      stateFns.setText(notes, (s.notes || []).join("; "));
      var mags = s.magnitudes || [];
      if (mags.length < 2) return;
      drawSpectrumPlot(P, s, mags);
    }

    // The pane's title with the peak and the window, its help, and the axis names.
    function showSpectrumTexts(s) {
      var text = state.C.text || {};
      var title = (text.spectrumPaneTitle || "Spectrum") + " -- " + (s.channelName || s.channelId || "");
      if (!s.error && finiteNumber(s.peakFrequencyHz))
        title += "   |   peak " + (state.model.estimateQualifier || "") + spectrumFrequencyText(s.peakFrequencyHz);
      if (finiteNumber(s.windowStartUs) && finiteNumber(s.windowEndUs)) {
        title +=
          "   (" +
          (s.windowStartUs / 1e6).toFixed(1) +
          " s-" +
          (s.windowEndUs / 1e6).toFixed(1) +
          " s " +
          (s.windowSource === "caliper" ? "caliper" : "visible") +
          ")";
      }
      var titleEl = stateFns.q("data-plorimeth-spectrum-title");
      stateFns.setText(titleEl, title);
      var help = [state.model.estimateHelp, state.model.sampleTimingHelp].filter(Boolean).join(" ");
      if (titleEl) {
        if (help) {
          titleEl.title = help;
          titleEl.setAttribute("aria-label", title + ". " + help);
        } else {
          titleEl.removeAttribute("title");
          titleEl.removeAttribute("aria-label");
        }
      }
      stateFns.setText(
        stateFns.q("data-plorimeth-spectrum-axis"),
        (text.spectrumFrequencyAxis || "Frequency (Hz)") +
          "       " +
          (text.spectrumMagnitudeAxis || "Magnitude") +
          (s.unit ? " (" + s.unit + ")" : ""),
      );
    }

    // The grid, the peak line under the bars, the bars, the frequency ticks and the peak and
    // magnitude labels, in the order they overlap.
    function drawSpectrumPlot(P, s, mags) {
      var c2 = P.c;
      var nyquist = s.nyquistHz > 0 ? s.nyquistHz : 1;
      var topValue = 0;
      for (var i = 1; i < mags.length; i++) if (mags[i] > topValue) topValue = mags[i];
      if (!(topValue > 0)) topValue = 1;
      // The magnitude labels stand left of the plot, clear of the bars and the peak line.
      c2.font = "10px sans-serif";
      var left = Math.max(36, Math.ceil(c2.measureText(fmtVal(topValue)).width) + 6);
      var pw = P.w - left;
      var ph = P.h - 18;
      c2.strokeStyle = state.T.grid;
      c2.lineWidth = 1;
      var gridStep = Math.max(20, ph / 3);
      for (var gy = ph; gy >= 0; gy -= gridStep) {
        c2.beginPath();
        c2.moveTo(left, gy + 0.5);
        c2.lineTo(P.w, gy + 0.5);
        c2.stroke();
      }
      // The peak line goes under the bars, so that the peak's own bar stays in sight.
      var hasPeak = finiteNumber(s.peakFrequencyHz) && nyquist > 0;
      var px = hasPeak ? left + Math.min(1, s.peakFrequencyHz / nyquist) * pw : 0;
      if (hasPeak) {
        c2.strokeStyle = "#d4a25f";
        c2.beginPath();
        c2.moveTo(px, 0);
        c2.lineTo(px, ph);
        c2.stroke();
      }
      c2.strokeStyle = "#5fb3d4";
      c2.beginPath();
      mags.forEach(function (m, k) {
        var bx = left + (k / (mags.length - 1)) * pw;
        var h = Math.min(ph, (Math.max(0, m) / topValue) * ph);
        c2.moveTo(bx, ph);
        c2.lineTo(bx, ph - h);
      });
      c2.stroke();
      c2.strokeStyle = state.T.axis;
      c2.beginPath();
      c2.moveTo(left, ph + 0.5);
      c2.lineTo(P.w, ph + 0.5);
      c2.stroke();
      drawFrequencyTicks(P, left, pw, ph, nyquist);
      if (hasPeak) drawPeakLabel(P, px, s.peakFrequencyHz);
      c2.fillStyle = state.T.axisText || "#c8d0d4";
      c2.font = "10px sans-serif";
      c2.textAlign = "right";
      c2.textBaseline = "top";
      c2.fillText(fmtVal(topValue), left - 3, 0);
      c2.textBaseline = "bottom";
      c2.fillText("0", left - 3, ph);
    }

    function drawFrequencyTicks(P, left, pw, ph, nyquist) {
      var c2 = P.c;
      c2.fillStyle = state.T.axisText || "#c8d0d4";
      c2.font = "10px sans-serif";
      c2.textBaseline = "top";
      c2.textAlign = "center";
      var step = spectrumTickStep(nyquist);
      for (var f = 0; f <= nyquist * (1 + 1e-6); f += step) {
        var fxp = left + (f / nyquist) * pw;
        c2.beginPath();
        c2.moveTo(fxp, ph);
        c2.lineTo(fxp, ph + 3);
        c2.stroke();
        var tickText = spectrumFrequencyText(f);
        var half = c2.measureText(tickText).width / 2;
        c2.fillText(tickText, Math.min(P.w - half - 1, Math.max(left + half, fxp)), ph + 4);
      }
    }

    function drawPeakLabel(P, px, peakFrequencyHz) {
      var c2 = P.c;
      c2.font = "bold 10px sans-serif";
      c2.textAlign = "left";
      var peakText = spectrumFrequencyText(peakFrequencyHz);
      var peakW = c2.measureText(peakText).width;
      var peakX = px + 4 + peakW + 1 <= P.w ? px + 4 : px - 4 - peakW;
      // On a box of its own, so that grid lines and bars do not run through it.
      c2.fillStyle = state.T.plotBg;
      c2.fillRect(peakX - 2, 0, peakW + 4, 12);
      c2.fillStyle = "#d4a25f";
      c2.fillText(peakText, peakX, 1);
    }

    return null;
  }

  exports.part = plorimethPaneSpectrum;
});
