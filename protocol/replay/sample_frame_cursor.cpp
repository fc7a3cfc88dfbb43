#include "protocol/replay/sample_frame_cursor.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ProtocolReadObservationReplaySampleFrameAtCursor> {
    using T = ProtocolReadObservationReplaySampleFrameAtCursor;
    static constexpr std::string_view type_name = "ProtocolReadObservationReplaySampleFrameAtCursor";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::defaulted("sample_artifact_id", &T::sample_artifact_id),
        codec::required("cursor_us", &T::cursor_us),
        codec::defaulted("channel_ids", &T::channel_ids));
};

template <> struct codec::RecordSpec<ProtocolObservationReplaySampleFrameAtCursor> {
    using T = ProtocolObservationReplaySampleFrameAtCursor;
    static constexpr std::string_view type_name = "ProtocolObservationReplaySampleFrameAtCursor";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::required("cursor_us", &T::cursor_us),
        codec::required("coverage", &T::coverage),
        codec::optional("segment_id", &T::segment_id),
        codec::optional("frame_display_time_us", &T::frame_display_time_us),
        codec::optional("frame_age_us", &T::frame_age_us),
        codec::optional("frame", &T::frame),
        codec::required("diagnostics", &T::diagnostics));
};

template struct codec::Codec<ProtocolReadObservationReplaySampleFrameAtCursor>;
template struct codec::Codec<ProtocolObservationReplaySampleFrameAtCursor>;
