// plorimethTextKeys: the text-key map. Every text of a pane is found by its key; the catalog
// gives the words. The device-control keys have no text on the desktop page.
ReplayUI.define("plorimethTextKeys", function (exports) {
  "use strict";

  const PLORIMETH_TEXT_IDS = Object.freeze({
    title: "talvoro-plorimeth-title",
    replayStatus: "talvoro-plorimeth-status-replay",
    loadingStatus: "talvoro-plorimeth-status-loading",
    failedStatus: "talvoro-plorimeth-status-failed",
    emptyStatus: "talvoro-plorimeth-status-empty",
    unavailableStatus: "talvoro-plorimeth-status-unavailable",
    hide: "talvoro-plorimeth-control-hide",
    show: "talvoro-plorimeth-control-show",
    modeReplay: "talvoro-plorimeth-control-mode-replay",
    modeReplayHint: "talvoro-plorimeth-control-mode-replay-hint",
    channelVisibility: "talvoro-plorimeth-control-channel-visibility",
    yAdjustHint: "talvoro-plorimeth-control-y-adjust-hint",
    gain: "talvoro-plorimeth-control-gain",
    offset: "talvoro-plorimeth-control-offset",
    channelReset: "talvoro-plorimeth-control-channel-reset",
    channelResetHint: "talvoro-plorimeth-control-channel-reset-hint",
    couplingDc: "talvoro-plorimeth-control-coupling-dc",
    couplingAc: "talvoro-plorimeth-control-coupling-ac",
    couplingHint: "talvoro-plorimeth-control-coupling-hint",
    spectrumToggle: "talvoro-plorimeth-control-spectrum-toggle",
    spectrumToggleHint: "talvoro-plorimeth-control-spectrum-toggle-hint",
    spectrumPaneTitle: "talvoro-plorimeth-spectrum-pane-title",
    spectrumFrequencyAxis: "talvoro-plorimeth-spectrum-axis-frequency",
    spectrumMagnitudeAxis: "talvoro-plorimeth-spectrum-axis-magnitude",
    fullCapture: "talvoro-plorimeth-control-full-capture",
    fullCaptureHint: "talvoro-plorimeth-control-full-capture-hint",
    traceSmoothingHint: "talvoro-plorimeth-control-trace-smoothing-hint",
    displayModeHint: "talvoro-plorimeth-control-display-mode-hint",
    timeAxis: "talvoro-plorimeth-axis-time",
    valueAxis: "talvoro-plorimeth-axis-value",
    eventMarkers: "talvoro-plorimeth-legend-event-markers",
    markerPrev: "talvoro-plorimeth-control-marker-prev",
    markerNext: "talvoro-plorimeth-control-marker-next",
    markerNavKindHint: "talvoro-plorimeth-control-marker-nav-kind-hint",
    markerNavSetLabel: "talvoro-plorimeth-control-marker-nav-set-label",
    meterRangeAuto: "talvoro-plorimeth-meter-range-auto",
    meterObservedMin: "talvoro-plorimeth-meter-observed-min",
    meterObservedMax: "talvoro-plorimeth-meter-observed-max",
    meterZoneNormal: "talvoro-plorimeth-meter-zone-normal",
    meterZoneOutsideNormal: "talvoro-plorimeth-meter-zone-outside-normal",
    meterZoneDanger: "talvoro-plorimeth-meter-zone-danger",
    timingQuantizedHelp: "talvoro-plorimeth-timing-quantized-help",
    timingEstimateHelp: "talvoro-plorimeth-timing-estimate-help",
    spatialCursor: "talvoro-plorimeth-spatial-cursor",
    saveDefaultNamePrefix: "talvoro-plorimeth-control-save-default-name-prefix",
    currentTemporaryName: "talvoro-plorimeth-control-current-temporary-name",
    liveStatus: "talvoro-plorimeth-status-live",
    liveReadyStatus: "talvoro-plorimeth-status-live-ready",
    armedStatus: "talvoro-plorimeth-status-armed",
    autoScale: "talvoro-plorimeth-control-auto-scale",
    commonScale: "talvoro-plorimeth-control-common-scale",
    autoScaleHint: "talvoro-plorimeth-control-auto-scale-hint",
    commonScaleHint: "talvoro-plorimeth-control-common-scale-hint",
    modeLiveHint: "talvoro-plorimeth-control-mode-live-hint",
    libraryHint: "talvoro-plorimeth-control-library-hint",
    saveCaptureHint: "talvoro-plorimeth-control-save-capture-hint",
    adapterChipHint: "talvoro-plorimeth-control-adapter-chip-hint",
    horizontalModeHint: "talvoro-plorimeth-control-horizontal-mode-hint",
    triggerModeHint: "talvoro-plorimeth-control-trigger-mode-hint",
    archiveSectionHint: "talvoro-plorimeth-control-archive-section-hint",
    archivedAtLabel: "talvoro-plorimeth-control-archived-at-label",
    archiveExpiresLabel: "talvoro-plorimeth-control-archive-expires-label",
    coupling: "talvoro-plorimeth-control-coupling",
    viewport: "talvoro-plorimeth-control-viewport",
    replaySelector: "talvoro-plorimeth-control-replay-selector",
    modeLive: "talvoro-plorimeth-control-mode-live",
    refresh: "talvoro-plorimeth-control-refresh",
    startCapture: "talvoro-plorimeth-control-start-capture",
    stopCapture: "talvoro-plorimeth-control-stop-capture",
    saveCapture: "talvoro-plorimeth-control-save-capture",
    saveCurrentCapture: "talvoro-plorimeth-control-save-current-capture",
    saveCurrentCaptureHint: "talvoro-plorimeth-control-save-current-capture-hint",
    saveNameLabel: "talvoro-plorimeth-control-save-name-label",
    saveNamePlaceholder: "talvoro-plorimeth-control-save-name-placeholder",
    saveDescriptionLabel: "talvoro-plorimeth-control-save-description-label",
    saveDescriptionPlaceholder: "talvoro-plorimeth-control-save-description-placeholder",
    panLeft: "talvoro-plorimeth-control-pan-left",
    panRight: "talvoro-plorimeth-control-pan-right",
    zoomIn: "talvoro-plorimeth-control-zoom-in",
    zoomOut: "talvoro-plorimeth-control-zoom-out",
    fit: "talvoro-plorimeth-control-fit",
    qualityGap: "talvoro-plorimeth-legend-quality-gap",
    meterRefit: "talvoro-plorimeth-meter-refit",
    meterRefitHint: "talvoro-plorimeth-meter-refit-hint",
    spatialLabel: "talvoro-plorimeth-spatial-label",
    spatialResetView: "talvoro-plorimeth-spatial-reset-view",
    spatialLoading: "talvoro-plorimeth-spatial-loading",
    spatialNoPose: "talvoro-plorimeth-spatial-no-pose",
    spatialModelUnavailable: "talvoro-plorimeth-spatial-model-unavailable",
    spatialWebglUnavailable: "talvoro-plorimeth-spatial-webgl-unavailable",
    spatialSampleTime: "talvoro-plorimeth-spatial-sample-time",
    spatialQuaternion: "talvoro-plorimeth-spatial-quaternion",
    spatialOrbitHelp: "talvoro-plorimeth-spatial-orbit-hint",
    spatialGridOnePlane: "talvoro-plorimeth-spatial-grid-one-plane",
    spatialGridThreePlanes: "talvoro-plorimeth-spatial-grid-three-planes",
    spatialGridToggleHint: "talvoro-plorimeth-spatial-grid-toggle-hint",
    spatialVariantLabel: "talvoro-plorimeth-spatial-variant-label",
    rasterUnavailable: "talvoro-plorimeth-raster-unavailable",
    rasterNoFrame: "talvoro-plorimeth-raster-no-frame",
    rasterAvailableFrom: "talvoro-plorimeth-raster-available-from",
    sceneUnavailable: "talvoro-plorimeth-scene-unavailable",
    sceneNoFrame: "talvoro-plorimeth-scene-no-frame",
    sceneAvailableFrom: "talvoro-plorimeth-scene-available-from",
    scenePickHint: "talvoro-plorimeth-scene-pick-hint",
    library: "talvoro-plorimeth-control-library",
    savedSection: "talvoro-plorimeth-control-saved-section",
    archiveSection: "talvoro-plorimeth-control-archive-section",
    deleteControl: "talvoro-plorimeth-control-delete",
    archiveConfirm: "talvoro-plorimeth-control-archive-confirm",
    archiveConfirmAction: "talvoro-plorimeth-control-archive-confirm-action",
    restoreControl: "talvoro-plorimeth-control-restore",
    deletePermanentlyControl: "talvoro-plorimeth-control-delete-permanently",
    deletePermanentlyConfirm: "talvoro-plorimeth-control-delete-permanently-confirm",
    deletePermanentlyConfirmAction: "talvoro-plorimeth-control-delete-permanently-confirm-action",
    exportRecording: "talvoro-plorimeth-control-export-recording",
    importRecording: "talvoro-plorimeth-control-import-recording",
    deviceControlTitle: "talvoro-device-control-panel-title",
    deviceControlHint: "talvoro-device-control-panel-hint",
    deviceControlIdleNote: "talvoro-device-control-idle-note",
    deviceControlConnect: "talvoro-device-control-connect",
    deviceControlDisconnect: "talvoro-device-control-disconnect",
    deviceControlConnecting: "talvoro-device-control-connecting",
    terminal: "talvoro-device-control-terminal",
    terminalSend: "talvoro-device-control-terminal-send",
    terminalCopy: "talvoro-device-control-terminal-copy",
    terminalGap: "talvoro-device-control-terminal-gap",
    terminalRestoring: "talvoro-device-control-terminal-restoring",
    terminalEnded: "talvoro-device-control-terminal-ended",
    terminalQueued: "talvoro-device-control-terminal-queued",
    terminalWritten: "talvoro-device-control-terminal-written",
    terminalAccepted: "talvoro-device-control-terminal-accepted",
    terminalRejected: "talvoro-device-control-terminal-rejected",
    terminalNotSent: "talvoro-device-control-terminal-not-sent",
    terminalUnknown: "talvoro-device-control-terminal-unknown",
    terminalBusy: "talvoro-device-control-terminal-busy",
    deviceCommunicationTitle: "talvoro-device-communication-title",
    deviceCommunicationInactive: "talvoro-device-communication-inactive",
    deviceCommunicationStarting: "talvoro-device-communication-starting",
    deviceCommunicationActive: "talvoro-device-communication-active",
    deviceCommunicationFailed: "talvoro-device-communication-failed",
    deviceControlDescriptionPending: "talvoro-device-control-description-pending",
    deviceControlDescriptionUnavailable: "talvoro-device-control-description-unavailable",
    terminalInactive: "talvoro-device-control-terminal-inactive",
    terminalActive: "talvoro-device-control-terminal-active",
    deviceControlCancel: "talvoro-device-control-cancel",
    deviceControlConnectHint: "talvoro-device-control-connect-hint",
    deviceControlDisconnectHint: "talvoro-device-control-disconnect-hint",
    deviceControlConnected: "talvoro-device-control-connected",
    deviceControlNotConnected: "talvoro-device-control-not-connected",
    deviceControlNumericReportedLabel: "talvoro-device-control-numeric-reported-label",
    deviceControlNumericUnreported: "talvoro-device-control-numeric-unreported",
    deviceControlSettingsApply: "talvoro-device-control-settings-apply",
    deviceControlSettingsCancel: "talvoro-device-control-settings-cancel",
    deviceControlSettingsApplyHint: "talvoro-device-control-settings-apply-hint",
    deviceControlSettingsCancelHint: "talvoro-device-control-settings-cancel-hint",
    deviceControlSettingsUnapplied: "talvoro-device-control-settings-unapplied",
    deviceControlSettingsUnappliedHint: "talvoro-device-control-settings-unapplied-hint",
    deviceControlArgumentExecute: "talvoro-device-control-argument-execute",
    deviceControlArgumentHint: "talvoro-device-control-argument-hint",
    terminalConfirm: "talvoro-device-control-terminal-confirm",
  });

  function buildPlorimethTextCatalogFromPresentationObjects(objects) {
    const trimmedOrNull = (v) => (typeof v === "string" && v.trim() !== "" ? v.trim() : null);
    const byId = new Map();
    for (const object of Array.isArray(objects) ? objects : []) {
      if (!object || typeof object.presentation_id !== "string") continue;
      const id = object.presentation_id.trim();
      if (!byId.has(id)) byId.set(id, object); // the first object with an id wins
    }
    const catalog = {};
    for (const [key, id] of Object.entries(PLORIMETH_TEXT_IDS)) {
      const object = byId.get(id);
      if (!object) continue;
      catalog[key] = {
        embedded: {
          presentation_id: id,
          owner: "provider",
          purpose: trimmedOrNull(object.purpose),
          locale: null,
          text: trimmedOrNull(object.text),
          severity: trimmedOrNull(object.severity),
        },
      };
    }
    return catalog;
  }

  function resolvePlorimethPresentationTextById(objects, id) {
    const wanted = typeof id === "string" ? id.trim() : "";
    for (const object of Array.isArray(objects) ? objects : []) {
      if (object && typeof object.presentation_id === "string" && object.presentation_id.trim() === wanted) {
        return object.text;
      }
    }
    return null;
  }

  exports.PLORIMETH_TEXT_IDS = PLORIMETH_TEXT_IDS;
  exports.buildPlorimethTextCatalogFromPresentationObjects = buildPlorimethTextCatalogFromPresentationObjects;
  exports.resolvePlorimethPresentationTextById = resolvePlorimethPresentationTextById;
});
