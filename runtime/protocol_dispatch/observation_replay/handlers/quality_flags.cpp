/*
 * Folds samples one at a time into a bucket's running minimum, maximum, first and last value, and
 * builds the text that identifies an artifact's content. A table turns the service byte into flag
 * names, and two of its bits also keep the value out of the statistics. The fold sees no
 * timestamps, so first and last simply follow the order of the calls.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/quality_flags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "observation-core/stream_artifact/artifact_error.h"
#include "protocol/envelope/artifact_state_forms.h"

namespace observation_replay {

namespace {

struct ServiceFlag {
    std::uint8_t bits;
    std::string_view flag;
};

constexpr std::array kServiceFlags{
    ServiceFlag{1, "contains_marker"},
    ServiceFlag{2, "contains_trigger_marker"},
    ServiceFlag{4, "contains_stop_signal"},
    ServiceFlag{8, "contains_invalid_frame"},
    ServiceFlag{16, "contains_gap_or_overrun"},
    ServiceFlag{32, "contains_timing_correction"},
    ServiceFlag{64 | 128, "contains_reserved_service_bits"},
};
constexpr std::uint8_t kExcludedBits = 8 | 16;

void add_flag_once(std::vector<std::string>& flags, std::string_view flag) {
    if (std::find(flags.begin(), flags.end(), flag) == flags.end()) flags.emplace_back(flag);
}

std::string optional_timestamp(const std::optional<std::uint64_t>& value) {
    return value ? "Some(" + std::to_string(*value) + ")" : std::string("None");
}

}  // namespace

void accumulate_bucket_sample(BucketAccumulation& bucket, double value, std::uint8_t service) {
    // Flags are added before the exclusion test, so service 9 (1 + 8) with a finite value on a
    // fresh bucket leaves two flags, no values and coverage missing.
    for (const auto& row : kServiceFlags)
        if (service & row.bits) add_flag_once(bucket.quality_flags, row.flag);
    const bool finite = std::isfinite(value);
    if (!finite) add_flag_once(bucket.quality_flags, "contains_nonfinite_sample");
    if (!finite || (service & kExcludedBits)) {
        if (bucket.sample_count == 0) bucket.coverage = ProtocolPlorimethBucketCoverage::missing;
        return;
    }
    bucket.y_min = bucket.y_min ? std::min(*bucket.y_min, value) : value;
    bucket.y_max = bucket.y_max ? std::max(*bucket.y_max, value) : value;
    if (bucket.sample_count == 0) bucket.y_first = value;
    bucket.y_last = value;
    // The count stops at its maximum; wrapping to zero would make the next sample overwrite
    // y_first.
    if (bucket.sample_count != UINT32_MAX) ++bucket.sample_count;
    bucket.coverage = ProtocolPlorimethBucketCoverage::representative;
}

// Works from the manifest alone and opens no file. A missing descriptor URI or length reads as
// empty text or 0, while a missing timestamp stays distinct from zero: 12 units, 4096 bytes, first
// 0 and no last give payload=12:4096:Some(0):None.
std::string artifact_content_revision(const RuntimeStreamArtifactManifest& manifest) {
    const auto& descriptor = manifest.descriptor_ref;
    const auto& payload = manifest.payload_summary;
    std::string out = "capture=" + manifest.capture_id + ";artifact=" + manifest.artifact_id +
                      ";kind=" + stream_artifact::artifact_kind_text(manifest.artifact_kind) +
                      ";format=" + manifest.format_id + ":" + std::to_string(manifest.format_version) +
                      ";descriptor=" + descriptor.descriptor_uri.value_or("") + ":" +
                      std::to_string(descriptor.descriptor_byte_len.value_or(0)) +
                      ";payload=" + std::to_string(payload.unit_count) + ":" + std::to_string(payload.byte_count) +
                      ":" + optional_timestamp(payload.first_timestamp) + ":" +
                      optional_timestamp(payload.last_timestamp) + ";state=";
    write_debugging_form(out, manifest.publication_state);
    out += ";integrity=";
    write_debugging_form(out, manifest.integrity_status);
    return out;
}

// Order counts. The size test must come first, because this form of std::equal is given no end for
// b.
bool string_lists_equal(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace observation_replay
