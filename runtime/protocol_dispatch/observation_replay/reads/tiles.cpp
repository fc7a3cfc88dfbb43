/*
 * Answers a request for tiles of one replay's sample stream. The replay record, its sample
 * artifact and that artifact's folder are resolved in turn, each step feeding the next and each
 * failure ending the request. When a segment-aware model is found for the artifact, the tiles are
 * computed from it and the sidecar is left unread. Otherwise the sidecar manifest supplies the
 * level and the channels, the size of the answer is checked, and tile bodies are read index by
 * index and shared out to the channels.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/tiles.h"

#include <algorithm>

#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/sample_stream/timing.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "runtime/protocol_dispatch/observation_replay/projection/tiles.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

namespace observation_replay {

namespace {

// The catalog artifact behind a replay's sample artifact reference, opened.
struct TileArtifact {
    RuntimeStreamArtifactManifest manifest;
    std::filesystem::path folder;
};

// Each way of not finding the artifact has its own failure: no catalog, a uri the catalog lacks,
// an entry of another kind, or a folder that cannot be resolved. The manifest is returned by
// value, so the result does not depend on the catalog held in this function.
std::expected<TileArtifact, ProtocolFailure> open_tile_artifact(const ReplayRequestContext& context,
                                                                const ProtocolObservationReplayArtifact& artifact) {
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog)
        return failure_answer(FailureCode::replay_authority_unavailable,
                              "observation replay stream artifact catalog is unavailable");
    const auto* manifest = stream_artifact::find_artifact_manifest_by_uri(*catalog, artifact.artifact.uri);
    if (!manifest)
        return failure_answer(FailureCode::replay_sample_artifact_unknown,
                              "sample stream artifact uri is not present in the runtime catalog");
    if (manifest->artifact_kind != RuntimeStreamArtifactKind::SampleStream)
        return failure_answer(FailureCode::replay_stream_unavailable, "sample replay stream is unavailable");
    auto folder = recording_storage::resolve_readable_artifact_folder(context.storage, *manifest);
    if (!folder) return std::unexpected(stream_artifact_error_failure(folder.error()));
    return TileArtifact{*manifest, std::move(*folder)};
}

}  // namespace

ReplayAnswer<ProtocolObservationReplayPlorimethTiles> handle_read_observation_replay_plorimeth_tiles(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethTileRequest& request) {
    if (auto refused = check_plorimeth_tile_request(request)) return std::unexpected(std::move(*refused));
    auto record =
        resolve_observation_replay(context, request.replay.replay_id.text(), ReplaySummaryScope::without_total_size);
    if (!record) return std::unexpected(std::move(record.error()));
    std::optional<std::string> requested;
    if (request.sample_artifact_id) requested = request.sample_artifact_id->text();
    auto selected = select_sample_artifact(*record, requested);
    if (!selected) return std::unexpected(std::move(selected.error()));
    auto artifact = open_tile_artifact(context, *selected);
    if (!artifact) return std::unexpected(std::move(artifact.error()));

    auto model = load_segment_aware_sample_replay(*context.replay_cache, artifact->manifest, artifact->folder,
                                                  record->replay_clock);
    if (!model) return std::unexpected(std::move(model.error()));
    // Loading has three outcomes: an error, returned above; a model, which answers the request
    // here; and an empty result, which is no failure and falls through to the sidecar.
    if (*model) {
        auto tiles = project_segment_aware_plorimeth_tiles(**model, request, record->summary.revision, *selected,
                                                           artifact->manifest, record->summary.diagnostics);
        if (!tiles) return std::unexpected(std::move(tiles.error()));
        return std::move(*tiles);
    }

    // The descriptor is needed only for the timing at the end, but reading it here fails the
    // request before any tile body is loaded.
    auto descriptor = read_observation_replay_saved_descriptor(artifact->folder);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    auto sidecar = read_plorimeth_tile_sidecar_manifest(artifact->folder, artifact->manifest, selected->artifact.uri);
    if (!sidecar) return std::unexpected(std::move(sidecar.error()));
    const auto& manifest = sidecar->manifest();
    auto level = choose_plorimeth_tile_level(manifest, request);
    if (!level) return std::unexpected(std::move(level.error()));
    auto channels = resolve_plorimeth_tile_channels(manifest, request.selected_channel_ids);
    if (!channels) return std::unexpected(std::move(channels.error()));
    // A bucket of zero microseconds cannot map a time to a tile index, so this check must stay
    // ahead of the range computed from the level.
    if ((*level)->resolution_bucket_us == 0)
        return failure_answer(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                              "native replay plorimeth tile sidecar declares an invalid grid");
    const TileIndexRange tiles = plorimeth_tile_indexes_for_range(**level, request.time_range);
    // The size is judged from the tile, channel and bucket counts alone, so a refused request
    // reads no tile body.
    if (auto refused =
            admit_plorimeth_tiles(request, tiles.count(), channels->size(), (*level)->tile_bucket_count, true))
        return std::unexpected(std::move(*refused));

    ProtocolObservationReplayPlorimethTiles answer;
    // Channels enter the answer before any tile is read, so a channel without tiles in the range
    // still appears, with an empty list.
    for (const auto* channel : *channels) {
        auto out = copy_channel_header<ProtocolObservationReplayPlorimethTileChannel>(*channel);
        answer.channels.push_back(std::move(out));
    }
    // Walked lazily: a level whose references run out fails at the first
    // missing index, however wide the computed range.
    TileBodyFileCache files;
    // The end is exclusive: first 3 and end 6 load tiles 3, 4 and 5, and each channel receives its
    // tiles in rising index order.
    for (std::uint64_t t = tiles.first; t < tiles.end; ++t) {
        auto body = load_plorimeth_tile(*sidecar, **level, t, files);
        if (!body) return std::unexpected(std::move(body.error()));
        for (auto& out : answer.channels) {
            // Channels are matched by id, so a body may hold them in another order or lack some. A
            // channel absent from tile 4 of that range simply gets tiles 3 and 5.
            auto it = std::find_if(body->channels.begin(), body->channels.end(),
                                   [&](const auto& c) { return c.channel_id == out.channel_id.text(); });
            if (it == body->channels.end()) continue;
            auto tile = build_plorimeth_tile_answer(*it, request.replay, selected->artifact, manifest, **level, t);
            if (!tile) return std::unexpected(std::move(tile.error()));
            out.tiles.push_back(std::move(*tile));
        }
    }
    answer.replay = request.replay;
    answer.replay_revision = record->summary.revision;
    answer.sample_artifact = *selected;
    answer.sample_timing = sample_stream::project_sample_timing(*descriptor);
    answer.sample_time_extent = manifest.sample_time_extent;
    answer.selected_level = plorimeth_tile_level_answer(**level);
    // Filled by position: these three revisions must keep the order of the fields they initialize.
    answer.tile_source_revision = {manifest.sample_artifact_content_revision, manifest.descriptor_revision,
                                   manifest.tile_pyramid_revision};
    // A sidecar or tile that failed to load has already returned its failure above, so no other
    // status can arise here.
    answer.sidecar_status = ProtocolObservationReplayPlorimethTileSidecarStatus::healthy;
    answer.diagnostics = record->summary.diagnostics;
    return answer;
}

}  // namespace observation_replay
