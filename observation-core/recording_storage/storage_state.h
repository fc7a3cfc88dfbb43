#pragma once
// The shared state of a recording storage, guarded by one mutex.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

struct RuntimeEventStreamPackedChunkIndex;
struct RuntimeEventStreamBehaviorStateIndex;
struct ProtocolEventStreamDescriptor;
namespace stream_artifact {
struct EventBehaviorTimelineState;
struct RuntimeStreamArtifactCatalog;
}  // namespace stream_artifact

namespace recording_storage {

struct RecordingPathLock {
    std::filesystem::path path;
    std::atomic<bool> compressed{false};
    std::atomic<bool> deleted{false};
};

struct UnpackKeyLock {
    std::mutex mutex;
};

struct RecordingWorkingCopy;
class RecordingStorage;

struct RecordingStorageState {
    std::mutex mutex;
    std::optional<std::string> active_capture_id;
    std::map<std::string, std::weak_ptr<RecordingWorkingCopy>> working_copies;
    std::map<std::string, std::shared_ptr<UnpackKeyLock>> unpack_key_locks;
    std::map<std::filesystem::path, std::weak_ptr<RecordingPathLock>> path_locks;
    std::set<std::string> pack_queued_artifact_ids;
    std::shared_ptr<RecordingWorkingCopy> active_working_copy;
    // Called after each catalog write.  Compression sets it (enable_recording_compression), so the
    // catalog need not know about compression; nothing in this program turns compression on.
    void (*after_catalog_persisted)(const RecordingStorage&,
                                    const stream_artifact::RuntimeStreamArtifactCatalog&) = nullptr;
};

inline constexpr std::size_t STREAM_ARTIFACT_READ_CACHE_CAPACITY = 16;

// (artifact id, revision text): a changed catalog entry gives a new revision
// text, so it never meets a value derived from the old files.
using StreamArtifactReadCacheKey = std::pair<std::string, std::string>;

// Shared immutable values by key, evicted oldest-inserted first.  Holders keep
// their value after eviction.  Callers hold the cache's mutex.
template <class T> struct StreamArtifactReadCacheMap {
    std::map<StreamArtifactReadCacheKey, std::shared_ptr<const T>> entries;
    std::deque<StreamArtifactReadCacheKey> order;

    std::shared_ptr<const T> find(const StreamArtifactReadCacheKey& key) const {
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : it->second;
    }
    // After a race between two loaders the value stored first stays; the
    // result is the value now cached.
    std::shared_ptr<const T> insert_first_wins(const StreamArtifactReadCacheKey& key, std::shared_ptr<const T> value) {
        if (auto existing = find(key)) return existing;
        insert_new(key, value);
        return value;
    }
    void clear() {
        entries.clear();
        order.clear();
    }
    void insert_or_replace(const StreamArtifactReadCacheKey& key, std::shared_ptr<const T> value) {
        auto it = entries.find(key);
        if (it != entries.end()) {
            it->second = std::move(value);
            return;
        }
        insert_new(key, std::move(value));
    }

private:
    void insert_new(const StreamArtifactReadCacheKey& key, std::shared_ptr<const T> value) {
        entries.emplace(key, std::move(value));
        order.push_back(key);
        while (entries.size() > STREAM_ARTIFACT_READ_CACHE_CAPACITY && !order.empty()) {
            entries.erase(order.front());
            order.pop_front();
        }
    }
};

// Validated event-stream indexes and derived state, shared by every artifact
// opened through one storage.  File work happens outside the mutex; only
// lookups and insertions take it.
//
// They are read from the artifacts' files, which can change under the same
// catalog entry, so a host that serves reads tells the cache when each read
// begins and ends, with the change generation of the storage (none: it is not
// watched).  What was read under another generation is dropped when a read
// begins; of a storage that is not watched, nothing is kept past the read.
struct StreamArtifactReadCache {
    std::mutex mutex;
    StreamArtifactReadCacheMap<RuntimeEventStreamPackedChunkIndex> packed_chunk_indexes;
    StreamArtifactReadCacheMap<RuntimeEventStreamBehaviorStateIndex> behavior_state_indexes;
    StreamArtifactReadCacheMap<stream_artifact::EventBehaviorTimelineState> behavior_timelines;
    // The descriptor an event overlay answers with when the stream declares
    // no views: it comes from the whole recording, so it is read once.
    StreamArtifactReadCacheMap<ProtocolEventStreamDescriptor> overlay_descriptors;
    std::optional<std::uint64_t> files_generation;

    void begin_read(std::optional<std::uint64_t> generation) {
        std::lock_guard guard(mutex);
        if (!generation || files_generation != generation) drop_read_values();
        files_generation = generation;
    }
    void end_read(std::optional<std::uint64_t> generation) {
        if (generation) return;
        std::lock_guard guard(mutex);
        drop_read_values();
    }
    // A read found a file changed or lost where no watch saw it: nothing
    // read before is kept, whatever the generation.
    void drop_for_changed_files() {
        std::lock_guard guard(mutex);
        drop_read_values();
    }
    // The catalog as last parsed, beside the text it came from. One replay
    // read loads the catalog several times, and parsing it was most of a
    // small read's cost; a load that reads the same bytes takes a copy.
    // Kept whatever the generation: a load compares the whole file with it.
    std::string catalog_text;
    std::shared_ptr<const stream_artifact::RuntimeStreamArtifactCatalog> parsed_catalog;

private:
    void drop_read_values() {
        packed_chunk_indexes.clear();
        behavior_state_indexes.clear();
        behavior_timelines.clear();
        overlay_descriptors.clear();
    }
};

}  // namespace recording_storage
