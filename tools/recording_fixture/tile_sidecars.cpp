/*
 * Makes the tile sidecar of a sample artifact already on disk. The frames are read back from the
 * artifact folder and offered in order, block by block, to a worker that builds tiles in a staging
 * folder; the finished result is then published into the artifact folder. Once the sidecar is
 * finalized, every way out removes the staging folder.
 */
#include "tools/recording_fixture/tile_sidecars.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "observation-core/sample_stream/tile_sidecar.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "observation-core/stream_artifact/sample_stream_access.h"

namespace recording_fixture {

std::expected<void, std::string> write_fixture_tile_sidecar(const std::filesystem::path& artifact_folder,
                                                            const RuntimeStreamArtifactManifest& artifact) {
    auto recording = stream_artifact::read_sample_stream_frames(artifact.artifact_id, artifact_folder);
    if (!recording) return std::unexpected(recording.error().to_string());
    const auto& descriptor = recording->descriptor;
    // Staged inside the artifact folder so that publishing is a rename.
    const std::filesystem::path staging_root = artifact_folder / ".tmp-plorimeth-tiles";
    auto sidecar = sample_stream::TileSidecar::start(descriptor, staging_root);
    const std::uint64_t frames = recording->frame_count();
    std::vector<sample_stream::SampleFrame> block;
    // Blocks hold at most the sidecar's limit and follow one another without gaps; only the last
    // may be shorter. A stream without frames offers none and goes straight to finalize.
    for (std::uint64_t first = 0; first < frames; first += sample_stream::kSidecarBlockMaxFrames) {
        const std::uint64_t end = std::min<std::uint64_t>(frames, first + sample_stream::kSidecarBlockMaxFrames);
        block.clear();
        for (std::uint64_t k = first; k < end; ++k) block.push_back(recording->frame(k));
        sidecar.offer_frame_block(first, block);
        // The fixture waits for the worker rather than overflow its queue.
        while (sidecar.running() && sidecar.queued_blocks() >= sample_stream::kSidecarQueueCapacity / 2)
            std::this_thread::yield();
    }
    auto outcome = sidecar.finalize(frames, descriptor);
    // Receives errors from removing the staging folder. They are ignored, so a failed clean-up
    // does not change the result.
    std::error_code ec;
    auto clean_up = [&] { std::filesystem::remove_all(staging_root, ec); };
    if (!outcome) {
        clean_up();
        return std::unexpected(debugging_form(outcome.error()));
    }
    // Finalizing can succeed and still yield no sidecar, or one with warnings. Both count as
    // failures here, and the first warning becomes the message.
    if (!*outcome || !(*outcome)->warnings.empty()) {
        clean_up();
        return std::unexpected(*outcome && !(*outcome)->warnings.empty() ? (*outcome)->warnings.front().message
                                                                         : std::string("tile sidecar did not run"));
    }
    const sample_stream::TileSidecarIdentity identity{
        artifact.artifact_id, artifact.artifact_uri.value_or(""), stream_artifact::format_artifact_cache_key(artifact),
        stream_artifact::format_optional_pair_key(artifact), "fixture-tiles-v1"};
    // Publishing needs the staged files, so the staging folder is removed only afterwards, whether
    // or not publishing succeeded.
    auto published = sample_stream::publish_tile_sidecar(**outcome, descriptor, identity, artifact_folder);
    clean_up();
    return published;
}

}  // namespace recording_fixture
