/*
 * Deletes one capture from the catalog together with the artifacts that belong to it. The ids
 * chosen at the start drive the later loops, which look each manifest up again by id. Marks and
 * removal results are written into the caller's catalog in place, while the final dropping of
 * entries happens on a copy that replaces it only once it is persisted. A failed removal does not
 * stop the remaining ones, but it holds back that last step.
 */
#include "observation-core/stream_artifact/cleanup.h"

#include "observation-core/event_stream/collection_filters.h"
#include "observation-core/recording_storage/working_copy.h"

namespace stream_artifact {

using namespace artifact_error;

namespace {

RuntimeStreamArtifactError unknown_artifact(const std::string& id) {
    return RuntimeStreamArtifactError(Catalog{RuntimeStreamArtifactCatalogError{CatalogUnknownArtifactIdError{id}}});
}

// True for the states an earlier run can have left behind. Such artifacts get no second mark, yet
// they still go through the removal loop.
bool pending_or_cleaned(const RuntimeStreamArtifactManifest& m) {
    return std::holds_alternative<RuntimeStreamArtifactPublicationStatePendingCleanup>(m.publication_state.value) ||
           std::holds_alternative<RuntimeStreamArtifactPublicationStateCleaned>(m.publication_state.value);
}

}  // namespace

ArtifactResult<RuntimeStreamArtifactCleanupReport> cleanup_library_recording_artifacts(
    const recording_storage::RecordingStorage& storage, RuntimeStreamArtifactCatalog& catalog,
    std::string_view capture_id, std::string_view reason) {
    // An unknown capture is refused before anything is changed, so repeating a deletion that has
    // fully succeeded ends here with an error.
    if (!find_capture_record_by_id(catalog, capture_id))
        return std::unexpected(RuntimeStreamArtifactError(
            Catalog{RuntimeStreamArtifactCatalogError{CatalogUnknownCaptureIdError{std::string(capture_id)}}}));
    RuntimeStreamArtifactCleanupReport report;
    std::vector<std::string> selected;
    for (const auto& id : catalog.artifact_order) {
        const auto* m = get_artifact_manifest(catalog, id);
        if (m && m->capture_id == capture_id) selected.push_back(id);
    }
    // Counted before anything is dropped: with 5 artifacts in the catalog, 2 of them from this
    // capture, the report says 5 and 2.
    report.counters.catalog_record_count = catalog.artifact_order.size();
    report.counters.selected_for_cleanup_count = selected.size();

    // Takes the catalog as a parameter because it runs on the caller's catalog when there are no
    // artifacts and on the copy otherwise.
    auto drop_capture = [&](RuntimeStreamArtifactCatalog& c) {
        remove_records_with_key(
            c.captures, capture_id,
            [](const RuntimeStreamCaptureRecord& rec) -> const std::string& { return rec.capture_id; });
    };
    if (selected.empty()) {
        drop_capture(catalog);
        if (auto p = persist_stream_artifact_catalog(storage, catalog); !p) return std::unexpected(p.error());
        return report;
    }

    for (const auto& id : selected) {
        auto m = get_artifact_manifest_mut(catalog, id);
        if (!m) return std::unexpected(m.error());
        if (pending_or_cleaned(**m)) continue;
        (*m)->publication_state.value = RuntimeStreamArtifactPublicationStatePendingCleanup{std::string(reason)};
        (*m)->diagnostics.push_back({"stream_artifact_pending_cleanup",
                                     "stream artifact selected for cleanup: " + std::string(reason), false, false});
    }
    // The marks reach the file before anything is removed.
    if (auto p = persist_stream_artifact_catalog(storage, catalog); !p) return std::unexpected(p.error());

    for (const auto& id : selected) {
        // Copied because the manifest is changed below while the action reports both sides. The
        // marks are already set, so the state reported as "before" is PendingCleanup or Cleaned,
        // not the one the artifact had when the call began.
        std::optional<RuntimeStreamArtifactManifest> before;
        if (const auto* m = get_artifact_manifest(catalog, id)) before = *m;
        ArtifactResult<void> removed;
        if (before) removed = recording_storage::remove_stream_artifact_storage(storage, *before);
        auto m = get_artifact_manifest_mut(catalog, id);
        if (!m) return std::unexpected(unknown_artifact(id));
        RuntimeStreamArtifactCleanupAction action;
        if (removed) {
            (*m)->publication_state.value = RuntimeStreamArtifactPublicationStateCleaned{std::string(reason)};
            (*m)->diagnostics.push_back(
                {"stream_artifact_cleanup_completed", "stream artifact cleanup completed", false, false});
            ++report.counters.cleanup_completed_count;
            ++report.counters.evicted_finalized_count;
            action.status = CleanupActionStatus::success;
        } else {
            // The publication state stays as it was; only a diagnostic records the failure, and
            // the loop goes on to the next artifact.
            const std::string text = "stream artifact cleanup failed: " + removed.error().to_string();
            (*m)->diagnostics.push_back({"stream_artifact_cleanup_failed", text, false, false});
            ++report.counters.cleanup_failed_count;
            action.status = CleanupActionStatus::failure;
            action.message = text;
        }
        if (before) {
            action.before_publication_state = before->publication_state;
            action.after_publication_state = (*m)->publication_state;
            action.before_integrity_status = before->integrity_status;
            action.after_integrity_status = (*m)->integrity_status;
            action.artifact_id = id;
            action.reason = std::string(reason);
            action.artifact_uri = before->artifact_uri;
            action.artifact_kind = before->artifact_kind;
            report.actions.push_back(std::move(action));
        }
    }

    // One failure keeps the capture and all its artifacts in the catalog: of 3 artifacts with 1
    // failure, the 2 removed ones stay listed too. The report is returned as a value and not as an
    // error, so callers have to look at its failure code.
    if (report.counters.cleanup_failed_count != 0) {
        if (auto p = persist_stream_artifact_catalog(storage, catalog); !p) return std::unexpected(p.error());
        report.failure_code = "stream_artifact_cleanup_failed";
        report.failure_message =
            std::to_string(report.counters.cleanup_failed_count) + " stream artifact cleanup action(s) failed";
        return report;
    }
    // If persisting fails, the caller's catalog still lists the artifacts and the capture, as the
    // last persisted one does.
    RuntimeStreamArtifactCatalog copy = catalog;
    for (const auto& id : selected) copy.artifacts.erase(id);
    // The order list and the manifest map have to lose the same ids.
    remove_texts_in_set(copy.artifact_order, {selected.begin(), selected.end()});
    drop_capture(copy);
    if (auto p = persist_stream_artifact_catalog(storage, copy); !p) return std::unexpected(p.error());
    catalog = std::move(copy);
    return report;
}

}  // namespace stream_artifact
