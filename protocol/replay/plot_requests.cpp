#include "protocol/replay/plot_requests.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethXyRequest, required("replay", &T::replay),
                 optional("sample_artifact_id", &T::sample_artifact_id), required("x_channel_id", &T::x_channel_id),
                 required("y_channel_id", &T::y_channel_id), required("time_range", &T::time_range),
                 defaulted("frame_offset", &T::frame_offset));

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethSpectrumRequest, required("replay", &T::replay),
                 defaulted("sample_artifact_id", &T::sample_artifact_id), required("channel_id", &T::channel_id),
                 required("time_range", &T::time_range), defaulted("max_bin_count", &T::max_bin_count));

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethViewRequest, required("replay", &T::replay),
                 defaulted("sample_artifact_id", &T::sample_artifact_id), required("viewport", &T::viewport));

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethTileRequest, required("replay", &T::replay),
                 defaulted("sample_artifact_id", &T::sample_artifact_id),
                 defaulted("selected_channel_ids", &T::selected_channel_ids), required("time_range", &T::time_range),
                 defaulted("target_bucket_us", &T::target_bucket_us),
                 defaulted("target_bucket_count", &T::target_bucket_count), defaulted("level_id", &T::level_id),
                 defaulted("max_tile_count", &T::max_tile_count), defaulted("max_bucket_count", &T::max_bucket_count),
                 defaulted("sidecar_policy", &T::sidecar_policy));
