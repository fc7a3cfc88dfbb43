#include "protocol/replay/spectrum_xy.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// Floats that are not finite are written as null by the sink, in lists too.
template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethSpectrum> {
    using T = ProtocolObservationReplayPlorimethSpectrum;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethSpectrum";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::required("sample_artifact", &T::sample_artifact),
        codec::required("channel_id", &T::channel_id),
        codec::required("window_start_us", &T::window_start_us),
        codec::required("window_end_us", &T::window_end_us),
        codec::required("sample_rate_hz", &T::sample_rate_hz),
        codec::required("sample_timing", &T::sample_timing),
        codec::required("sample_count", &T::sample_count),
        codec::required("transform_sample_count", &T::transform_sample_count),
        codec::required("window_function", &T::window_function),
        codec::required("scaling", &T::scaling),
        codec::required("bin_width_hz", &T::bin_width_hz),
        codec::required("magnitudes", &T::magnitudes),
        codec::optional("peak_frequency_hz", &T::peak_frequency_hz, WriteRule::omit_absent),
        codec::optional("peak_magnitude", &T::peak_magnitude, WriteRule::omit_absent),
        codec::required("nyquist_hz", &T::nyquist_hz),
        codec::required("diagnostics", &T::diagnostics));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethXyPoint> {
    using T = ProtocolObservationReplayPlorimethXyPoint;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethXyPoint";
    static constexpr auto fields = codec::fields(
        codec::required("timestamp_us", &T::timestamp_us), codec::required("x", &T::x),
        codec::required("y", &T::y), codec::required("starts_run", &T::starts_run));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethXy> {
    using T = ProtocolObservationReplayPlorimethXy;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethXy";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::required("x_channel_id", &T::x_channel_id),
        codec::required("y_channel_id", &T::y_channel_id),
        codec::required("time_range", &T::time_range),
        codec::required("points", &T::points),
        codec::optional("next_frame_offset", &T::next_frame_offset));
};

template <> struct codec::RecordSpec<ProtocolObservationRecordingTransfer> {
    using T = ProtocolObservationRecordingTransfer;
    static constexpr std::string_view type_name = "ProtocolObservationRecordingTransfer";
    static constexpr auto fields = codec::fields(codec::required("replay", &T::replay),
                                                 codec::required("file_path", &T::file_path),
                                                 codec::required("byte_count", &T::byte_count));
};

template struct codec::Codec<ProtocolObservationReplayPlorimethSpectrum>;
template struct codec::Codec<ProtocolObservationReplayPlorimethXyPoint>;
template struct codec::Codec<ProtocolObservationReplayPlorimethXy>;
template struct codec::Codec<ProtocolObservationRecordingTransfer>;
