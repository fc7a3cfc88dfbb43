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
#include <set>
#include <string>

#include "observation-core/recording_exchange/artifact_file_check.h"
#include "observation-core/recording_exchange/import_parts.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/stream_artifact/replay_streams.h"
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
    // A sample artifact's frame index, where it passes its check.
    std::optional<RuntimeSampleStreamPackedFrameIndex> frames;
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
            artifact.frames = std::move(*index);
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

std::optional<zip_uint64_t> locate_entry(Archive& archive, const std::string& name) {
    const zip_int64_t located = zip_name_locate(archive.handle, name.c_str(), 0);
    if (located < 0) return std::nullopt;
    return static_cast<zip_uint64_t>(located);
}

IndexReach read_index_reach(Archive& archive, const Package& package) {
    IndexReach reach;
    const std::function<std::optional<zip_uint64_t>(const std::string&)> locate = [&](const std::string& name) {
        return locate_entry(archive, name);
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
        return StoredLength{*length, false, std::nullopt};
    };
    // Written anew by the import, so nothing of the package's copy is kept.
    if (rest == "manifest.txt") return StoredLength{0, false, std::nullopt};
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
        return StoredLength{0, true, std::nullopt};
    auto it = reach.ends.find(file.path);
    if (it == reach.ends.end()) return fail_entry(exchange_error::EntryRefusal::unreferenced, file.path);
    return StoredLength{std::min(file.size, it->second), true, std::nullopt};
}

using Locate = std::function<std::optional<zip_uint64_t>(const std::string&)>;
using Listed = std::map<std::string_view, const PackageFile*>;

// A document entry read whole, as its reader would take it; one that its
// listing says is larger than a document may be is not read, since staging
// refuses it where it is met.
std::expected<std::string, bool> read_document_entry(Archive& archive, const Locate& locate, const Listed& listed,
                                                     const std::string& name) {
    const auto entry = locate(name);
    const auto file = listed.find(name);
    if (!entry || file == listed.end()) return std::unexpected(true);
    if (file->second->size > kPackageDocumentLimit) return std::unexpected(false);
    auto text = read_bounded_entry(archive, *entry, kPackageDocumentLimit);
    if (!text) return std::unexpected(false);
    return std::move(*text);
}

// The package artifacts whose every frame the description of the recording
// reads, by package id: a failing frame of theirs refuses the package.  The
// choice is the replay's, made from the package's capture, manifests and
// documents as its entries hold them.
std::set<std::string> described_frames(Archive& archive, const Package& package, const IndexReach& reach,
                                       const Locate& locate, const Listed& listed) {
    std::map<std::string_view, const RuntimeStreamArtifactManifest*> manifests;
    for (const auto& artifact : package.artifacts) manifests.emplace(artifact.manifest.artifact_id, &artifact.manifest);
    const auto manifest_of = [&](std::string_view id) -> const RuntimeStreamArtifactManifest* {
        const auto found = manifests.find(id);
        return found == manifests.end() ? nullptr : found->second;
    };
    auto documents = stream_artifact::recording_documents([&](const std::string& id, std::string_view relative) {
        return read_document_entry(archive, locate, listed, "artifacts/" + id + "/" + std::string(relative));
    });
    // The frame indexes were read and checked already, as the reach of their
    // bodies.
    documents.sample_index = [&reach](const std::string& id) -> std::optional<RuntimeSampleStreamPackedFrameIndex> {
        const auto found = reach.artifacts.find("artifacts/" + id + "/");
        if (found == reach.artifacts.end()) return std::nullopt;
        return found->second.frames;
    };
    std::set<std::string> out;
    const auto tracks = stream_artifact::replayed_tracks(manifest_of, package.capture);
    for (const auto& [id, parts] : stream_artifact::described_stream_parts(tracks, documents))
        if (parts & stream_artifact::described_bodies) out.insert(id);
    return out;
}

// Which bodies have their frames checked while they are inflated: those of
// a sample stream whose failing frame certainly refuses the package, since
// it is the only artifact with files or its description reads every frame,
// and which a read gets as far as the frames of (its descriptor and index
// admitted, every body as long as its chunk).  Its bodies must come in the
// package in the order of their chunks, one chunk each, so that the first
// failing body is the one with the first failing frame.  Any other stream is
// copied whole: a damaged frame of it may leave the recording to be kept.
void plan_frame_checks(Archive& archive, const Package& package, const IndexReach& reach, const Locate& locate,
                       StoragePlan& plan) {
    std::set<std::string_view> with_files;
    Listed listed;
    for (const auto& file : package.files) {
        const std::string_view name = file.path;
        with_files.insert(name.substr(0, name.find('/', name.find('/') + 1) + 1));
        listed.emplace(name, &file);
    }
    std::optional<std::set<std::string>> described;
    for (const auto& artifact : package.artifacts) {
        const std::string& id = artifact.manifest.artifact_id;
        const std::string prefix = "artifacts/" + id + "/";
        const auto own = reach.artifacts.find(prefix);
        if (own == reach.artifacts.end() || !own->second.frames) continue;
        const RuntimeSampleStreamPackedFrameIndex& index = *own->second.frames;
        if (with_files.size() != 1) {
            if (!described) described = described_frames(archive, package, reach, locate, listed);
            if (!described->count(id)) continue;
        }
        auto text = read_document_entry(archive, locate, listed, prefix + "descriptor.json");
        if (!text) continue;
        auto descriptor = read_wire_descriptor_document(*text);
        if (!descriptor || !descriptor_admits_index_frames(*descriptor, index)) continue;
        std::vector<std::pair<std::string, InflatedFrameCheck>> checks;
        std::optional<zip_uint64_t> previous;
        for (const auto& chunk : index.chunks) {
            const std::string name = prefix + chunk.body_file;
            const auto entry = locate(name);
            const auto file = listed.find(name);
            if (!entry || (previous && *entry <= *previous) || file == listed.end() ||
                file->second->size < chunk.body_len)
                break;
            previous = entry;
            checks.emplace_back(
                name, InflatedFrameCheck{index.frame_size_bytes, chunk.first_sample_index, chunk.frame_count});
        }
        if (checks.size() != index.chunks.size()) continue;
        for (auto& [name, check] : checks) {
            auto length = plan.files.find(name);
            if (length != plan.files.end() && length->second) length->second->frames = check;
        }
    }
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
    auto plan = plan_stored_lengths(reach, package, import_folder);
    if (!plan) return plan;
    plan_frame_checks(
        archive, package, reach, [&](const std::string& name) { return locate_entry(archive, name); }, *plan);
    return plan;
}

}  // namespace recording_exchange::importing
