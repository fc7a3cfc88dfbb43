// The screens of a recording view: one table, which each screen's own module registers into
// as it is defined. The pane surface asks it which screen a view's state shows and how that
// screen names its display; a screen drawn by a document of its own (Spatial, raster, scene)
// gives that document's parts, the others are drawn by the pane's canvas. One screen is the
// fallback, shown when no other one's state is there. The library's module `screenTable`.
ReplayUI.define("screenTable", function (exports) {
  "use strict";

  const screens = [];
  let fallback = null;

  // `screen`: `kind`, the screen's name in the pane; `icon`, its display button's picture (an
  // SVG element); `shows`, whether a view's state shows it, given the state's display mode (a
  // text) and the state (none for the fallback, `fallback: true`); and, each when it differs
  // from the default, `displayId` (the display's id among the view's choices, by default the
  // kind), `name` (the display's own name, by default none), `label` (its button's label, by
  // default the name) and `parts` (the parts of its own document, by default none).
  function register(screen) {
    const kind = screen && screen.kind;
    if (typeof kind !== "string" || kind === "") throw new Error("A screen is registered without its kind");
    if (screens.some((s) => s.kind === kind)) throw new Error("The screen " + kind + " is registered twice");
    const isFallback = screen.fallback === true;
    if (isFallback && fallback) throw new Error("The screen " + kind + " is a second fallback");
    if (!isFallback && typeof screen.shows !== "function")
      throw new Error("The screen " + kind + " does not say when it is shown");
    const name = screen.name || (() => "");
    const entry = Object.freeze({
      kind,
      icon: typeof screen.icon === "string" ? screen.icon : "",
      shows: isFallback ? () => false : screen.shows,
      displayId: screen.displayId || (() => kind),
      name,
      label: screen.label || ((state) => name(state)),
      parts: screen.parts || null,
    });
    screens.push(entry);
    if (isFallback) fallback = entry;
  }

  // The screen a view's state shows: the one whose state is there, else the fallback.
  function shownScreen(state) {
    const mode = typeof state.displayMode === "string" ? state.displayMode : "";
    return screens.find((s) => s.shows(mode, state)) || fallback;
  }

  const kinds = () => screens.map((s) => s.kind);

  Object.assign(exports, { register, shownScreen, kinds });
});
