/*
 * Binds the keys of plot-view requests to their members. The display scale is nested in the
 * viewport; extent, bounds and filter are separate records.
 */
#include "protocol/sample_stream/plot_view_request.h"

#include "protocol/codec/declare.h"

// Both limits are optional whatever autoscale says, so a fixed scale lacking one limit can be
// expressed here.
PLORIMETH_RECORD(ProtocolPlorimethViewDisplayScale, required("autoscale", &T::autoscale), optional("y_min", &T::y_min),
                 optional("y_max", &T::y_max));

// selected_channel_ids is required, but the entry itself sets no minimum length.
PLORIMETH_RECORD(ProtocolPlorimethViewViewport, optional("session_id", &T::session_id),
                 required("selected_channel_ids", &T::selected_channel_ids),
                 required("visible_start_us", &T::visible_start_us), required("visible_end_us", &T::visible_end_us),
                 required("plot_pixel_width", &T::plot_pixel_width),
                 required("plot_pixel_height", &T::plot_pixel_height),
                 optional("device_pixel_ratio", &T::device_pixel_ratio), required("display_scale", &T::display_scale),
                 required("quality", &T::quality));

PLORIMETH_RECORD(ProtocolPlorimethTimeExtent, required("start_us", &T::start_us),
                 required("end_us_exclusive", &T::end_us_exclusive));

// Both limits are defaulted, so a request may leave out either one; the member then stays empty,
// which differs from a limit of 0.
PLORIMETH_RECORD(ProtocolPlorimethEventOverlayBounds, defaulted("max_markers", &T::max_markers, WriteRule::never),
                 defaulted("max_markers_per_bucket", &T::max_markers_per_bucket, WriteRule::never));

// Each list is defaulted, so leaving out a key imposes no restriction of that kind.
PLORIMETH_RECORD(ProtocolPlorimethEventOverlayFilter, defaulted("event_kind_ids", &T::event_kind_ids, WriteRule::never),
                 defaulted("event_kind_indexes", &T::event_kind_indexes, WriteRule::never),
                 defaulted("source_ids", &T::source_ids, WriteRule::never),
                 defaulted("source_indexes", &T::source_indexes, WriteRule::never),
                 defaulted("event_kind_roles", &T::event_kind_roles, WriteRule::never));
