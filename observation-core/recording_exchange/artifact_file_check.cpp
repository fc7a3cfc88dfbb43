#include "observation-core/recording_exchange/artifact_file_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "observation-core/sample_stream/descriptor.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/stored/stored_document.h"

namespace recording_exchange {

namespace fs = std::filesystem;

namespace {

std::unexpected<std::string> failed_at(std::string_view what, const fs::path& path, std::string_view io_text) {
    return std::unexpected(std::string(what) + path.string() + ": " + std::string(io_text));
}

// The file's length, or the system's text when its metadata cannot be read.
std::expected<std::uint64_t, std::string> file_length(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::unexpected(system_error_text(errno));
    return static_cast<std::uint64_t>(st.st_size);
}

std::expected<void, std::string> check_sample_stream(const RuntimeStreamArtifactManifest& manifest,
                                                     const fs::path& folder, std::string_view descriptor) {
    auto parsed = read_wire_descriptor_document(descriptor);
    if (!parsed) return std::unexpected("sample-stream descriptor is invalid: " + parsed.error().to_string());
    // The stream core refuses such a descriptor on every read (a zero rate,
    // a rate not in lowest terms, duplicate channels), so an artifact it
    // refuses is not replayable and must not pass as such.
    auto core = sample_stream::convert_sample_stream_descriptor_from_protocol(*parsed);
    if (core) {
        if (auto valid = sample_stream::validate_sample_stream_descriptor(*core); !valid) core = std::unexpected(valid.error());
    }
    if (!core) return std::unexpected("sample-stream descriptor is invalid: " + debugging_form(core.error()));
    const fs::path index_path = folder / "frames" / "packed-index.json";
    auto bytes = read_whole_file(index_path);
    if (!bytes) return failed_at("sample-stream packed frame index check failed at ", index_path, bytes.error());
    auto index = stored::read_sample_stream_packed_frame_index_document(*bytes);
    if (!index) return std::unexpected("sample-stream packed frame index is invalid: " + index.error().to_string());
    if (auto ok = stream_artifact::check_sample_stream_packed_frame_index(manifest.artifact_id, *index); !ok)
        return std::unexpected(ok.error().to_string());
    for (const auto& chunk : index->chunks) {
        const fs::path body = folder / chunk.body_file;
        auto length = file_length(body);
        if (!length) return failed_at("sample-stream packed frame body check failed at ", body, length.error());
        if (*length < chunk.body_len)
            return std::unexpected("sample-stream packed frame body is truncated at " + body.string());
    }
    return {};
}

std::expected<void, std::string> check_event_stream(const RuntimeStreamArtifactManifest& manifest,
                                                    const fs::path& folder, std::string_view descriptor) {
    if (auto parsed = stored::read_event_stream_descriptor_document(descriptor); !parsed)
        return std::unexpected("event-stream descriptor is invalid: " + parsed.error().to_string());
    const fs::path index_path = folder / "chunks" / "packed-index.json.gz";
    auto bytes = read_whole_file(index_path);
    if (!bytes) return failed_at("event-stream packed chunk index check failed at ", index_path, bytes.error());
    auto index = stream_artifact::read_gzip_event_chunk_index(*bytes);
    if (!index) return std::unexpected("event-stream packed chunk index is invalid: " + index.error());
    if (auto ok = stream_artifact::check_event_stream_packed_chunk_index(manifest.artifact_id, *index); !ok)
        return std::unexpected(ok.error().to_string());
    std::map<std::string, std::uint64_t> body_ends;
    for (const auto& chunk : index->chunks) {
        const std::uint64_t end = chunk.body_offset + chunk.body_len < chunk.body_offset
                                      ? UINT64_MAX
                                      : chunk.body_offset + chunk.body_len;
        auto& slot = body_ends[chunk.body_file];
        if (end > slot) slot = end;
    }
    for (const auto& [name, end] : body_ends) {
        const fs::path body = folder / name;
        auto length = file_length(body);
        if (!length) return failed_at("event-stream packed body check failed at ", body, length.error());
        if (*length < end) return std::unexpected("event-stream packed body is truncated at " + body.string());
    }
    return {};
}

}  // namespace

std::expected<void, std::string> verify_stream_artifact_files(const recording_storage::RecordingStorage& storage,
                                                              const RuntimeStreamArtifactManifest& manifest) {
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return std::unexpected(catalog.error().to_string());
    if (!catalog->artifacts.count(manifest.artifact_id)) {
        catalog->artifact_order.push_back(manifest.artifact_id);
        catalog->artifacts.emplace(manifest.artifact_id, manifest);
    }
    // Held until the check ends, so a packed artifact stays reachable through its working copy.
    auto unpacked = recording_storage::unpack_recording_archive(storage, *catalog, manifest.capture_id);
    if (!unpacked) return std::unexpected(unpacked.error().to_string());
    auto folder = recording_storage::resolve_readable_artifact_folder(storage, manifest);
    if (!folder) return std::unexpected(folder.error().to_string());

    const fs::path descriptor_path = *folder / "descriptor.json";
    auto descriptor = read_whole_file(descriptor_path);
    if (!descriptor) return failed_at("descriptor check failed at ", descriptor_path, descriptor.error());
    if (manifest.artifact_kind == RuntimeStreamArtifactKind::SampleStream)
        return check_sample_stream(manifest, *folder, *descriptor);
    return check_event_stream(manifest, *folder, *descriptor);
}

}  // namespace recording_exchange
