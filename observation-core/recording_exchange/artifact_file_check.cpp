#include "observation-core/recording_exchange/artifact_file_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <optional>

#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/replay_streams.h"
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

using exchange_error::StreamFile;

// How the check's failures name the files they are about: by where they lie
// on this machine, or, for a package being imported, by the entry inside the
// package ("artifacts/<id>/..."), never by the import's staging folders nor
// by the id the import gave the artifact.
struct Naming {
    const fs::path& folder;
    std::optional<std::string_view> package_folder;
    // The stream core refuses such descriptors on every read; the export
    // counts that as the file check's failure, the import as the read's.
    bool core_descriptor = true;

    fs::path name(const fs::path& path) const {
        if (!package_folder) return path;
        return std::string(*package_folder) + path.lexically_relative(folder).generic_string();
    }
    std::string entry(std::string_view relative) const {
        return package_folder ? std::string(*package_folder) + std::string(relative) : std::string();
    }
    std::unexpected<ExchangeError> invalid(StreamFile file, std::string message, std::string_view relative) const {
        return std::unexpected(ExchangeError(exchange_error::FileInvalid{file, std::move(message), entry(relative)}));
    }
    std::unexpected<ExchangeError> unreadable(StreamFile file, const fs::path& path, std::error_code code) const {
        return std::unexpected(ExchangeError(exchange_error::FileUnreadable{file, name(path), code}));
    }
    std::unexpected<ExchangeError> truncated(StreamFile file, const fs::path& path) const {
        return std::unexpected(ExchangeError(exchange_error::FileTruncated{file, name(path)}));
    }
    // The index check's refusal carries the artifact's id; in a package the
    // index entry names it instead.
    std::unexpected<ExchangeError> index_refused(stream_artifact::RuntimeStreamArtifactError error,
                                                 std::string_view relative) const {
        if (!package_folder) return std::unexpected(ExchangeError(exchange_error::Artifact{std::move(error)}));
        return std::unexpected(ExchangeError(exchange_error::ReadRefused{std::move(error), entry(relative)}));
    }
};

constexpr std::string_view kDescriptorFile = "descriptor.json";
constexpr std::string_view kFrameIndexFile = "frames/packed-index.json";
constexpr std::string_view kChunkIndexFile = "chunks/packed-index.json.gz";

// The file's bytes, or the system's error when it cannot be read (the only
// way read_whole_file fails).
std::expected<std::string, std::error_code> file_bytes(const fs::path& path) {
    auto bytes = read_whole_file(path);
    if (!bytes) return std::unexpected(std::get<exchange_error::System>(bytes.error().value).code);
    return std::move(*bytes);
}

// The file's length, or the system's error when its metadata cannot be read.
std::expected<std::uint64_t, std::error_code> file_length(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    return static_cast<std::uint64_t>(st.st_size);
}

std::expected<void, ExchangeError> check_sample_stream(const RuntimeStreamArtifactManifest& manifest,
                                                       const Naming& naming, std::string_view descriptor) {
    const fs::path& folder = naming.folder;
    auto parsed = read_wire_descriptor_document(descriptor);
    if (!parsed) return naming.invalid(StreamFile::sample_descriptor, parsed.error().to_string(), kDescriptorFile);
    if (naming.core_descriptor) {
        // The stream core refuses such a descriptor on every read (a zero
        // rate, a rate not in lowest terms, duplicate channels), so an
        // artifact it refuses is not replayable and must not pass as such.
        auto core = sample_stream::convert_sample_stream_descriptor_from_protocol(*parsed);
        if (core) {
            if (auto valid = sample_stream::validate_sample_stream_descriptor(*core); !valid)
                core = std::unexpected(valid.error());
        }
        if (!core) return naming.invalid(StreamFile::sample_descriptor, debugging_form(core.error()), kDescriptorFile);
    }
    const fs::path index_path = folder / kFrameIndexFile;
    auto bytes = file_bytes(index_path);
    if (!bytes) return naming.unreadable(StreamFile::sample_frame_index, index_path, bytes.error());
    auto index = stored::read_sample_stream_packed_frame_index_document(*bytes);
    if (!index) return naming.invalid(StreamFile::sample_frame_index, index.error().to_string(), kFrameIndexFile);
    if (auto ok = stream_artifact::check_sample_stream_packed_frame_index(manifest.artifact_id, *index); !ok)
        return naming.index_refused(std::move(ok.error()), kFrameIndexFile);
    for (const auto& chunk : index->chunks) {
        const fs::path body = folder / chunk.body_file;
        auto length = file_length(body);
        if (!length) return naming.unreadable(StreamFile::sample_frame_body, body, length.error());
        if (*length < chunk.body_len) return naming.truncated(StreamFile::sample_frame_body, body);
    }
    return {};
}

std::expected<void, ExchangeError> check_event_stream(const RuntimeStreamArtifactManifest& manifest,
                                                      const Naming& naming, std::string_view descriptor) {
    const fs::path& folder = naming.folder;
    if (auto parsed = stored::read_event_stream_descriptor_document(descriptor); !parsed)
        return naming.invalid(StreamFile::event_descriptor, parsed.error().to_string(), kDescriptorFile);
    const fs::path index_path = folder / kChunkIndexFile;
    auto bytes = file_bytes(index_path);
    if (!bytes) return naming.unreadable(StreamFile::event_chunk_index, index_path, bytes.error());
    auto index = stream_artifact::read_gzip_event_chunk_index(*bytes);
    if (!index) return naming.invalid(StreamFile::event_chunk_index, index.error(), kChunkIndexFile);
    if (auto ok = stream_artifact::check_event_stream_packed_chunk_index(manifest.artifact_id, *index); !ok)
        return naming.index_refused(std::move(ok.error()), kChunkIndexFile);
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
        if (!length) return naming.unreadable(StreamFile::event_body, body, length.error());
        if (*length < end) return naming.truncated(StreamFile::event_body, body);
    }
    return {};
}

std::expected<void, ExchangeError> check_files(const RuntimeStreamArtifactManifest& manifest, const Naming& naming) {
    const fs::path descriptor_path = naming.folder / kDescriptorFile;
    auto descriptor = file_bytes(descriptor_path);
    if (!descriptor) return naming.unreadable(StreamFile::descriptor, descriptor_path, descriptor.error());
    if (manifest.artifact_kind == RuntimeStreamArtifactKind::SampleStream)
        return check_sample_stream(manifest, naming, *descriptor);
    return check_event_stream(manifest, naming, *descriptor);
}

// The artifact's folder, reachable for as long as `holds` lives: a packed
// artifact is read through its working copy.
struct ArtifactFolder {
    recording_storage::UnpackedRecording holds;
    fs::path path;
};

std::expected<ArtifactFolder, ExchangeError> open_artifact_folder(const recording_storage::RecordingStorage& storage,
                                                                  const RuntimeStreamArtifactManifest& manifest) {
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return std::unexpected(exchange_error::Artifact{catalog.error()});
    if (!catalog->artifacts.count(manifest.artifact_id)) {
        catalog->artifact_order.push_back(manifest.artifact_id);
        catalog->artifacts.emplace(manifest.artifact_id, manifest);
    }
    auto unpacked = recording_storage::unpack_recording_archive(storage, *catalog, manifest.capture_id);
    if (!unpacked) return std::unexpected(exchange_error::Artifact{unpacked.error()});
    auto folder = recording_storage::resolve_readable_artifact_folder(storage, manifest);
    if (!folder) return std::unexpected(exchange_error::Artifact{folder.error()});
    return ArtifactFolder{std::move(*unpacked), std::move(*folder)};
}

// Where in the package the file lies that a read's failure is about.
struct PackageFiles {
    std::string_view folder;  // "artifacts/<id>/"
    std::string descriptor;   // what the role Descriptor names
    std::string index;        // what the role PayloadIndex names
    std::string admission;    // the file the stream core's refusal is about
};

// A read's failure, with the package file it is about: never a path of this
// machine.
std::unexpected<ExchangeError> read_refused(const stream_artifact::RuntimeStreamArtifactError& error,
                                            const fs::path& folder, const PackageFiles& files) {
    namespace ae = stream_artifact::artifact_error;
    const auto in_package = [&](const fs::path& path) {
        return std::string(files.folder) + path.lexically_relative(folder).generic_string();
    };
    std::string file(files.folder);
    if (std::holds_alternative<ae::SampleStreamAdmission>(error.value) ||
        std::holds_alternative<ae::EventStreamAdmission>(error.value)) {
        file = files.admission;
    } else if (const auto* e = std::get_if<ae::ArtifactFileInvalid>(&error.value)) {
        file = e->role == stream_artifact::RuntimeStreamArtifactFileRole::Descriptor ? files.descriptor : files.index;
    } else if (const auto* e = std::get_if<ae::ArtifactFileUnreadable>(&error.value)) {
        file = in_package(e->path);
    } else if (const auto* e = std::get_if<ae::ArtifactFileMissing>(&error.value)) {
        file = in_package(e->path);
    }
    return std::unexpected(ExchangeError(exchange_error::ReadRefused{error, std::move(file)}));
}

std::expected<void, ExchangeError> read_sample_stream(const RuntimeStreamArtifactManifest& manifest,
                                                      const fs::path& folder, std::string_view package_folder) {
    const std::string_view id = manifest.artifact_id;
    PackageFiles files{package_folder, std::string(package_folder) + "descriptor.json",
                       std::string(package_folder) + "frames/packed-index.json",
                       std::string(package_folder) + "descriptor.json"};
    auto wire = stream_artifact::read_sample_stream_descriptor_file(id, folder);
    if (!wire) return read_refused(wire.error(), folder, files);
    if (auto refused = sample_descriptor_refusal(*wire))
        return read_refused(stream_artifact::RuntimeStreamArtifactError(
                                stream_artifact::artifact_error::SampleStreamAdmission{debugging_form(*refused)}),
                            folder, files);
    auto recording = stream_artifact::read_sample_stream_frames(id, folder);
    if (recording) return {};
    // A refused frame is named by the file that holds it; any other refusal
    // of the stream core is about the descriptor (its rate, its channels).
    if (const auto* admission =
            std::get_if<stream_artifact::artifact_error::SampleStreamAdmission>(&recording.error().value);
        admission && admission->path)
        files.admission = std::string(package_folder) + admission->path->lexically_relative(folder).generic_string();
    return read_refused(recording.error(), folder, files);
}

std::expected<void, ExchangeError> read_event_stream(const RuntimeStreamArtifactManifest& manifest,
                                                     const fs::path& folder, std::string_view package_folder) {
    // "descriptor.json" has passed the same reader in the file check, so the
    // descriptor document a read can still refuse is the behavior timeline.
    const std::string in_package(package_folder);
    PackageFiles files{package_folder, in_package + "behavior-timeline.json",
                       in_package + "chunks/packed-index.json.gz", in_package + "chunks/packed-index.json.gz"};
    std::optional<std::string> refused_body;
    auto recording = stream_artifact::read_whole_event_stream_recording(manifest.artifact_id, folder, &refused_body);
    if (recording) return {};
    // The index has passed its check: a refused chunk is its body file's
    // fault, and a refusal before any chunk is the descriptor's or else its
    // behavior timeline's.
    if (std::holds_alternative<stream_artifact::artifact_error::EventStreamAdmission>(recording.error().value)) {
        if (refused_body) {
            files.admission = in_package + *refused_body;
        } else {
            auto documents = stream_artifact::read_stream_descriptor_documents(manifest.artifact_id, folder);
            const bool timeline = documents && !documents->behavior_timeline.empty() &&
                                  stream_artifact::validate_stored_event_stream_descriptor(documents->descriptor);
            files.admission = timeline ? files.descriptor : in_package + std::string(kDescriptorFile);
        }
    }
    return read_refused(recording.error(), folder, files);
}

// Which of what the replay reads of a stream whose check failed fails too
// (stream_artifact::DescribedPart bits), each read by the replay's own
// reader: the failed check stopped at its first fault, and a description
// may read only what lies before it, or only what lies after it.
unsigned failed_stream_parts(const RuntimeStreamArtifactManifest& manifest, const fs::path& folder) {
    using namespace stream_artifact;
    const std::string_view id = manifest.artifact_id;
    unsigned failed = described_bodies;
    if (manifest.artifact_kind == RuntimeStreamArtifactKind::SampleStream) {
        auto descriptor = read_sample_stream_descriptor_file(id, folder);
        if (!descriptor)
            failed |= described_descriptor | described_core_descriptor;
        else if (!sample_stream::convert_sample_stream_descriptor_from_protocol(*descriptor))
            failed |= described_core_descriptor;
        if (!read_sample_stream_packed_frame_index(id, folder)) failed |= described_index;
        return failed;
    }
    auto documents = read_stream_descriptor_documents(id, folder);
    if (!documents || !validate_stored_event_stream_descriptor(documents->descriptor)) failed |= described_descriptor;
    auto index = read_event_stream_packed_chunk_index_file(id, folder);
    if (!index || !compute_event_stream_time_extent(id, *index)) failed |= described_index;
    return failed;
}

}  // namespace

std::optional<SampleStreamError> sample_descriptor_refusal(const ProtocolSampleStreamDescriptor& wire) {
    // Every read admits the recording with the descriptor written in its
    // projected form before the frames, and admission takes at most
    // kDescriptorLengthLimit bytes of it.
    auto descriptor = sample_stream::convert_sample_stream_descriptor_from_protocol(wire);
    auto projected =
        descriptor ? sample_stream::project_sample_stream_descriptor(*descriptor) : std::unexpected(descriptor.error());
    if (!projected) return projected.error();
    std::string text;
    write_protocol_sample_stream_descriptor(*projected, text);
    if (text.size() > sample_stream::kDescriptorLengthLimit)
        return SampleStreamError{
            SampleStreamError::DescriptorLengthExceedsLimit{text.size(), sample_stream::kDescriptorLengthLimit}};
    return std::nullopt;
}

bool descriptor_admits_index_frames(const ProtocolSampleStreamDescriptor& wire,
                                    const RuntimeSampleStreamPackedFrameIndex& index) {
    if (sample_descriptor_refusal(wire)) return false;
    auto descriptor = sample_stream::convert_sample_stream_descriptor_from_protocol(wire);
    return descriptor && stream_artifact::check_descriptor_matches_index("", *descriptor, index);
}

std::expected<void, ExchangeError> verify_stream_artifact_files(const recording_storage::RecordingStorage& storage,
                                                                const RuntimeStreamArtifactManifest& manifest) {
    auto folder = open_artifact_folder(storage, manifest);
    if (!folder) return std::unexpected(folder.error());
    return check_files(manifest, Naming{folder->path, std::nullopt});
}

ImportedArtifactCheck check_imported_stream_artifact(const recording_storage::RecordingStorage& storage,
                                                     const RuntimeStreamArtifactManifest& manifest,
                                                     std::string_view package_folder) {
    ImportedArtifactCheck check;
    auto folder = open_artifact_folder(storage, manifest);
    if (!folder) {
        check.files = std::move(folder.error());
        check.failed_parts = ~0u;
        return check;
    }
    if (auto ok = check_files(manifest, Naming{folder->path, package_folder, false}); !ok) {
        check.files = std::move(ok.error());
    } else {
        auto read = manifest.artifact_kind == RuntimeStreamArtifactKind::SampleStream
                        ? read_sample_stream(manifest, folder->path, package_folder)
                        : read_event_stream(manifest, folder->path, package_folder);
        if (!read) check.admission = std::move(read.error());
    }
    if (check.files || check.admission) check.failed_parts = failed_stream_parts(manifest, folder->path);
    return check;
}

}  // namespace recording_exchange
