// The fast trace primitives against the plain canvas calls they stand for, in Chromium's
// software rasteriser: the same pixels within anti-aliasing, for smooth and noisy lines.
import { after, before } from "node:test";
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import { loadLibrary } from "../test-support/load.mjs";
import { openProfile } from "./harness.mjs";

const h = loadLibrary().ui.modules.plorimethPaneHelpers;

let profile;
before(async () => {
  profile = await openProfile();
});
after(async () => {
  await profile.close();
});

// Draws `reference` and `fast` on two canvases of one page and answers how many pixels differ
// by more than `tolerance` in any channel, and how many pixels either drew at all.
async function compare(setup, reference, fast, tolerance = 96) {
  const page = await profile.context.newPage();
  try {
    await page.setContent("<canvas id=a width=600 height=200></canvas><canvas id=b width=600 height=200></canvas>");
    await page.addScriptTag({
      content: [h.rowCrossings, h.strokePolyline, h.fillEnvelope, h.strokedRun].map(String).join("\n"),
    });
    return await page.evaluate(
      ({ setup, reference, fast, tolerance }) => {
        const data = new Function("return (" + setup + ")()")();
        const draw = (id, body) => {
          const ctx = document.getElementById(id).getContext("2d");
          ctx.lineWidth = data.lineWidth;
          ctx.globalAlpha = data.alpha;
          new Function("ctx", "data", body)(ctx, data);
          return ctx.getImageData(0, 0, 600, 200).data;
        };
        const a = draw("a", reference);
        const b = draw("b", fast);
        let differ = 0;
        let drawn = 0;
        let inkA = 0;
        let inkB = 0;
        for (let i = 0; i < a.length; i += 4) {
          if (a[i + 3] || b[i + 3]) drawn++;
          inkA += a[i + 3];
          inkB += b[i + 3];
          // Colours are compared as they show (times their opacity): the colour of a pixel
          // that is almost transparent says nothing.
          for (let k = 0; k < 4; k++) {
            const shown = (d) => (k === 3 ? d[i + 3] : (d[i + k] * d[i + 3]) / 255);
            if (Math.abs(shown(a) - shown(b)) > tolerance) {
              differ++;
              break;
            }
          }
        }
        return { differ, drawn, ink: inkB / Math.max(1, inkA) };
      },
      { setup: setup.toString(), reference, fast, tolerance },
    );
  } finally {
    await page.close();
  }
}

// Lines of 560 values a pixel apart: smooth (a slow sine) or noise (every value anywhere).
const lines = {
  smooth: () => {
    const y = [];
    for (let i = 0; i < 560; i++) y.push(100 + 80 * Math.sin(i / 60));
    return y;
  },
  noise: () => {
    let seed = 7;
    const y = [];
    for (let i = 0; i < 560; i++) {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      y.push(10 + (seed / 2147483648) * 180);
    }
    return y;
  },
};

test("the value line drawn as pieces covers what one stroke covers", async () => {
  for (const [name, values] of Object.entries(lines)) {
    for (const [lineWidth, alpha, steps] of [
      [1.5, 1, true],
      [2.5, 0.35, true],
      [1.5, 1, false],
    ]) {
      // Held steps (level, then upright) or straight lines from vertex to vertex.
      const setup = `() => {
        const y = (${values.toString()})();
        const vx = [];
        const vy = [];
        y.forEach((v, i) => {
          const x = 20.25 + i;
          if (i > 0 && ${steps}) { vx.push(x); vy.push(y[i - 1]); }
          vx.push(x);
          vy.push(v);
        });
        return { vx, vy, lineWidth: ${lineWidth}, alpha: ${alpha} };
      }`;
      const reference = `ctx.strokeStyle = "#5fb3d4"; ctx.beginPath(); data.vx.forEach((x, i) => ctx[i ? "lineTo" : "moveTo"](x, data.vy[i])); ctx.stroke();`;
      const fast = `strokePolyline(ctx, data.vx, data.vy, "#5fb3d4");`;
      const { differ, drawn } = await compare(setup, reference, fast);
      const label = `${name}, width ${lineWidth}, alpha ${alpha}, ${steps ? "steps" : "straight"}`;
      assert.ok(drawn > 500, label + ": something was drawn");
      assert.ok(differ <= drawn * 0.01, `${label}: ${differ} of ${drawn} pixels differ`);
    }
  }
});

test("the envelope filled by pixel column holds what its outline polygon holds", async () => {
  for (const [name, values] of Object.entries(lines)) {
    const setup = `() => {
      const y = (${values.toString()})();
      const xs = y.map((_, i) => 20.5 + i * 0.9);
      const tops = y.map((v) => v - 6);
      const bottoms = y.map((v, i) => v + 6 + (i % 7));
      return { xs, tops, bottoms, lineWidth: 1, alpha: 1 };
    }`;
    const reference = `ctx.fillStyle = "#5fb3d433"; ctx.beginPath(); data.xs.forEach((x, i) => ctx.lineTo(x, data.tops[i])); for (let i = data.xs.length - 1; i >= 0; i--) ctx.lineTo(data.xs[i], data.bottoms[i]); ctx.closePath(); ctx.fill();`;
    const fast = `fillEnvelope(ctx, data.xs, data.tops, data.bottoms, "#5fb3d433");`;
    // Each column holds the polygon's amount of colour; only the shading of the pixels its
    // edges cross differs (the band is translucent, so by less than its own opacity).
    const { differ, drawn, ink } = await compare(setup, reference, fast, 24);
    assert.ok(drawn > 2000, name + ": something was drawn");
    assert.ok(differ <= drawn * 0.01, `${name}: ${differ} of ${drawn} pixels differ`);
    assert.ok(Math.abs(ink - 1) < 0.1, `${name}: ink ${ink}`);
  }
});

test("an overview margin drawn from the buckets that reach it shows what the whole overview shows there", async () => {
  // A zoomed-out plot leaves margins left and right of its detail band; only they show the
  // overview, through a clip. Margins with fractional edges, buckets closer and farther apart
  // than a pixel.
  for (const [name, values] of Object.entries(lines)) {
    for (const [spacing, margins] of [
      [
        1,
        [
          [0, 80.4],
          [512.6, 600],
        ],
      ],
      [0.45, [[30.5, 95.25]]],
      [
        7.3,
        [
          [0, 64.7],
          [333.3, 420],
        ],
      ],
    ]) {
      const setup = `() => {
        const y = (${values.toString()})();
        const xs = y.map((_, i) => -40.25 + i * ${spacing});
        return { xs, tops: y.map((v) => v - 5), bottoms: y.map((v) => v + 5), margins: ${JSON.stringify(margins)}, lineWidth: 1, alpha: 1 };
      }`;
      const margin = (fill, run) => `data.margins.forEach((r) => {
          ctx.save(); ctx.beginPath(); ctx.rect(r[0], 0, r[1] - r[0], 200); ctx.clip();
          ${fill};
          const run = ${run};
          ctx.strokeStyle = "#5fb3d488";
          [data.tops, data.bottoms].forEach((ys) => { ctx.beginPath(); for (let i = run[0]; i <= run[1]; i++) ctx[i > run[0] ? "lineTo" : "moveTo"](data.xs[i], ys[i]); ctx.stroke(); });
          ctx.restore();
        });`;
      const reference = margin(
        `fillEnvelope(ctx, data.xs, data.tops, data.bottoms, "#5fb3d40c")`,
        "[0, data.xs.length - 1]",
      );
      const fast = margin(
        `fillEnvelope(ctx, data.xs, data.tops, data.bottoms, "#5fb3d40c", r)`,
        "strokedRun(data.xs, r[0], r[1])",
      );
      const { differ, drawn } = await compare(setup, reference, fast, 2);
      const label = `${name}, ${spacing} px apart`;
      assert.ok(drawn > 500, label + ": something was drawn");
      assert.equal(differ, 0, `${label}: ${differ} of ${drawn} pixels differ`);
    }
  }
});
