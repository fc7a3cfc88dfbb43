#pragma once
// The overlay and event-marker records the stream core fills; declared with
// the plot-view records.
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
