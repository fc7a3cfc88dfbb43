// The host page's state: the theme, the open recording and its views, the view the pane
// shows, and the generations that every wait is checked against. The host's services
// (host-services.js), the host controller (viewer.js), the recording views (offline.js,
// recording-actions.js, recording-reads.js) and the self-test driver (verify.js) read and
// write it here and nowhere else; the module's members are its fields.
//
// Every wait is followed by a check that what it waited for is still wanted (`epoch` for an
// open, `turn` for a display and for actions), so a late answer never changes a newer
// recording or view.
ReplayUI.define("viewerState", function (exports) {
  "use strict";

  // "dark" or "light"; the host controller starts it from the stored choice.
  exports.theme = "dark";
  // The generation of the open recording, of the shown display, and of the Library list.
  exports.epoch = 0;
  // The generation of displays: each display takes the next one as its turn, which its document
  // carries. It only grows, so that no two displays ever share a turn, whatever failed between.
  exports.displayEpoch = 0;
  // The turn the page stands for: the newest display's while it is made, else the shown
  // document's. A display that fails gives it back to the document the person sees
  // (host-services.js, `answerAgain`); a load still on its way then holds a turn that is
  // neither, and its answer changes nothing.
  exports.turn = 0;
  exports.libraryTurn = 0;
  // The view choices of the open recording.
  exports.views = [];
  // What answers the actions of the current display's document; null while its load is on
  // its way.
  exports.respond = null;
  // How far the document of the newest display has come: written, listening, loaded, whether
  // its plot, if it shows one, has reported its size (the pane reports it once laid out, and
  // the report rewrites the document at a plot width the view did not know), and whether it is
  // shown yet. The view the pane shows is the frames' (pane-frames.js). See displaySettled in
  // host-services.js.
  exports.writtenDocument = null;
  // What the latest document of each view of the open recording showed beyond what it had
  // told (a gesture not yet settled, steps given while the answer to a settled one was on its
  // way, presses not yet posted), by the view's number, kept as `{ turn, text }` for the next
  // document of the view to take on (host-services.js).
  exports.keptViews = new Map();
  // A window resize that the view has not yet been told about: it may fit the plot again.
  exports.resizeTimer = null;
  // Known before the route answers, so that a failure during start-up can still be reported.
  exports.inputs = { names: [], testStage: "", verify: false };
  // The bytes Save would store, and the Library id of the shown recording.
  exports.currentPackage = null;
  exports.currentLibraryId = null;
  // The Library row waiting for its deletion to be confirmed, and whether Save or a deletion
  // is under way.
  exports.deletion = null;
  exports.saving = false;
  exports.deleting = false;

  // A field that is not listed above is an error, not a new field.
  Object.seal(exports);
});
