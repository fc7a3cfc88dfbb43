#pragma once
// The session intent of a sample recording writer and its checks, among them
// the storage name of a recording promoted when complete: it becomes a file
// name and part of an artifact URI, so it must be a portable basename.

#include <cstdint>
#include <string>
#include <string_view>

#include "observation-core/sample_stream/error.h"

namespace sample_stream {

enum class VisualizationIntent : std::uint8_t { none, plorimeth };
enum class StorageOverflowPolicy : std::uint8_t { best_effort_live_first, strict_lossless };
enum class RecordingLimitPolicy : std::uint8_t { stop_at_limit, rolling_window };

struct StorageIntent {
    enum class Kind : std::uint8_t { none, temporary, promote_on_complete };
    Kind kind = Kind::none;
    std::string name;  // promote_on_complete only
};

struct SampleStreamWriterOptions {
    VisualizationIntent visualization = VisualizationIntent::none;
    StorageIntent storage;
    StorageOverflowPolicy storage_overflow = StorageOverflowPolicy::best_effort_live_first;
    RecordingLimitPolicy recording_limit_policy = RecordingLimitPolicy::stop_at_limit;
    std::uint64_t max_stream_bytes = 0;
    std::uint64_t storage_buffer_max_bytes = 0;
};

inline constexpr std::size_t kStorageNameMaxBytes = 128;

Result<void> validate_session_intent(const SampleStreamWriterOptions& intent);
Result<void> validate_storage_name(std::string_view name);

}  // namespace sample_stream
