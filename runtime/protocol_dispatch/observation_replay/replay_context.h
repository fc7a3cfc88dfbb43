#pragma once
// What the replay code keeps for one open recording, and the context that
// every replay handler takes for one request.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/frame_file_range.h"
#include "protocol/envelope/failure.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

// Only the dispatcher opens the envelopes; here they are only named.
struct ProtocolRequestPayload;
struct ProtocolResponsePayload;

namespace observation_replay {

struct ReplayAnswerMemo;  // answer_memo.h

// What a handler answers: its own answer record or the failure.  The
// dispatcher puts either into the response envelope.
template <class Record> using ReplayAnswer = std::expected<Record, ProtocolFailure>;

// Raised only by a resident-session dispatcher; the replay paths always answer.
struct ReplayDispatchError {
    std::string message;
};
using DispatchResult = std::expected<ProtocolResponsePayload, ReplayDispatchError>;

// The resident-session dispatcher of a host that has one; this viewer has none.
using ResidentSessionDispatch =
    std::function<DispatchResult(ProtocolOperationKind, std::optional<ExplanationReference>, ProtocolRequestPayload)>;

struct ObservationReplayRuntime {
    recording_storage::RecordingStorage storage;
    stream_artifact::RuntimeStreamArtifactCatalog catalog;
    recording_storage::ObservationStore publication_store;
    std::shared_ptr<observation_replay_cache::ObservationReplayCache> replay_cache;
    // Answers of repeated reads, while the storage is unchanged.
    std::shared_ptr<ReplayAnswerMemo> answer_memo;
};

// A problem that listing and description hosts may pass on (code and message).
struct PendingRepairProblem {
    std::string code;
    std::string message;
};

struct ReplayRequestContext {
    recording_storage::RecordingStorage storage;
    std::optional<std::string> current_temporary_replay_id;
    std::optional<ProtocolObservationProblem> observation_problem;
    std::optional<std::string> observation_problem_replay_id;
    std::optional<std::string> pending_repair_replay_id;
    // Read by the listing and repair; hosts without them leave them unset.
    std::optional<PendingRepairProblem> pending_repair_problem;
    bool current_recording_inspection_disabled = false;
    const recording_storage::ObservationStore* publication_store = nullptr;
    std::shared_ptr<observation_replay_cache::ObservationReplayCache> replay_cache;
    std::optional<ResidentSessionDispatch> resident_runtime;
    const stream_artifact::RuntimeStreamArtifactCatalog* preloaded_catalog = nullptr;
    bool observation_problem_withheld = false;
    // The open recording's kept answers; hosts that keep none leave it unset.
    std::shared_ptr<ReplayAnswerMemo> answer_memo;
    // The change generation of the storage for this read (StorageReadScope);
    // none when its files are not watched, or no scope is open.
    std::optional<std::uint64_t> storage_generation;
    // Where the read's frame files were first looked at again
    // (StorageReadScope): a loss of their bytes from then on is the read's.
    std::optional<stream_artifact::FrameReadStart> frame_read_start;
};

// One read's bracket round what it reads from the recording's files.  It
// asks the recording's change watch (answer_memo.h) for the storage's
// generation (moved on by every file a read found changed) and tells the
// caches of file contents (the replay cache and the storage's read cache):
// what they hold from another generation is dropped, and where the storage
// is not watched (or the host keeps no memo), nothing they take in during
// the read is kept past it.  The dispatcher opens one for every request.
class StorageReadScope {
public:
    explicit StorageReadScope(ReplayRequestContext& context);
    ~StorageReadScope();
    StorageReadScope(const StorageReadScope&) = delete;
    StorageReadScope& operator=(const StorageReadScope&) = delete;

private:
    ReplayRequestContext& context_;
    std::optional<std::uint64_t> generation_;
};

// How many times a read of the context's recording found one of its files
// changed or lost (0 without a replay cache).
std::uint64_t files_found_changed(const ReplayRequestContext& context);
// A read found a file of the context's recording changed or lost: nothing
// kept from its files is answered again, kept answers included.
void forget_changed_files(const ReplayRequestContext& context);
// A read met `failure`, in its answer or in a part of it (a view track): one
// on what a file of the recording holds (failed_on_saved_data) may be the
// first sign that the file changed, so nothing kept of it is answered again.
void forget_if_failed_on_saved_data(const ReplayRequestContext& context, const ProtocolFailure& failure);

ObservationReplayRuntime new_observation_replay_runtime(recording_storage::RecordingStorage storage,
                                                        stream_artifact::RuntimeStreamArtifactCatalog catalog,
                                                        recording_storage::ObservationStore publication_store);

ReplayRequestContext new_replay_request_context(recording_storage::RecordingStorage storage,
                                                const recording_storage::ObservationStore& publication_store);

// The preloaded catalog when the context has one (borrowed, not copied), else
// the one loaded from storage (owned by the handle).
struct CatalogHandle {
    std::shared_ptr<const stream_artifact::RuntimeStreamArtifactCatalog> owned;
    const stream_artifact::RuntimeStreamArtifactCatalog* catalog = nullptr;
    const stream_artifact::RuntimeStreamArtifactCatalog& operator*() const { return *catalog; }
    const stream_artifact::RuntimeStreamArtifactCatalog* operator->() const { return catalog; }
};
stream_artifact::ArtifactResult<CatalogHandle> context_catalog(const ReplayRequestContext& context);

}  // namespace observation_replay
