/*
 * Converts a display bucket into a plot view bucket, and writes a catalog entry's stored facts as
 * one text that cache keys can compare.
 */
#include "runtime/protocol_dispatch/observation_replay/buckets/quality_flags.h"

#include "observation-core/recording_storage/artifact_error.h"
#include "protocol/envelope/artifact_state_forms.h"

namespace observation_replay {

namespace {

// Keeps a missing timestamp distinct from a timestamp of zero: "None" against "Some(0)".
std::string optional_timestamp(const std::optional<std::uint64_t>& value) {
    return value ? "Some(" + std::to_string(*value) + ")" : std::string("None");
}

}  // namespace

ProtocolPlorimethViewBucket view_bucket_of(sample_stream::DisplayBucket bucket) {
    ProtocolPlorimethViewBucket out;
    // Bucket counts are capped far below 2^32 by every projection.
    out.x_bucket_index = static_cast<std::uint32_t>(bucket.bucket_index);
    out.t_start_us = bucket.t_start_us;
    out.t_end_us = bucket.t_end_us;
    // The bucket is this function's own copy, so its quality flags can be moved out; it must not
    // be read for them afterwards.
    copy_bucket_values(out, std::move(bucket));
    return out;
}

std::string artifact_content_revision(const RuntimeStreamArtifactManifest& manifest) {
    const auto& descriptor = manifest.descriptor_ref;
    const auto& payload = manifest.payload_summary;
    // A missing descriptor URI or length is written as empty text or 0, so it reads the same as a
    // stored empty or zero value. A payload of 100 units and 800 bytes with no timestamps gives
    // "payload=100:800:None:None".
    std::string out =
        "capture=" + manifest.capture_id + ";artifact=" + manifest.artifact_id +
        ";kind=" + stream_artifact::artifact_kind_text(manifest.artifact_kind) + ";format=" + manifest.format_id + ":" +
        std::to_string(manifest.format_version) + ";descriptor=" + descriptor.descriptor_uri.value_or("") + ":" +
        std::to_string(descriptor.descriptor_byte_len.value_or(0)) + ";payload=" + std::to_string(payload.unit_count) +
        ":" + std::to_string(payload.byte_count) + ":" + optional_timestamp(payload.first_timestamp) + ":" +
        optional_timestamp(payload.last_timestamp) + ";state=";
    write_debugging_form(out, manifest.publication_state);
    out += ";integrity=";
    write_debugging_form(out, manifest.integrity_status);
    return out;
}

// Order counts: the same strings in another order are unequal. The size test comes first because
// std::equal would otherwise read past the end of a shorter b.
bool string_lists_equal(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace observation_replay
