// Host-side panel registry: the Spatial view model (`spatialView`), the Spatial pane
// (`spatialPanel`) and the raster pane (`rasterPanel`). Each member is written whole by the
// script of its own file (spatial-view.js, spatial-panel.js, raster.js), which the page loads
// after this one; the recording views read them here.
var replayModules = Object.create(null);
