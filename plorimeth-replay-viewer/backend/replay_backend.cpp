/*
 * Puts a narrow set of functions between the viewer and the recording, artifact and replay
 * libraries, turning their typed failures into plain text. A catalog and a publication store are
 * loaded or created empty, may pass through pruning and import, and are then handed with the
 * storage to a replay runtime. Replay requests reach that runtime through one dispatch helper,
 * whether they arrive as a JSON value or as body text. Import and pruning return new state rather
 * than changing the caller's, whereas cleanup works on the caller's catalog by reference.
 */
#include "plorimeth-replay-viewer/backend/replay_backend.h"

#include "observation-core/recording_exchange/export.h"
#include "observation-core/recording_exchange/import.h"

#include <system_error>

#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/stream_artifact/opened_artifact.h"
#include "observation-core/stream_artifact/cleanup.h"
#include "protocol/codec/codec.h"
#include "protocol/envelope/failure.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "protocol/sample_stream/descriptor.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"

namespace viewer::backend {
namespace {

// The replay entry: the replay reads that the dispatch table
// (kReplayOperations) admits for the viewer are served by replay dispatch;
// every other operation gets the unsupported-operation failure.
std::expected<ProtocolResponsePayload, std::string> dispatch_viewer_observation_replay_request(
    const ReplayRuntime& runtime, ProtocolRequestPayload request) {
    // The runtime pointer is dereferenced unchecked, so the handle must come from
    // new_observation_replay_runtime, which fills it. The request is consumed by the call and
    // cannot be used again afterwards.
    auto answer = observation_replay::dispatch_viewer_observation_replay_request(*runtime.runtime, std::move(request));
    if (!answer) return std::unexpected(std::move(answer.error().message));
    return std::move(*answer);
}

}  // namespace

RecordingStorage open_recording_storage(const std::filesystem::path& root) {
    return recording_storage::open_recording_storage_from_path(root);
}

std::expected<void, std::string> recover_import_transaction(RecordingStorage& storage) {
    auto recovered = recording_exchange::recover_import_transaction(storage);
    if (!recovered) return std::unexpected(recovered.error().to_string());
    return {};
}

std::expected<ArtifactCatalog, std::string> load_stream_artifact_catalog(const RecordingStorage& storage) {
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return std::unexpected(catalog.error().to_string());
    // The move takes the catalog out of the local result; returning the plain dereference would
    // ask for a copy.
    return std::move(*catalog);
}

ArtifactCatalog new_empty_stream_artifact_catalog() { return stream_artifact::new_stream_artifact_catalog(); }

PublicationStore new_empty_observation_store() { return recording_storage::new_empty_observation_store(); }

std::expected<PublicationStore, std::string> load_observation_store_file(const std::filesystem::path& file) {
    auto store = recording_storage::load_observation_store(file);
    if (!store) return std::unexpected(store::debugging_form(store.error()));
    return std::move(*store);
}

// Works on a store taken by value and hands the pruned one back, so the caller must go on with the
// returned store. A caller that moved its store in gets nothing back on failure, just the error
// text.
std::expected<PublicationStore, std::string> prune_dangling_publication_records(const ArtifactCatalog& catalog,
                                                                                PublicationStore store) {
    auto pruned = recording_storage::prune_dangling_publication_records(store, catalog);
    if (!pruned) return std::unexpected(store::debugging_form(pruned.error()));
    return std::move(pruned->store);
}

// Catalog and store come in by value and go out inside the result, so the caller should replace
// both together, since they describe the same import. On failure neither is returned: a caller
// that wants to carry on with the old state must pass copies.
std::expected<ImportedRecording, std::string> import_recording_package(RecordingStorage& storage,
                                                                       ArtifactCatalog catalog, PublicationStore store,
                                                                       const std::filesystem::path& package,
                                                                       bool durable,
                                                                       const std::function<void()>& package_read) {
    // The flag picks one of two import durability modes: true gives durable, false gives
    // discarded_on_crash. The callback is passed through as it is, and when it runs is up to the
    // import.
    auto imported =
        recording_exchange::import_recording_package(storage, catalog, store, package,
                                                     durable ? recording_exchange::ImportDurability::durable
                                                             : recording_exchange::ImportDurability::discarded_on_crash,
                                                     package_read);
    if (!imported) return std::unexpected(imported.error().to_string());
    return ImportedRecording{std::move(imported->catalog), std::move(imported->store), std::move(imported->capture_id)};
}

// Reports the outcome alone: success carries no value, and catalog and store are read through
// const references. Of the store, just its records take part.
std::expected<void, std::string> check_export_destination(RecordingStorage& storage, const ArtifactCatalog& catalog,
                                                          const PublicationStore& store, std::string_view id,
                                                          const std::filesystem::path& destination) {
    auto written = recording_exchange::check_export_destination(storage, catalog, store.records, id, destination);
    if (!written) return std::unexpected(written.error().to_string());
    return {};
}

bool has_capture_record(const ArtifactCatalog& catalog, std::string_view id) {
    return stream_artifact::find_capture_record_by_id(catalog, id) != nullptr;
}

// Unlike import, this takes the catalog by mutable reference, so the caller's own object is the
// one handed to the cleanup. A returned report is not proof of full success, because it carries a
// failure_message of its own that callers must read as well as the error branch.
std::expected<CleanupReport, std::string> cleanup_library_recording_artifacts(RecordingStorage& storage,
                                                                              ArtifactCatalog& catalog,
                                                                              std::string capture_id,
                                                                              std::string_view reason) {
    auto report = stream_artifact::cleanup_library_recording_artifacts(storage, catalog, capture_id, reason);
    if (!report) return std::unexpected(report.error().to_string());
    return CleanupReport{std::move(report->failure_message)};
}

void select_active_artifact_working_copy(RecordingStorage& storage, std::string_view capture_id) {
    recording_storage::select_active_artifact_working_copy(storage, std::string(capture_id));
}

std::optional<std::string> find_artifact_id_by_uri(const ArtifactCatalog& catalog, std::string_view uri) {
    const auto* manifest = stream_artifact::find_artifact_manifest_by_uri(catalog, uri);
    if (manifest == nullptr) return std::nullopt;
    // Copies the id out of the manifest, so the result stays valid after the catalog changes or
    // goes away.
    return manifest->artifact_id;
}

std::expected<OpenedArtifact, std::string> open_stream_artifact(RecordingStorage& storage,
                                                                const ArtifactCatalog& catalog,
                                                                std::string_view artifact_id) {
    auto opened = stream_artifact::open_stream_artifact(storage, catalog, artifact_id);
    if (!opened) return std::unexpected(opened.error().to_string());
    // Braces evaluate their items left to right, so the folder is copied before the opened
    // artifact is moved into shared ownership. Swapping the two, or using a call in parentheses
    // without that order, could read the folder from a moved-from object.
    return OpenedArtifact{opened->folder,
                          std::make_shared<stream_artifact::RuntimeOpenedStreamArtifact>(std::move(*opened))};
}

// The text goes through the typed descriptor and back to JSON, so the value reflects what the
// reader accepted rather than the raw input, and text it rejects becomes an error.
std::expected<codec::JsonValue, std::string> sample_stream_descriptor_value(std::string_view descriptor_json) {
    auto descriptor = read_wire_descriptor_document(descriptor_json);
    if (!descriptor) return std::unexpected(descriptor.error().to_string());
    return codec::write_json_value(*descriptor);
}

// The runtime takes over the three arguments, so a caller that still needs its catalog or store
// must pass a copy. The runtime sits behind a shared pointer, so copies of the handle work on the
// same one.
ReplayRuntime new_observation_replay_runtime(RecordingStorage storage, ArtifactCatalog catalog,
                                             PublicationStore store) {
    return ReplayRuntime{std::make_shared<observation_replay::ObservationReplayRuntime>(
        observation_replay::new_observation_replay_runtime(std::move(storage), std::move(catalog), std::move(store)))};
}

std::expected<DescribeAnswer, std::string> describe_observation_replay(const ReplayRuntime& runtime,
                                                                       const codec::JsonValue& request) {
    const codec::JsonObject* object = request.as_object();
    // An array, number or string stops here, before any payload is read.
    if (object == nullptr) return std::unexpected("a request envelope value is a JSON object");
    auto payload = read_protocol_request_payload_from_value(*object);
    if (!payload) return std::unexpected(payload.error().to_string());
    auto answer = dispatch_viewer_observation_replay_request(runtime, std::move(*payload));
    if (!answer) return std::unexpected(std::move(answer.error()));
    auto value = serialize_protocol_response_payload_to_value(*answer);
    if (!value) return std::unexpected(value.error().to_string());
    DescribeAnswer described;
    described.value = std::move(*value);
    // Two checks are needed: get_if gives null when the answer is of another kind, and the owning
    // pointer inside may itself be empty. In both cases the serialized value is still returned and
    // tracks is left as it was initialized.
    if (const auto* body = std::get_if<std::unique_ptr<ProtocolObservationReplayDescriptionBody>>(&answer->value);
        body != nullptr && *body) {
        std::vector<DescribedTrack> tracks;
        for (const auto& track : (*body)->summary.tracks) {
            DescribedTrack t;
            t.track_id = track.track_id.text();
            t.is_sample_stream = track.stream_kind == ProtocolStreamArtifactSubstrateKind::sample_stream;
            // A track without an artifact keeps its place in the list with no URI assigned. Two
            // tracks where just the first has an artifact give two entries, in summary order, the
            // second without a URI.
            if (track.artifact) t.artifact_uri = track.artifact->uri;
            tracks.push_back(std::move(t));
        }
        described.tracks = std::move(tracks);
    }
    return described;
}

// The text counterpart of describe_observation_replay: it parses the body itself and returns the
// written response, with no track list drawn from it.
std::expected<std::string, std::string> answer_replay_read(const ReplayRuntime& runtime, std::string_view body) {
    auto request = parse_protocol_request_body(body);
    if (!request) return std::unexpected(request.error().to_string());
    auto answer = dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    if (!answer) return std::unexpected(std::move(answer.error()));
    std::string text;
    // The writer fills a local string, so if it fails partway the caller gets the error and no
    // partial response.
    if (auto written = write_protocol_response_payload(*answer, text); !written) {
        return std::unexpected(written.error().to_string());
    }
    return text;
}

}  // namespace viewer::backend
