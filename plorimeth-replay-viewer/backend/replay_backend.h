#pragma once
// Every call that the viewer's routes make into the rest of the system goes
// through this file: the request and response envelopes (protocol envelope),
// the recording storage with its catalog, publication store, import, export
// and clean-up (recording storage), and the replay runtime with its dispatch
// entry (replay dispatch). The routes around these calls, with their locks,
// temporary entries, orders of steps and texts, are the viewer's own.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/codec/value.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace stream_artifact {
struct RuntimeOpenedStreamArtifact;
}

namespace viewer::backend {

using RecordingStorage = recording_storage::RecordingStorage;
using ArtifactCatalog = stream_artifact::RuntimeStreamArtifactCatalog;
using PublicationStore = recording_storage::ObservationStore;

// The replay runtime of one open recording: its storage, catalog,
// publication store and replay cache.  Shared, so the session can hand it on.
struct ReplayRuntime {
    std::shared_ptr<observation_replay::ObservationReplayRuntime> runtime;
};

// --- Recording storage -------------------------------------------------------

RecordingStorage open_recording_storage(const std::filesystem::path& root);

// Finishes or rolls back an import that a crash interrupted; the failure text
// of a rollback that cannot complete.
std::expected<void, std::string> recover_import_transaction(RecordingStorage& storage);

// The catalog of the storage, or the display text of its load error.
std::expected<ArtifactCatalog, std::string> load_stream_artifact_catalog(const RecordingStorage& storage);
ArtifactCatalog new_empty_stream_artifact_catalog();

PublicationStore new_empty_observation_store();
// The store built from an existing "records.json"; the error is the
// diagnostic form of the store's error (read, parse, schema version, records).
std::expected<PublicationStore, std::string> load_observation_store_file(const std::filesystem::path& file);
// The store without records that point at removed artifacts; the error is the
// diagnostic form of the record error.
std::expected<PublicationStore, std::string> prune_dangling_publication_records(const ArtifactCatalog& catalog,
                                                                                PublicationStore store);

struct ImportedRecording {
    ArtifactCatalog catalog;
    PublicationStore store;
    std::string capture_id;
};
// Imports the package file at an absolute path; the import's failure text.
// `durable` false is for a storage that a crash discards whole.
// `package_read`, when given, runs once the package is read and closed,
// before the import makes anything durable.
std::expected<ImportedRecording, std::string> import_recording_package(RecordingStorage& storage,
                                                                       ArtifactCatalog catalog, PublicationStore store,
                                                                       const std::filesystem::path& package,
                                                                       bool durable = true,
                                                                       const std::function<void()>& package_read = {});

// Writes the saved recording `id` as a package file at `destination`.
std::expected<void, std::string> check_export_destination(RecordingStorage& storage, const ArtifactCatalog& catalog,
                                                          const PublicationStore& store, std::string_view id,
                                                          const std::filesystem::path& destination);

bool has_capture_record(const ArtifactCatalog& catalog, std::string_view id);

struct CleanupReport {
    // "N stream artifact cleanup action(s) failed" when some action failed.
    std::optional<std::string> failure_message;
};
// Removes a saved recording's artifacts; the display text of the storage error.
std::expected<CleanupReport, std::string> cleanup_library_recording_artifacts(RecordingStorage& storage,
                                                                              ArtifactCatalog& catalog,
                                                                              std::string capture_id,
                                                                              std::string_view reason);

void select_active_artifact_working_copy(RecordingStorage& storage, std::string_view capture_id);

// The artifact id of the catalog artifact whose URI is `uri`.
std::optional<std::string> find_artifact_id_by_uri(const ArtifactCatalog& catalog, std::string_view uri);

// An artifact opened for reading; its folder stays while the handle lives.
struct OpenedArtifact {
    std::filesystem::path folder;
    std::shared_ptr<const stream_artifact::RuntimeOpenedStreamArtifact> holds;
};
std::expected<OpenedArtifact, std::string> open_stream_artifact(RecordingStorage& storage,
                                                                const ArtifactCatalog& catalog,
                                                                std::string_view artifact_id);

// --- Sample-stream descriptors ----------------------------------------------

// The bytes of "descriptor.json" read as a sample-stream descriptor and
// written back as a JSON value (sorted keys); the JSON reader's text.
std::expected<codec::JsonValue, std::string> sample_stream_descriptor_value(std::string_view descriptor_json);

// --- Replay dispatch ----------------------------------------------------------

ReplayRuntime new_observation_replay_runtime(RecordingStorage storage, ArtifactCatalog catalog, PublicationStore store);

// One track of a description answer, as far as the open needs it.
struct DescribedTrack {
    std::string track_id;
    bool is_sample_stream = false;
    std::optional<std::string> artifact_uri;
};

struct DescribeAnswer {
    // The answer as a JSON value with byte-wise sorted keys.
    codec::JsonValue value;
    // The tracks of the summary when the answer is a replay description;
    // absent for every other answer kind, failures included.
    std::optional<std::vector<DescribedTrack>> tracks;
};

// Reads `request` as a request envelope and hands it to the replay entry. The
// error is the request reader's text or the debug text of a dispatch error.
std::expected<DescribeAnswer, std::string> describe_observation_replay(const ReplayRuntime& runtime,
                                                                       const codec::JsonValue& request);

// Reads a posted request envelope (only white space may follow it) and
// answers it through the replay entry, as compact JSON in declaration order.
// The error is the request reader's text or the debug text of a dispatch error.
std::expected<std::string, std::string> answer_replay_read(const ReplayRuntime& runtime, std::string_view body);

}  // namespace viewer::backend
