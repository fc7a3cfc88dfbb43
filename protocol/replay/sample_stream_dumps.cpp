/*
 * Declares how inspection requests, dumps and session summaries are read and written, and writes
 * raw sample values by hand. Records and the storage intent go through the declaration macros. The
 * raw value has its own codec because its written form is a bare number or null, with nothing to
 * say which alternative it was. A dump reaches that codec through its frames and their samples.
 */
#include "protocol/replay/sample_stream_dumps.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

PLORIMETH_RECORD(ProtocolSampleStreamStorageIntentPromoteOnComplete, required("name", &T::name));

// The entries follow the order of the alternatives in the header's variant. The first two have no
// fields; the third brings its `name` through the record declared above.
PLORIMETH_UNION(ProtocolSampleStreamStorageIntent, "", bare("none", "None"), bare("temporary", "Temporary"),
                fields_variant("promote_on_complete", "PromoteOnComplete"));

// The recording limit policy is the one key a sender may leave out, and it then takes the header's
// `stop_at_limit`. The other initial values do not excuse a missing key.
PLORIMETH_RECORD(ProtocolSampleStreamInspectionIntent, required("visualization", &T::visualization),
                 required("storage", &T::storage), required("storage_overflow", &T::storage_overflow),
                 defaulted("recording_limit_policy", &T::recording_limit_policy),
                 required("max_stream_bytes", &T::max_stream_bytes),
                 required("storage_buffer_max_bytes", &T::storage_buffer_max_bytes));

// Bounds with nothing set are written without a single key. Absence is what drops a key, not zero:
// a `frame_count_limit` holding 0 is still written as 0.
PLORIMETH_RECORD(ProtocolSampleStreamDumpBounds,
                 defaulted("frame_count_limit", &T::frame_count_limit, WriteRule::omit_absent),
                 defaulted("start_sample_index", &T::start_sample_index, WriteRule::omit_absent),
                 defaulted("end_sample_index", &T::end_sample_index, WriteRule::omit_absent),
                 defaulted("start_timestamp_us", &T::start_timestamp_us, WriteRule::omit_absent),
                 defaulted("end_timestamp_us", &T::end_timestamp_us, WriteRule::omit_absent),
                 defaulted("start_frame_sequence", &T::start_frame_sequence, WriteRule::omit_absent),
                 defaulted("end_frame_sequence", &T::end_frame_sequence, WriteRule::omit_absent),
                 defaulted("channel_ids", &T::channel_ids, WriteRule::omit_empty),
                 defaulted("byte_limit", &T::byte_limit, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolSampleStreamInspectionSession, required("descriptor", &T::descriptor),
                 required("frames", &T::frames), defaulted("intent", &T::intent));

PLORIMETH_RECORD(ProtocolSampleStreamInspectRequest, required("session", &T::session));

PLORIMETH_RECORD(ProtocolSampleStreamDumpRequest, required("session", &T::session), required("bounds", &T::bounds));

PLORIMETH_RECORD(ProtocolSampleStreamArtifactInspectRequest, required("artifact", &T::artifact));

PLORIMETH_RECORD(ProtocolSampleStreamArtifactDumpRequest, required("artifact", &T::artifact),
                 required("bounds", &T::bounds));

// Fails without looking at the source, so the result does not depend on the input. Members of an
// explicit specialization are defined without a `template <>` line.
codec::Result<ProtocolSampleStreamRawValue> codec::Codec<ProtocolSampleStreamRawValue>::read(codec::Source&) {
    return codec::fail("expected value");
}

void codec::Codec<ProtocolSampleStreamRawValue>::write(const ProtocolSampleStreamRawValue& value, codec::Sink& sink) {
    // `get_if` gives a null pointer unless that alternative is held, so one branch runs: an
    // integer 5 goes to `i64`, a double 5.0 to `f64`, and an empty value to the final null.
    if (const auto* i = std::get_if<std::int64_t>(&value.value))
        sink.i64(*i);
    else if (const auto* f = std::get_if<double>(&value.value))
        sink.f64(*f);  // null when not finite
    else
        sink.null();
}

PLORIMETH_RECORD(ProtocolSampleStreamJsonSample, required("channel_id", &T::channel_id),
                 required("raw_value", &T::raw_value));

PLORIMETH_RECORD(ProtocolSampleStreamJsonFrame, required("sequence", &T::sequence),
                 required("sample_index", &T::sample_index), required("timestamp_us", &T::timestamp_us),
                 optional("source_timestamp_us", &T::source_timestamp_us, WriteRule::omit_absent),
                 required("service", &T::service), required("quality_flags", &T::quality_flags),
                 required("samples", &T::samples));

PLORIMETH_RECORD(ProtocolSampleStreamDump, required("descriptor", &T::descriptor), required("bounds", &T::bounds),
                 required("frame_metadata", &T::frame_metadata), required("frames", &T::frames),
                 required("truncated", &T::truncated));

// An absent `message` is written as null, so the record has the same six keys whatever its state.
PLORIMETH_RECORD(ProtocolSampleStreamStoragePressure, required("status", &T::status),
                 required("writer_lag_bytes", &T::writer_lag_bytes), required("buffer_max_bytes", &T::buffer_max_bytes),
                 required("max_stream_bytes_reached", &T::max_stream_bytes_reached),
                 required("last_session_replay_available", &T::last_session_replay_available),
                 optional("message", &T::message));

// A session that kept no time extent, has no time range or published nothing shows null under
// those keys; they are not dropped.
PLORIMETH_RECORD(ProtocolSampleStreamSessionSummary, required("sink_admission", &T::sink_admission),
                 required("accepted_frame_count", &T::accepted_frame_count),
                 required("retained_first_frame_index", &T::retained_first_frame_index),
                 required("retained_frame_count", &T::retained_frame_count),
                 optional("retained_time_extent", &T::retained_time_extent),
                 required("visualization_frame_count", &T::visualization_frame_count),
                 required("byte_count", &T::byte_count), optional("time_range_us", &T::time_range_us),
                 required("storage_pressure", &T::storage_pressure),
                 optional("published_storage", &T::published_storage), required("diagnostics", &T::diagnostics));
