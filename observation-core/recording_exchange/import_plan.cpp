// What the import stores of each listed file of a package: a body only up to
// the last byte its artifact's index or tile manifest needs, a document up
// to the size its reader accepts, and all of it within the free space.

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "observation-core/recording_exchange/import_parts.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/stored/stored_document.h"
#include "protocol/stored/tile_sidecar_manifest.h"

namespace recording_exchange::importing {

namespace {

// What governs each stored file of a package artifact, and so how much of it
// the import keeps.  A body file (under "frames/", "chunks/" or
// "plorimeth-tiles/") is kept only up to the last byte that its artifact's
// packed index or tile manifest needs; the documents read whole are bounded
// by the size their readers accept; a model by the largest model the model
// check admits.  A file that nothing of its artifact would ever read is
// refused: it could never be used, and it would let a small package claim
// any amount of disk.  An artifact without an index names no body, so any
// body it brings is refused too.
struct ArtifactReach {
    RuntimeStreamArtifactKind kind = RuntimeStreamArtifactKind::SampleStream;
    // Its frame or chunk index is JSON but not an index that passes its
    // check, so it governs nothing: its bodies are hashed but none of their
    // bytes is kept, and the file check of the placed artifact names the
    // index as what is wrong.
    bool index_unusable = false;
};

struct IndexReach {
    std::map<std::string, std::uint64_t> ends;       // body entry name -> bytes needed
    std::map<std::string, ArtifactReach> artifacts;  // "artifacts/<id>/" prefix -> its reach
    // An index that is no JSON, or that names a body by a path no package
    // may hold, refuses the package naming that index.
    std::optional<ExchangeError> refusal;
};

constexpr std::string_view kFrameIndexEntry = "frames/packed-index.json";
constexpr std::string_view kChunkIndexEntry = "chunks/packed-index.json.gz";
// Read by the stream core beside the chunk index; it names no body.
constexpr std::string_view kBehaviorStateIndexEntry = "chunks/behavior-state-index.json.gz";
constexpr std::string_view kTileManifestEntry = "plorimeth-tiles/manifest.json";
constexpr std::string_view kTileFolder = "plorimeth-tiles/";

void reach_to(IndexReach& reach, const std::string& name, std::uint64_t offset, std::uint64_t length) {
    const std::uint64_t end = offset + length < offset ? UINT64_MAX : offset + length;
    auto& slot = reach.ends[name];
    slot = std::max(slot, end);
}

// The bodies the sample artifact's frame index and tile manifest reach.
void read_sample_reach(Archive& archive, IndexReach& reach, const std::string& prefix, ArtifactReach& artifact,
                       std::string_view artifact_id, const std::function<void(ExchangeError)>& refuse,
                       const std::function<std::optional<zip_uint64_t>(const std::string&)>& locate) {
    if (const auto frames = locate(prefix + std::string(kFrameIndexEntry))) {
        auto text = read_bounded_entry(archive, *frames, kPackageDocumentLimit);
        if (!text) return refuse(std::move(text.error()));
        if (auto ok = check_package_index_text_body_references(prefix, kFrameIndexEntry, *text); !ok)
            return refuse(std::move(ok.error()));
        auto index = stored::read_sample_stream_packed_frame_index_document(*text);
        if (!index || !stream_artifact::check_sample_stream_packed_frame_index(artifact_id, *index)) {
            artifact.index_unusable = true;
        } else {
            for (const auto& chunk : index->chunks) reach_to(reach, prefix + chunk.body_file, 0, chunk.body_len);
        }
    }
    if (const auto tiles = locate(prefix + std::string(kTileManifestEntry))) {
        auto text = read_bounded_entry(archive, *tiles, kPackageDocumentLimit);
        // Too large a tile manifest is refused where its entry is met.
        if (!text) return;
        if (auto ok = check_package_index_text_body_references(prefix, kTileManifestEntry, *text); !ok)
            return refuse(std::move(ok.error()));
        if (auto manifest = stored::read_runtime_plorimeth_tile_sidecar_manifest(*text)) {
            for (const auto& level : manifest->levels)
                for (const auto& tile : level.tiles)
                    reach_to(reach, prefix + std::string(kTileFolder) + tile.body_file, tile.byte_offset,
                             tile.byte_len);
        }
    }
}

// The bodies the event artifact's chunk index reaches.  The index is read as
// the body-reference check reads it: inflated within the document bound,
// then as JSON.
void read_event_reach(Archive& archive, IndexReach& reach, const std::string& prefix, ArtifactReach& artifact,
                      std::string_view artifact_id, const std::function<void(ExchangeError)>& refuse,
                      const std::function<std::optional<zip_uint64_t>(const std::string&)>& locate) {
    const auto chunks = locate(prefix + std::string(kChunkIndexEntry));
    if (!chunks) return;
    auto bytes = read_bounded_entry(archive, *chunks, kPackagePackedDocumentLimit);
    if (!bytes) return refuse(std::move(bytes.error()));
    const char* too_large = refusal_text(Refusal::index_too_large);
    auto text = stream_artifact::inflate_single_gzip_member(*bytes, kPackageDocumentLimit, too_large);
    if (!text) {
        if (text.error() == too_large) return refuse(refused(Refusal::index_too_large));
        return refuse(exchange_error::FileInvalid{exchange_error::StreamFile::event_chunk_index,
                                                  std::move(text.error()), prefix + std::string(kChunkIndexEntry)});
    }
    if (auto ok = check_package_index_text_body_references(prefix, kChunkIndexEntry, *text); !ok)
        return refuse(std::move(ok.error()));
    auto index = stored::read_event_stream_packed_chunk_index_document(*text);
    if (!index || !stream_artifact::check_event_stream_packed_chunk_index(artifact_id, *index)) {
        artifact.index_unusable = true;
        return;
    }
    for (const auto& chunk : index->chunks)
        reach_to(reach, prefix + chunk.body_file, chunk.body_offset, chunk.body_len);
}

IndexReach read_index_reach(Archive& archive, const Package& package) {
    IndexReach reach;
    const std::function<std::optional<zip_uint64_t>(const std::string&)> locate =
        [&](const std::string& name) -> std::optional<zip_uint64_t> {
        const zip_int64_t located = zip_name_locate(archive.handle, name.c_str(), 0);
        if (located < 0) return std::nullopt;
        return static_cast<zip_uint64_t>(located);
    };
    const std::function<void(ExchangeError)> refuse = [&](ExchangeError error) {
        if (!reach.refusal) reach.refusal = std::move(error);
    };
    for (const auto& artifact : package.artifacts) {
        const std::string prefix = "artifacts/" + artifact.manifest.artifact_id + "/";
        const RuntimeStreamArtifactKind kind = artifact.manifest.artifact_kind;
        if (kind != RuntimeStreamArtifactKind::SampleStream && kind != RuntimeStreamArtifactKind::EventStream) continue;
        ArtifactReach& own = reach.artifacts[prefix];
        own.kind = kind;
        if (kind == RuntimeStreamArtifactKind::SampleStream)
            read_sample_reach(archive, reach, prefix, own, artifact.manifest.artifact_id, refuse, locate);
        else
            read_event_reach(archive, reach, prefix, own, artifact.manifest.artifact_id, refuse, locate);
    }
    return reach;
}

std::expected<std::uint64_t, ExchangeError> bounded(const PackageFile& file, std::uint64_t limit, ExchangeError error) {
    if (file.size > limit) return fail(std::move(error));
    return file.size;
}

std::expected<StoredLength, ExchangeError> stored_length(const IndexReach& reach, const PackageFile& file) {
    const std::string_view name = file.path;
    const std::size_t folder_end = name.find('/', name.find('/') + 1);
    const auto artifact = reach.artifacts.find(std::string(name.substr(0, folder_end + 1)));
    const std::string_view rest = name.substr(folder_end + 1);
    const bool known = artifact != reach.artifacts.end();
    const bool sample = known && artifact->second.kind == RuntimeStreamArtifactKind::SampleStream;
    const bool event = known && artifact->second.kind == RuntimeStreamArtifactKind::EventStream;
    const exchange_error::EntryRefused document_limit{exchange_error::EntryRefusal::document_limit, file.path};
    const auto document =
        [](std::expected<std::uint64_t, ExchangeError> length) -> std::expected<StoredLength, ExchangeError> {
        if (!length) return std::unexpected(std::move(length.error()));
        return StoredLength{*length, false};
    };
    // Written anew by the import, so nothing of the package's copy is kept.
    if (rest == "manifest.txt") return StoredLength{0, false};
    if (rest == "descriptor.json") return document(bounded(file, kPackageDocumentLimit, document_limit));
    if (sample) {
        if (rest == "model.glb")
            return document(
                bounded(file, kPackageModelLimit,
                        exchange_error::EntryRefused{exchange_error::EntryRefusal::model_limit, file.path}));
        if (rest == kFrameIndexEntry)
            return document(bounded(file, kPackageDocumentLimit, refused(Refusal::index_too_large)));
        if (rest == kTileManifestEntry)
            return document(bounded(file, kPackageDocumentLimit, refused(Refusal::metadata_too_large)));
    }
    if (event) {
        if (rest == "behavior-timeline.json") return document(bounded(file, kPackageDocumentLimit, document_limit));
        if (rest == kChunkIndexEntry || rest == kBehaviorStateIndexEntry)
            return document(bounded(file, kPackagePackedDocumentLimit, refused(Refusal::index_too_large)));
    }
    // An index that governs nothing keeps nothing of the frames or chunks it
    // would have governed; the artifact's check then names the index.
    if (known && artifact->second.index_unusable &&
        ((sample && rest.starts_with("frames/")) || (event && rest.starts_with("chunks/"))))
        return StoredLength{0, true};
    auto it = reach.ends.find(file.path);
    if (it == reach.ends.end()) return fail_entry(exchange_error::EntryRefusal::unreferenced, file.path);
    return StoredLength{std::min(file.size, it->second), true};
}

// The whole inflated size is bounded before anything is written, and what
// this import will actually store must fit in the free space of the storage.
std::expected<StoragePlan, ExchangeError> plan_stored_lengths(const IndexReach& reach, const Package& package,
                                                              const fs::path& import_folder) {
    std::uint64_t inflated = 0;
    for (const auto& file : package.files) {
        if (file.size > kPackageInflatedLimit - inflated) return fail(Refusal::package_too_large);
        inflated += file.size;
    }
    StoragePlan plan;
    std::uint64_t stored = 0;
    for (const auto& file : package.files) {
        auto length = stored_length(reach, file);
        if (length) stored += length->bytes;
        plan.files.emplace(file.path, std::move(length));
    }
    auto free = free_space_probe()(import_folder);
    if (!free) return std::unexpected(free.error());
    if (stored > *free) return fail(Refusal::not_enough_space);
    return plan;
}

}  // namespace

std::expected<std::uint64_t, ExchangeError> statvfs_free_space(const fs::path& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return fail_system(errno);
    return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
}

ImportFreeSpaceProbe& free_space_probe() {
    static ImportFreeSpaceProbe probe = statvfs_free_space;
    return probe;
}

std::expected<StoragePlan, ExchangeError> plan_storage(Archive& archive, const Package& package,
                                                       const fs::path& import_folder) {
    const IndexReach reach = read_index_reach(archive, package);
    if (reach.refusal) return fail(*reach.refusal);
    return plan_stored_lengths(reach, package, import_folder);
}

}  // namespace recording_exchange::importing
