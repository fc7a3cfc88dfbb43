// externalLinks: cuts a text into plain parts and safe HTTPS links.
ReplayUI.define("externalLinks", function (exports) {
  "use strict";

  const MAX_URL_LENGTH = 2048;

  function safeHttpsUrl(candidate) {
    if (typeof candidate !== "string" || candidate.length > MAX_URL_LENGTH) return null;
    let url;
    try {
      url = new URL(candidate);
    } catch (_) {
      return null;
    }
    if (url.protocol !== "https:" || !url.hostname || url.username || url.password) return null;
    return candidate;
  }

  function splitHttpsLinks(text) {
    const source = typeof text === "string" ? text : "";
    const parts = [];
    const pushText = (value) => {
      if (!value) return;
      const last = parts[parts.length - 1];
      if (last && last.kind === "text") last.text += value;
      else parts.push({ kind: "text", text: value });
    };
    const pattern = /https:\/\/[^\s<>"'`()[\]{}]*/g;
    let at = 0;
    let match;
    while ((match = pattern.exec(source)) !== null) {
      const run = match[0].replace(/[.,;:!?]+$/, "");
      const url = safeHttpsUrl(run);
      if (!url) continue; // an unsafe run stays inside the surrounding text
      pushText(source.slice(at, match.index));
      parts.push({ kind: "link", url });
      at = match.index + run.length;
    }
    pushText(source.slice(at));
    return parts;
  }

  exports.MAX_URL_LENGTH = MAX_URL_LENGTH;
  exports.safeHttpsUrl = safeHttpsUrl;
  exports.splitHttpsLinks = splitHttpsLinks;
});
