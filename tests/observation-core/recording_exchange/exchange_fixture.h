#pragma once
// A small complete library built in code for the exchange tests: one saved
// capture with a sample-stream and an event-stream artifact, their files,
// and the publication records that point at them.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/stored/packed_frame_index.h"
#include "protocol/stored/recording_package.h"
#include "tests/support/files.h"

namespace exchange_test {

namespace fs = std::filesystem;

inline constexpr const char* kCaptureId = "capture-000000000001";
inline constexpr const char* kSampleId = "sample-000000000001";
inline constexpr const char* kEventId = "event-000000000002";

using test_support::gzip;
using test_support::read_file;
using test_support::TempFolder;
using test_support::write_file;

// Every regular file below `root`, by "/"-separated relative path.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const fs::path& root);

RuntimeStreamArtifactManifest sample_manifest(std::string id, std::string capture_id);
RuntimeStreamArtifactManifest event_manifest(std::string id, std::string capture_id);
ProtocolObservationRecord artifact_reference_record(std::string record_id, std::string session_id, std::string token,
                                                    std::string artifact_id, std::string uri);

// A continuous recording over all of the index's frames: start and stop
// events and one segment.
void set_continuous_model(RuntimeSampleStreamPackedFrameIndex& index);

// The artifact files, by path relative to the artifact folder.
std::map<std::string, std::string> sample_artifact_files();
std::map<std::string, std::string> event_artifact_files();

struct Library {
    recording_storage::RecordingStorage storage;
    stream_artifact::RuntimeStreamArtifactCatalog catalog;
    recording_storage::ObservationStore store;
    // Reloads catalog and store from disk.
    void reload();
};

// Writes the library into `root`: catalog, artifact folders, records.json.
Library build_library(const fs::path& root);

// A package read back into its parts: the metadata and every other entry.
struct PackageParts {
    Package metadata;
    std::vector<std::pair<std::string, std::string>> entries;  // archive order, recording.json left out
};
PackageParts read_package(const fs::path& path);

struct RawEntry {
    std::string name;
    std::string bytes;
    std::optional<unsigned> unix_mode;  // recorded in the external attributes
    bool bzip2 = false;                 // compressed with bzip2 rather than deflate
};
// Writes entries exactly as given, then recording.json (unless `metadata` is empty).
void write_raw_package(const fs::path& path, const std::vector<RawEntry>& entries, const std::string& metadata);
// Checks that the archive at `path` holds exactly these entries, by name and
// in this order, each deflated with the CRC-32 and size of its bytes and
// inflating to exactly them.
void expect_deflated_entries(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries);
// Replaces every occurrence of `from` by `to` (same length) in the file's bytes,
// which renames entries behind the archive writer's back.
void patch_file(const fs::path& path, std::string_view from, std::string_view to);
void write_package(const fs::path& path, const PackageParts& parts);
// Leaves only one artifact in the package: its entries, its files elements,
// the tracks of its generations and the publications that point at it.
void keep_only_artifact(PackageParts& parts, const std::string& artifact_id);

}  // namespace exchange_test
