/*
 * Unpacks and checks the chunk index of an event-stream artifact, and builds the text that
 * identifies a revision of an artifact. The reader inflates gzip bytes under a size limit, parses
 * the document and reports plain strings; the checker takes the parsed index and reports typed
 * artifact errors. The two are separate steps, so a caller that wants offsets, times and file
 * paths checked must run the second itself.
 */
#include "observation-core/recording_exchange/stream_index_checks.h"

#include <zlib.h>

#include <limits>
#include <map>
#include <optional>

#include "observation-core/stream_artifact/catalog.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/envelope/artifact_state_forms.h"
#include "protocol/stored/stored_document.h"

namespace recording_exchange {

namespace {

using stream_artifact::RuntimeStreamArtifactError;
using stream_artifact::RuntimeStreamArtifactFileRole;
namespace artifact_error = stream_artifact::artifact_error;

std::unexpected<RuntimeStreamArtifactError> invalid_index(std::string_view artifact_id, std::string message) {
    return std::unexpected(RuntimeStreamArtifactError(artifact_error::ArtifactFileInvalid{
        std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadIndex, std::move(message)}));
}

// The value 5 gives Some(5) and an unset one gives None, so a timestamp of 0 stays distinct from
// no timestamp.
std::string optional_number(const std::optional<std::uint64_t>& n) {
    return n ? "Some(" + std::to_string(*n) + ")" : std::string("None");
}

template <class T> std::string debugging_text(const T& value) {
    std::string out;
    write_debugging_form(out, value);
    return out;
}

// A relative path that stays inside the artifact folder.
bool confined_relative_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final segment is tested too. Both
    // slash kinds end a segment: a/../b is refused, while a..b/c passes because no whole segment
    // equals two dots.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (path.substr(start, i - start) == "..") return false;
            start = i + 1;
        }
    }
    return true;
}

}  // namespace

std::expected<RuntimeEventStreamPackedChunkIndex, std::string> read_gzip_event_chunk_index(std::string_view bytes) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer and refuse raw or
    // zlib-wrapped data.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::unexpected(std::string("gzip decoder is unavailable"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buf[0x8000];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            std::string text = z.msg ? z.msg : (rc == Z_BUF_ERROR ? "unexpected end of compressed data" : "invalid gzip data");
            inflateEnd(&z);
            return std::unexpected(text);
        }
        const std::size_t produced = sizeof buf - z.avail_out;
        // Checked before the append, so out never grows past the limit however far a small input
        // expands; reaching it exactly is still allowed.
        if (out.size() + produced > kGzipIndexInflateLimit) {
            inflateEnd(&z);
            return std::unexpected(std::string("event index inflates past its limit"));
        }
        out.append(buf, produced);
        if (rc == Z_OK && produced == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            return std::unexpected(std::string("unexpected end of compressed data"));
        }
    }
    // Inflation stops at the end of the first gzip member, so leftover input is a second member or
    // stray bytes.
    const bool trailing = z.avail_in != 0;
    inflateEnd(&z);
    if (trailing) return std::unexpected(std::string("event index has trailing compressed data"));
    auto index = stored::read_event_stream_packed_chunk_index_document(out);
    if (!index) return std::unexpected(index.error().to_string());
    return std::move(*index);
}

std::expected<void, RuntimeStreamArtifactError> check_event_stream_packed_chunk_index(
    std::string_view artifact_id, const RuntimeEventStreamPackedChunkIndex& index) {
    if (index.format_id != "runtime.event_stream_packed_chunks" || index.format_version != 2 ||
        index.chunk_max_bytes == 0)
        return invalid_index(artifact_id, "event-stream packed chunk index header is invalid");
    std::optional<std::uint64_t> latest_end;
    std::map<std::string, std::uint64_t> next_offset;
    for (const auto& chunk : index.chunks) {
        if (chunk.codec != "none" || chunk.body_len != chunk.metadata.body_len || !confined_relative_path(chunk.body_file))
            return invalid_index(artifact_id, "event-stream packed chunk ref is invalid");
        const auto& m = chunk.metadata;
        // A chunk without records has no time extent and leaves latest_end alone, yet its offsets
        // are still checked below.
        if (m.record_count != 0) {
            // Unsigned addition wraps, so a sum below the base shows an overflow. Both sums are
            // tested before start and end are compared.
            if (m.base_timestamp + m.first_timestamp_delta < m.base_timestamp)
                return std::unexpected(RuntimeStreamArtifactError(
                    artifact_error::Codec{"event-stream chunk start timestamp overflows"}));
            if (m.base_timestamp + m.last_timestamp_delta < m.base_timestamp)
                return std::unexpected(
                    RuntimeStreamArtifactError(artifact_error::Codec{"event-stream chunk end timestamp overflows"}));
            const std::uint64_t start = m.base_timestamp + m.first_timestamp_delta;
            const std::uint64_t end = m.base_timestamp + m.last_timestamp_delta;
            if (start > end) return invalid_index(artifact_id, "event-stream packed chunk time extent is invalid");
            // Chunks may touch but not overlap: after one ending at 20, a start of 20 passes and
            // 19 is refused.
            if (latest_end && start < *latest_end)
                return invalid_index(artifact_id, "event-stream packed chunk time order is invalid");
            latest_end = end;
        }
        // A body file seen for the first time gets 0, so its first chunk must start there and
        // later ones must follow without a gap. Lengths 100 and 50 need offsets 0 and 100, and the
        // next must be 150. Files are counted separately, so their chunks may interleave.
        std::uint64_t& expected = next_offset[chunk.body_file];
        if (chunk.body_offset != expected) return invalid_index(artifact_id, "event-stream packed chunk offsets are invalid");
        if (chunk.body_offset + chunk.body_len < chunk.body_offset)
            return invalid_index(artifact_id, "event-stream packed chunk offset overflows");
        expected = chunk.body_offset + chunk.body_len;
    }
    return {};
}

std::string format_artifact_revision_text(const RuntimeStreamArtifactManifest& m) {
    // Sample streams take their cache key as the revision. The other kinds spell out their fields:
    // 3 units of 120 bytes from 10 to 40 give payload=3:120:Some(10):Some(40).
    if (m.artifact_kind == RuntimeStreamArtifactKind::SampleStream) return stream_artifact::format_artifact_cache_key(m);
    const auto& p = m.payload_summary;
    return "capture=" + m.capture_id + ";artifact=" + m.artifact_id + ";kind=" +
           stream_artifact::artifact_kind_text(m.artifact_kind) + ";format=" + m.format_id + ":" +
           std::to_string(m.format_version) + ";descriptor=" + stream_artifact::format_optional_pair_key(m) + ";payload=" +
           std::to_string(p.unit_count) + ":" + std::to_string(p.byte_count) + ":" + optional_number(p.first_timestamp) +
           ":" + optional_number(p.last_timestamp) + ";state=" + debugging_text(m.publication_state) +
           ";integrity=" + debugging_text(m.integrity_status);
}

}  // namespace recording_exchange
