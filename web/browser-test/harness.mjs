// Chromium driven by playwright-core, with the Debian browser found on PATH (never a
// downloaded one). The page-to-application channel is stood in for by a binding that
// collects every message, as the application would print them.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

function chromiumPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", "command -v " + name], { encoding: "utf8" }).trim();
    } catch (_) {
      // try the next name
    }
  }
  throw new Error("chromium was not found on PATH");
}

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: ["--no-sandbox", "--disable-gpu"] });
}

// One browser profile for a sequence of pages, so that local storage carries over.
export async function openProfile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-profile-"));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath(),
    args: ["--no-sandbox", "--disable-gpu"],
    viewport: { width: 1000, height: 750 },
  });
  return {
    context,
    close: async () => {
      await context.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// `viewport`, when given, is the page's size from before it loads.
export async function openPage(context, url, viewport) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const messages = [];
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.exposeFunction("__plorimethHostMessage", (text) => messages.push(text));
  await page.addInitScript(() => {
    if (window.top !== window) return;
    window.webkit = { messageHandlers: { plorimeth: { postMessage: (text) => window.__plorimethHostMessage(text) } } };
  });
  await page.goto(url);
  return { page, messages, errors };
}

// Waits until the application would have ended: a "PASS" or a "FAIL ..." message.
export async function verdict(messages, timeoutMs = 120000) {
  const started = Date.now();
  for (;;) {
    const last = messages.find((m) => m === "PASS" || m.startsWith("FAIL "));
    if (last) return last;
    if (Date.now() - started > timeoutMs)
      return "no verdict after " + timeoutMs + " ms; messages: " + JSON.stringify(messages);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
