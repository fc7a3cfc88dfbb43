#pragma once
// Reading a sample artifact's tile sidecar ("plorimeth-tiles" in its
// folder): the manifest, checked against the artifact it claims to describe;
// the level and channels a request gets; the packed tile bodies
// ("PLTILE01") and the loader that turns one tile index of a level into a
// decoded, identity-checked body.  Only the parse of a manifest file is kept
// between requests (by the file's stamp); every request opens the manifest
// and its bodies again, so a sidecar replaced between two reads is seen by
// the second.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/envelope/failure.h"
#include "protocol/replay/plot_requests.h"
#include "protocol/replay/replay_tiles.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/tile_sidecar_manifest.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace observation_replay {

inline constexpr std::string_view kTileSidecarFolder = "plorimeth-tiles";
inline constexpr std::string_view kTileManifestFormatId = "runtime.plorimeth_tiles";
inline constexpr std::uint16_t kTileManifestFormatVersion = 2;
inline constexpr std::string_view kTileBodyFormatId = "runtime.plorimeth_tiles_packed_body";
inline constexpr std::uint16_t kTileBodyFormatVersion = 1;
inline constexpr std::string_view kTileBodyMagic = "PLTILE01";

// The checked manifest (shared: parsed once per manifest file) and the root
// that tile body paths are joined to.
struct OpenedTileSidecar {
    std::shared_ptr<const RuntimePlorimethTileSidecarManifest> shared;
    std::filesystem::path root;
    const RuntimePlorimethTileSidecarManifest& manifest() const { return *shared; }
};

std::expected<OpenedTileSidecar, ProtocolFailure> read_plorimeth_tile_sidecar_manifest(
    const std::filesystem::path& artifact_folder, const RuntimeStreamArtifactManifest& artifact,
    std::string_view sample_artifact_uri);

// Run before anything else of a tile read or a sidecar view.
std::optional<ProtocolFailure> check_plorimeth_tile_request(
    const ProtocolObservationReplayPlorimethTileRequest& request);

std::expected<const RuntimePlorimethTileSidecarLevel*, ProtocolFailure> choose_plorimeth_tile_level(
    const RuntimePlorimethTileSidecarManifest& manifest, const ProtocolObservationReplayPlorimethTileRequest& request);

std::expected<std::vector<const RuntimePlorimethTileSidecarChannel*>, ProtocolFailure> resolve_plorimeth_tile_channels(
    const RuntimePlorimethTileSidecarManifest& manifest, const std::vector<Identifier>& selected_channel_ids);

bool is_plorimeth_tile_fallback_code(std::string_view code);
template <class T> bool is_plorimeth_tile_fallback_failure(const std::expected<T, ProtocolFailure>& result) {
    return !result && is_plorimeth_tile_fallback_code(result.error().code);
}
ProtocolDiagnostic plorimeth_tile_diagnostic(const ProtocolFailure* failure);

// ---- packed tile bodies

struct PlorimethTileBodyChannel {
    std::string channel_id;
    std::vector<ProtocolObservationReplayPlorimethTileBucket> buckets;
};

struct PlorimethTileBody {
    std::string level_id;
    std::uint64_t tile_index = 0;
    std::vector<PlorimethTileBodyChannel> channels;
};

std::expected<PlorimethTileBody, ProtocolFailure> decode_plorimeth_tile_body(std::span<const std::uint8_t> bytes);

// The encoder is the sidecar writer's (`sample_stream::encode_packed_tile_body`).

// One request's open body files, keyed by full path (hashed with a seed of
// its own); dropped with the request, closing every file.
class TileBodyFileCache {
public:
    TileBodyFileCache();
    std::ifstream* find(const std::string& path);
    std::ifstream* insert(const std::string& path, std::unique_ptr<std::ifstream> file);
    std::size_t open_count() const { return files_.size(); }

private:
    std::unordered_map<std::string, std::unique_ptr<std::ifstream>, observation_replay_cache::SeededHash> files_;
};

std::expected<PlorimethTileBody, ProtocolFailure> load_plorimeth_tile(const OpenedTileSidecar& sidecar,
                                                                      const RuntimePlorimethTileSidecarLevel& level,
                                                                      std::uint64_t tile_index,
                                                                      TileBodyFileCache& file_cache);

// A body path that stays under the sidecar root, checked as text on every
// platform: relative, "/" or "\" separators, no root, drive prefix, ".." or
// NUL; "." components are allowed.
std::optional<std::filesystem::path> confined_tile_body_path(const std::filesystem::path& root,
                                                             std::string_view body_file);

}  // namespace observation_replay
