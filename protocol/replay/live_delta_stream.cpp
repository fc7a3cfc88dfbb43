#include "protocol/replay/live_delta_stream.h"

#include "protocol/codec/declare.h"

namespace {
constexpr auto omit = codec::WriteRule::omit_absent;
constexpr auto omit_empty = codec::WriteRule::omit_empty;
}  // namespace

PLORIMETH_RECORD(
    ProtocolObservationLivePlorimethDeltaStreamOpened, required("stream_session_id", &T::stream_session_id),
    optional("live_session_id", &T::live_session_id, omit), required("next_stream_sequence", &T::next_stream_sequence),
    required("latest_sequence", &T::latest_sequence), required("retained_sequence_start", &T::retained_sequence_start),
    required("drop_oldest_allowed", &T::drop_oldest_allowed), required("max_queue_depth", &T::max_queue_depth));

PLORIMETH_RECORD(ProtocolObservationLivePlorimethDeltaStreamAcked, required("stream_session_id", &T::stream_session_id),
                 required("through_stream_sequence", &T::through_stream_sequence),
                 required("through_live_sequence", &T::through_live_sequence));

PLORIMETH_RECORD(ProtocolObservationLivePlorimethDelta, optional("latest_sample_frame", &T::latest_sample_frame, omit),
                 required("sequence", &T::sequence), required("revision", &T::revision),
                 optional("sample_time_extent", &T::sample_time_extent, omit),
                 optional("retained_sample_time_extent", &T::retained_sample_time_extent, omit),
                 optional("replay_time_extent", &T::replay_time_extent, omit),
                 optional("display_time_origin_us", &T::display_time_origin_us, omit),
                 optional("sample_view", &T::sample_view, omit), optional("event_overlay", &T::event_overlay, omit),
                 optional("behavior_timeline", &T::behavior_timeline, omit),
                 optional("event_marker_index", &T::event_marker_index, omit),
                 optional("diagnostics", &T::diagnostics, omit_empty));

PLORIMETH_RECORD(ProtocolObservationLiveSampleCrossings, optional("live_session_id", &T::live_session_id, omit),
                 required("channel_id", &T::channel_id), required("time_range", &T::time_range),
                 optional("retained_time_extent", &T::retained_time_extent), required("level", &T::level),
                 required("slope", &T::slope), required("crossings", &T::crossings), required("capped", &T::capped),
                 required("diagnostics", &T::diagnostics));
