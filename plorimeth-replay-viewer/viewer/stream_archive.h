#pragma once
// The route "open": a posted ZIP stream archive answered as one JSON object
// of its useful entries, so the page can show it without importing anything.
// Nothing is written to disk; every size is bounded before it is read.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace viewer {

inline constexpr std::uint64_t kArchiveEntryLimit = 30000;
inline constexpr std::uint64_t kArchiveDeclaredBudget = 201326592;     // 192 MiB
inline constexpr std::uint64_t kArchiveInflatedIndexLimit = 16777216;  // 16 MiB
// The refusal when the inflated indexes, counted with the declared sizes
// against the one budget of a request, would pass it.
inline constexpr std::string_view kArchiveMemoryLimitText = "Recording exceeds the memory limit of 192 MiB";
// The JSON values all entries together may parse into.  A parsed value costs
// tens of bytes however short its text, so the text budget alone lets a small
// upload of "[0,0,...]" cost gigabytes; real indexes and descriptors hold a
// small fraction of this.
inline constexpr std::uint64_t kArchiveJsonValueBudget = 2097152;

std::expected<std::string, std::string> load_posted_recording_archive(std::string_view body);

}  // namespace viewer
