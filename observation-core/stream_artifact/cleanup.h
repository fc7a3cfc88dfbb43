#pragma once
// Deleting a saved recording: every artifact is first marked PendingCleanup
// in the file, then its storage is removed and it becomes Cleaned, and only
// when every removal succeeded do the artifacts and the capture leave the
// catalog.  An interruption at any point leaves a catalog that says what
// happened, and running the deletion again retries exactly what failed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/catalog.h"

namespace stream_artifact {

enum class CleanupActionStatus : std::uint8_t { success, failure };

struct RuntimeStreamArtifactCleanupAction {
    RuntimeStreamArtifactPublicationState before_publication_state;
    RuntimeStreamArtifactPublicationState after_publication_state;
    RuntimeStreamArtifactIntegrityStatus before_integrity_status;
    RuntimeStreamArtifactIntegrityStatus after_integrity_status;
    std::string artifact_id;
    std::string reason;
    std::optional<std::string> artifact_uri;
    std::optional<std::string> message;
    RuntimeStreamArtifactKind artifact_kind = RuntimeStreamArtifactKind::EventStream;
    CleanupActionStatus status = CleanupActionStatus::success;
};

// The maintenance counters a clean-up reports.
struct CleanupCounters {
    std::uint64_t catalog_record_count = 0;
    std::uint64_t selected_for_cleanup_count = 0;
    std::uint64_t cleanup_completed_count = 0;
    std::uint64_t evicted_finalized_count = 0;
    std::uint64_t cleanup_failed_count = 0;
};

struct RuntimeStreamArtifactCleanupReport {
    std::vector<RuntimeStreamArtifactCleanupAction> actions;
    std::optional<std::string> failure_code;
    std::optional<std::string> failure_message;
    CleanupCounters counters;
};

ArtifactResult<RuntimeStreamArtifactCleanupReport> cleanup_library_recording_artifacts(
    const recording_storage::RecordingStorage& storage, RuntimeStreamArtifactCatalog& catalog,
    std::string_view capture_id, std::string_view reason);

}  // namespace stream_artifact
