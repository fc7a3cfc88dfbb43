#pragma once
// The in-memory artifact catalog of one recording storage, loaded afresh from
// "replays/catalog.json" by every operation that needs it, checked, recovered
// from what an interrupted run left, compacted, and written back so that the
// file is never seen half-written.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "observation-core/recording_storage/artifact_error.h"
#include "protocol/stored/artifact_catalog.h"

namespace recording_storage {
class RecordingStorage;
}

namespace stream_artifact {

struct RuntimeStreamArtifactCatalog {
    std::vector<RuntimeStreamArtifactDiagnostic> warnings;  // never written to the file
    std::vector<RuntimeStreamCaptureRecord> captures;
    std::vector<std::string> artifact_order;
    std::unordered_map<std::string, RuntimeStreamArtifactManifest> artifacts;
    std::uint64_t next_capture_sequence = 0;
    std::uint64_t next_artifact_sequence = 0;
};

template <class T> using ArtifactResult = std::expected<T, RuntimeStreamArtifactError>;

bool is_finalized(const RuntimeStreamArtifactManifest& manifest);
bool is_cleaned(const RuntimeStreamArtifactManifest& manifest);

std::filesystem::path stream_artifact_catalog_path(const std::filesystem::path& root);

RuntimeStreamArtifactCatalog new_stream_artifact_catalog();
ArtifactResult<RuntimeStreamArtifactCatalog> load_stream_artifact_catalog(
    const recording_storage::RecordingStorage& storage);
ArtifactResult<void> persist_stream_artifact_catalog(const recording_storage::RecordingStorage& storage,
                                                     const RuntimeStreamArtifactCatalog& catalog);
ArtifactResult<void> write_stream_artifact_catalog_file(const std::filesystem::path& path,
                                                        const RuntimeStreamArtifactCatalog& catalog);
// The pretty file text of a catalog as written (Cleaned artifacts left out).
std::string serialize_stream_artifact_catalog(const RuntimeStreamArtifactCatalog& catalog);
// Removes Cleaned artifacts and what depends on them: (artifacts removed, captures removed).
std::pair<std::size_t, std::size_t> compact_stream_artifact_catalog(RuntimeStreamArtifactCatalog& catalog);
RuntimeStreamCaptureRecord allocate_capture_record(RuntimeStreamArtifactCatalog& catalog,
                                                   std::optional<std::string> workflow_run_id,
                                                   std::optional<std::string> label);
std::string allocate_artifact_id(RuntimeStreamArtifactCatalog& catalog, RuntimeStreamArtifactKind kind);
RuntimeStreamArtifactDiagnostic new_stream_artifact_diagnostic(std::string code, std::string message);

// Lookups.
const RuntimeStreamCaptureRecord* find_capture_record_by_id(const RuntimeStreamArtifactCatalog& catalog,
                                                            std::string_view capture_id);
RuntimeStreamCaptureRecord* find_capture_record_by_id(RuntimeStreamArtifactCatalog& catalog,
                                                      std::string_view capture_id);
const RuntimeStreamArtifactManifest* get_artifact_manifest(const RuntimeStreamArtifactCatalog& catalog,
                                                           std::string_view artifact_id);
ArtifactResult<RuntimeStreamArtifactManifest*> get_artifact_manifest_mut(RuntimeStreamArtifactCatalog& catalog,
                                                                         std::string_view artifact_id);
const RuntimeStreamArtifactManifest* find_artifact_manifest_by_id(const RuntimeStreamArtifactCatalog& catalog,
                                                                  std::string_view artifact_id);
const RuntimeStreamArtifactManifest* find_artifact_manifest_by_uri(const RuntimeStreamArtifactCatalog& catalog,
                                                                   std::string_view artifact_uri);

// Folders and URIs.
std::filesystem::path event_stream_artifact_folder(const std::filesystem::path& root, std::string_view artifact_id);
std::filesystem::path sample_stream_artifact_folder(const std::filesystem::path& root, std::string_view artifact_id);
std::filesystem::path stream_artifact_staging_folder(const std::filesystem::path& root, std::string_view artifact_id);
ArtifactResult<std::filesystem::path> stream_artifact_folder(const std::filesystem::path& root,
                                                             const RuntimeStreamArtifactManifest& manifest);
bool is_readable_stream_artifact(const RuntimeStreamArtifactManifest& manifest);

// The reserved capture of the recording in progress.
inline constexpr std::string_view kCurrentRecordingCaptureId = "current-recording";
enum class CurrentRecordingInspection { empty, has_content };
std::optional<CurrentRecordingInspection> inspect_current_recording_capture(
    const RuntimeStreamArtifactCatalog& catalog);
std::optional<CurrentRecordingInspection> finalize_current_recording_capture(RuntimeStreamArtifactCatalog& catalog);

}  // namespace stream_artifact
