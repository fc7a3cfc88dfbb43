#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

#include "observation-core/recording_storage/storage_state.h"
#include "observation-core/stream_artifact/frame_file_range.h"
#include "runtime/protocol_dispatch/observation_replay/answer_memo.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

ObservationReplayRuntime new_observation_replay_runtime(recording_storage::RecordingStorage storage,
                                                        stream_artifact::RuntimeStreamArtifactCatalog catalog,
                                                        recording_storage::ObservationStore publication_store) {
    auto memo = new_replay_answer_memo(storage.root());
    return ObservationReplayRuntime{std::move(storage), std::move(catalog), std::move(publication_store),
                                    observation_replay_cache::new_observation_replay_cache(), std::move(memo)};
}

std::uint64_t files_found_changed(const ReplayRequestContext& context) {
    return context.replay_cache ? observation_replay_cache::files_found_changed(*context.replay_cache) : 0;
}

void forget_changed_files(const ReplayRequestContext& context) {
    // The kept answers follow the count this moves on (answer_memo.h).
    if (context.replay_cache) observation_replay_cache::forget_changed_files(*context.replay_cache);
    // The event indexes and timelines kept were read from the same files.
    if (const auto& read_cache = context.storage.read_cache()) read_cache->drop_for_changed_files();
}

void forget_if_failed_on_saved_data(const ReplayRequestContext& context, const ProtocolFailure& failure) {
    if (failed_on_saved_data(failure)) forget_changed_files(context);
}

StorageReadScope::StorageReadScope(ReplayRequestContext& context) : context_(context) {
    if (context.answer_memo) {
        const std::uint64_t changed = files_found_changed(context);
        std::lock_guard lock(context.answer_memo->mutex);
        generation_ = context.answer_memo->current(changed);
    }
    context.storage_generation = generation_;
    // Frames held from an earlier read are looked at again before this one
    // uses them: a file whose identity changed where the storage's watch
    // cannot see it (written through another link to it) must not be
    // answered from.  The losses counted before are where this read's watch
    // begins, so that bytes another thread loses from here on fail it.
    context.frame_read_start = stream_artifact::begin_frame_file_read();
    if (context.replay_cache) observation_replay_cache::begin_storage_read(*context.replay_cache, generation_);
    if (const auto& read_cache = context.storage.read_cache()) read_cache->begin_read(generation_);
}

StorageReadScope::~StorageReadScope() {
    context_.frame_read_start.reset();
    if (context_.replay_cache) observation_replay_cache::end_storage_read(*context_.replay_cache, generation_);
    if (const auto& read_cache = context_.storage.read_cache()) read_cache->end_read(generation_);
    context_.storage_generation.reset();
}

ReplayRequestContext new_replay_request_context(recording_storage::RecordingStorage storage,
                                                const recording_storage::ObservationStore& publication_store) {
    ReplayRequestContext context;
    context.storage = std::move(storage);
    context.publication_store = &publication_store;
    context.replay_cache = observation_replay_cache::new_observation_replay_cache();
    return context;
}

stream_artifact::ArtifactResult<CatalogHandle> context_catalog(const ReplayRequestContext& context) {
    if (context.preloaded_catalog) return CatalogHandle{nullptr, context.preloaded_catalog};
    auto loaded = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    auto owned = std::make_shared<const stream_artifact::RuntimeStreamArtifactCatalog>(std::move(*loaded));
    const auto* raw = owned.get();
    return CatalogHandle{std::move(owned), raw};
}

}  // namespace observation_replay
