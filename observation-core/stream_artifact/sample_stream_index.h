#pragma once
// The packed frame index of a sample-stream artifact: its frame checks and
// the recording model (events, segments and capture policy) it carries, the
// whole-file reader every artifact reader shares, and the revision texts that
// say whether derived files were built from the same content.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/recording_storage/artifact_error.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/stored/packed_frame_index.h"

namespace stream_artifact {

inline constexpr std::string_view kSampleLaneId = "sample-lane-000000000000";
inline constexpr std::string_view kRecordingStartEventId = "recording-local-event-000000000000";
inline constexpr std::string_view kRecordingStopEventId = "recording-local-event-000000000001";
inline constexpr std::string_view kSingleSegmentId = "segment-000000000000";

ArtifactResult<std::string> read_stream_artifact_file(std::string_view artifact_id, RuntimeStreamArtifactFileRole role,
                                                      const std::filesystem::path& path);
// The same, but at most `limit` bytes from the start of the file: body files
// are read only as far as their index places data in them, so a file larger
// than its index claims costs no more memory than the index allows.
ArtifactResult<std::string> read_stream_artifact_file_prefix(std::string_view artifact_id,
                                                             RuntimeStreamArtifactFileRole role,
                                                             const std::filesystem::path& path, std::uint64_t limit);
// The same prefix appended to `out` in place, for bodies decoded where they lie.
ArtifactResult<void> append_stream_artifact_file_prefix(std::string_view artifact_id,
                                                        RuntimeStreamArtifactFileRole role,
                                                        const std::filesystem::path& path, std::uint64_t limit,
                                                        std::vector<std::uint8_t>& out);

// A body file named by an index lies inside the artifact folder whatever
// system the package came from: every part, split on either separator, is
// checked as text, so no root, drive, parent step or empty part gets through.
bool is_confined_body_file(std::string_view path);

ArtifactResult<RuntimeSampleStreamPackedFrameIndex> read_sample_stream_packed_frame_index(
    std::string_view artifact_id, const std::filesystem::path& folder);
ArtifactResult<void> check_sample_stream_packed_frame_index(std::string_view artifact_id,
                                                            const RuntimeSampleStreamPackedFrameIndex& index);
// The recording model alone (run by the check above as its last step).
ArtifactResult<void> check_sample_stream_recording_model(std::string_view artifact_id,
                                                         const RuntimeSampleStreamPackedFrameIndex& index);

bool all_segments_are_continuous(const RuntimeSampleStreamPackedFrameIndex& index);

// Content and descriptor revision texts of a catalog entry.
std::string format_artifact_cache_key(const RuntimeStreamArtifactManifest& manifest);
std::string format_optional_pair_key(const RuntimeStreamArtifactManifest& manifest);

}  // namespace stream_artifact
