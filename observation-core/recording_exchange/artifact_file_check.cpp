#include "observation-core/recording_exchange/artifact_file_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <map>

#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/writer.h"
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
        if (auto valid = sample_stream::validate_sample_stream_descriptor(*core); !valid)
            core = std::unexpected(valid.error());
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
        const std::uint64_t end =
            chunk.body_offset + chunk.body_len < chunk.body_offset ? UINT64_MAX : chunk.body_offset + chunk.body_len;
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

std::expected<void, std::string> check_files(const RuntimeStreamArtifactManifest& manifest, const fs::path& folder) {
    const fs::path descriptor_path = folder / "descriptor.json";
    auto descriptor = read_whole_file(descriptor_path);
    if (!descriptor) return failed_at("descriptor check failed at ", descriptor_path, descriptor.error());
    if (manifest.artifact_kind == RuntimeStreamArtifactKind::SampleStream)
        return check_sample_stream(manifest, folder, *descriptor);
    return check_event_stream(manifest, folder, *descriptor);
}

// The artifact's folder, reachable for as long as `holds` lives: a packed
// artifact is read through its working copy.
struct ArtifactFolder {
    recording_storage::UnpackedRecording holds;
    fs::path path;
};

std::expected<ArtifactFolder, std::string> open_artifact_folder(const recording_storage::RecordingStorage& storage,
                                                                const RuntimeStreamArtifactManifest& manifest) {
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return std::unexpected(catalog.error().to_string());
    if (!catalog->artifacts.count(manifest.artifact_id)) {
        catalog->artifact_order.push_back(manifest.artifact_id);
        catalog->artifacts.emplace(manifest.artifact_id, manifest);
    }
    auto unpacked = recording_storage::unpack_recording_archive(storage, *catalog, manifest.capture_id);
    if (!unpacked) return std::unexpected(unpacked.error().to_string());
    auto folder = recording_storage::resolve_readable_artifact_folder(storage, manifest);
    if (!folder) return std::unexpected(folder.error().to_string());
    return ArtifactFolder{std::move(*unpacked), std::move(*folder)};
}

// Where in the package the file lies that a read's failure is about.
struct PackageFiles {
    std::string_view folder;  // "artifacts/<id>/"
    std::string descriptor;   // what the role Descriptor names
    std::string index;        // what the role PayloadIndex names
    std::string admission;    // the file the stream core's refusal is about
};

// A read's failure as the import reports it: the read's own text, the package
// file and the reason, never a path of this machine.
std::unexpected<std::string> read_refused(const stream_artifact::RuntimeStreamArtifactError& error,
                                          const fs::path& folder, const PackageFiles& files) {
    namespace ae = stream_artifact::artifact_error;
    const auto in_package = [&](const fs::path& path) {
        return std::string(files.folder) + path.lexically_relative(folder).generic_string();
    };
    const auto role_file = [&](stream_artifact::RuntimeStreamArtifactFileRole role) {
        return role == stream_artifact::RuntimeStreamArtifactFileRole::Descriptor ? files.descriptor : files.index;
    };
    const auto file_text = [](std::string_view state, stream_artifact::RuntimeStreamArtifactFileRole role) {
        return "stream artifact " + std::string(stream_artifact::file_role_text(role)) + " file is " +
               std::string(state);
    };
    const auto at = [](std::string what, std::string_view file, std::string_view reason) {
        return std::unexpected(std::move(what) + " at " + std::string(file) + ": " + std::string(reason));
    };
    if (const auto* e = std::get_if<ae::SampleStreamAdmission>(&error.value))
        return at(error.to_string(), files.admission, e->reason);
    if (const auto* e = std::get_if<ae::EventStreamAdmission>(&error.value))
        return at(error.to_string(), files.admission, e->reason);
    if (const auto* e = std::get_if<ae::ArtifactFileInvalid>(&error.value))
        return at(file_text("invalid", e->role), role_file(e->role), e->message);
    if (const auto* e = std::get_if<ae::ArtifactFileUnreadable>(&error.value))
        return at(file_text("unreadable", e->role), in_package(e->path), e->message);
    if (const auto* e = std::get_if<ae::ArtifactFileMissing>(&error.value))
        return std::unexpected(file_text("missing", e->role) + " at " + in_package(e->path));
    return std::unexpected(error.to_string() + " at " + std::string(files.folder));
}

// The stream core's refusal reaches a read as its debugging form, where a
// refusal of one frame names the frame's index.
std::optional<std::uint64_t> refused_frame_index(std::string_view reason) {
    constexpr std::string_view key = "frame_index: ";
    const std::size_t at = reason.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::uint64_t index = 0;
    const char* first = reason.data() + at + key.size();
    if (std::from_chars(first, reason.data() + reason.size(), index).ec != std::errc{}) return std::nullopt;
    return index;
}

std::expected<void, std::string> read_sample_stream(const RuntimeStreamArtifactManifest& manifest,
                                                    const fs::path& folder, std::string_view package_folder) {
    const std::string_view id = manifest.artifact_id;
    PackageFiles files{package_folder, std::string(package_folder) + "descriptor.json",
                       std::string(package_folder) + "frames/packed-index.json",
                       std::string(package_folder) + "descriptor.json"};
    // Every read admits the recording with the descriptor written in its
    // projected form before the frames, and admission takes at most
    // kDescriptorLengthLimit bytes of it.
    auto wire = stream_artifact::read_sample_stream_descriptor_file(id, folder);
    if (!wire) return read_refused(wire.error(), folder, files);
    auto descriptor = sample_stream::convert_sample_stream_descriptor_from_protocol(*wire);
    auto projected =
        descriptor ? sample_stream::project_sample_stream_descriptor(*descriptor) : std::unexpected(descriptor.error());
    if (!projected)
        return read_refused(
            stream_artifact::RuntimeStreamArtifactError(
                stream_artifact::artifact_error::SampleStreamAdmission{debugging_form(projected.error())}),
            folder, files);
    std::string text;
    write_protocol_sample_stream_descriptor(*projected, text);
    if (text.size() > sample_stream::kDescriptorLengthLimit) {
        const SampleStreamError too_long{
            SampleStreamError::DescriptorLengthExceedsLimit{text.size(), sample_stream::kDescriptorLengthLimit}};
        return read_refused(stream_artifact::RuntimeStreamArtifactError(
                                stream_artifact::artifact_error::SampleStreamAdmission{debugging_form(too_long)}),
                            folder, files);
    }
    auto recording = stream_artifact::read_sample_stream_frames(id, folder);
    if (recording) return {};
    // A refused frame is in the body of the chunk that holds it; any other
    // refusal of the stream core is about the descriptor (its rate, its channels).
    if (const auto* admission =
            std::get_if<stream_artifact::artifact_error::SampleStreamAdmission>(&recording.error().value)) {
        const auto frame = refused_frame_index(admission->reason);
        auto index = stream_artifact::read_sample_stream_packed_frame_index(id, folder);
        if (frame && index)
            for (const auto& chunk : index->chunks)
                if (*frame >= chunk.first_sample_index && *frame - chunk.first_sample_index < chunk.frame_count)
                    files.admission = std::string(package_folder) + chunk.body_file;
    }
    return read_refused(recording.error(), folder, files);
}

std::expected<void, std::string> read_event_stream(const RuntimeStreamArtifactManifest& manifest,
                                                   const fs::path& folder, std::string_view package_folder) {
    // "descriptor.json" has passed the same reader in the file check, so the
    // descriptor document a read can still refuse is the behavior timeline.
    // The stream core refuses the chunks in the order, and with the times,
    // that the chunk index gives them.
    const PackageFiles files{package_folder, std::string(package_folder) + "behavior-timeline.json",
                             std::string(package_folder) + "chunks/packed-index.json.gz",
                             std::string(package_folder) + "chunks/packed-index.json.gz"};
    auto recording = stream_artifact::read_whole_event_stream_recording(manifest.artifact_id, folder);
    if (!recording) return read_refused(recording.error(), folder, files);
    return {};
}

}  // namespace

std::expected<void, std::string> verify_stream_artifact_files(const recording_storage::RecordingStorage& storage,
                                                              const RuntimeStreamArtifactManifest& manifest) {
    auto folder = open_artifact_folder(storage, manifest);
    if (!folder) return std::unexpected(folder.error());
    return check_files(manifest, folder->path);
}

std::expected<void, std::string> verify_imported_stream_artifact(const recording_storage::RecordingStorage& storage,
                                                                 const RuntimeStreamArtifactManifest& manifest,
                                                                 std::string_view package_folder) {
    auto folder = open_artifact_folder(storage, manifest);
    if (!folder) return std::unexpected(folder.error());
    if (auto ok = check_files(manifest, folder->path); !ok) return ok;
    if (manifest.artifact_kind == RuntimeStreamArtifactKind::SampleStream)
        return read_sample_stream(manifest, folder->path, package_folder);
    return read_event_stream(manifest, folder->path, package_folder);
}

}  // namespace recording_exchange
