/*
 * Binds the spectrum, XY and recording-transfer records to their wire keys. Two rules for absent
 * values meet here: the spectrum's two peak members are left out altogether, while
 * next_frame_offset is written as null. A spectrum therefore has 16 to 18 keys. A value that is
 * not finite keeps its place in a list, so magnitudes of 1, NaN and 3 are written as 1, null and
 * 3, and the bin positions stay intact.
 */
#include "protocol/replay/spectrum_xy.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// Floats that are not finite are written as null by the sink, in lists too.
PLORIMETH_RECORD(ProtocolObservationReplayPlorimethSpectrum, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision), required("sample_artifact", &T::sample_artifact),
                 required("channel_id", &T::channel_id), required("window_start_us", &T::window_start_us),
                 required("window_end_us", &T::window_end_us), required("sample_rate_hz", &T::sample_rate_hz),
                 required("sample_timing", &T::sample_timing), required("sample_count", &T::sample_count),
                 required("transform_sample_count", &T::transform_sample_count),
                 required("window_function", &T::window_function), required("scaling", &T::scaling),
                 required("bin_width_hz", &T::bin_width_hz), required("magnitudes", &T::magnitudes),
                 optional("peak_frequency_hz", &T::peak_frequency_hz, WriteRule::omit_absent),
                 optional("peak_magnitude", &T::peak_magnitude, WriteRule::omit_absent),
                 required("nyquist_hz", &T::nyquist_hz), required("diagnostics", &T::diagnostics));

// If x or y is not finite the point is still written, with null for that coordinate and its
// timestamp unchanged.
PLORIMETH_RECORD(ProtocolObservationReplayPlorimethXyPoint, required("timestamp_us", &T::timestamp_us),
                 required("x", &T::x), required("y", &T::y), required("starts_run", &T::starts_run));

// On the last page next_frame_offset is null rather than missing, so a reader can look for the key
// each time.
PLORIMETH_RECORD(ProtocolObservationReplayPlorimethXy, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision), required("x_channel_id", &T::x_channel_id),
                 required("y_channel_id", &T::y_channel_id), required("time_range", &T::time_range),
                 required("points", &T::points), optional("next_frame_offset", &T::next_frame_offset));

PLORIMETH_RECORD(ProtocolObservationRecordingTransfer, required("replay", &T::replay),
                 required("file_path", &T::file_path), required("byte_count", &T::byte_count));
