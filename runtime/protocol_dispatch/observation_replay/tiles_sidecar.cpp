/*
 * Opens an artifact's tile sidecar and turns one tile of a level into decoded buckets. A request
 * is checked first, then the manifest is read and matched against the sample artifact, a level and
 * channels are picked from it, and load_plorimeth_tile finds, reads and decodes a tile body.
 * Parsed manifests are shared by the whole process behind a mutex, while open body files live in a
 * cache the caller owns. Level and channel pointers refer into the manifest, so the
 * OpenedTileSidecar must outlive them.
 */
#include "runtime/protocol_dispatch/observation_replay/tiles_sidecar.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <deque>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <random>

#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/codec/utf8.h"
#include "protocol/common/validated_text_rules.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

// These codes describe the state of the sidecar or its tiles. An unknown level, an unknown channel
// and an invalid viewport are absent, since they come from the request itself.
constexpr std::array kFallbackCodes{
    FailureCode::replay_plorimeth_tiles_too_large,       FailureCode::replay_plorimeth_tiles_unavailable,
    FailureCode::replay_plorimeth_tiles_sidecar_stale,   FailureCode::replay_plorimeth_tiles_sidecar_missing,
    FailureCode::replay_plorimeth_tiles_sidecar_corrupt, FailureCode::replay_plorimeth_tiles_sidecar_partial};

std::unexpected<ProtocolFailure> fail(FailureCode code, std::string_view message) {
    return std::unexpected(new_protocol_failure(code, message));
}

std::unexpected<ProtocolFailure> body_corrupt(std::string_view message) {
    return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt, message);
}
std::unexpected<ProtocolFailure> body_unavailable() {
    return fail(FailureCode::replay_plorimeth_tiles_unavailable, "native replay plorimeth tile body is unavailable");
}

// Cursor reads over one tile body.
class BodyCursor {
public:
    explicit BodyCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Hands out a view of the next n bytes, not a copy, and moves past them. A failed take leaves
    // position_ where it was, so position_ never exceeds the size of the body and remaining()
    // cannot wrap.
    std::expected<std::span<const std::uint8_t>, ProtocolFailure> take(std::uint64_t n) {
        std::uint64_t end = 0;
        if (__builtin_add_overflow(position_, n, &end))
            return body_corrupt("native replay plorimeth tile body range overflowed");
        if (end > bytes_.size()) return body_corrupt("native replay plorimeth tile body is corrupt");
        auto out = bytes_.subspan(position_, n);
        position_ = end;
        return out;
    }
    // Assembles the value from its lowest byte up, so the result does not depend on the byte order
    // of the machine. The bytes 34 12 read as a 16-bit value give 0x1234.
    template <class U> std::expected<U, ProtocolFailure> read_uint() {
        auto bytes = take(sizeof(U));
        if (!bytes) return std::unexpected(std::move(bytes.error()));
        U value = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>((*bytes)[i]) << (8 * i);
        return value;
    }
    std::expected<std::uint64_t, ProtocolFailure> read_tile_body_u64() { return read_uint<std::uint64_t>(); }
    // A string is a 16-bit byte length followed by that many bytes, so it holds at most 65535
    // bytes.
    std::expected<std::string, ProtocolFailure> read_tile_body_string() {
        auto len = read_uint<std::uint16_t>();
        if (!len) return std::unexpected(std::move(len.error()));
        auto bytes = take(*len);
        if (!bytes) return std::unexpected(std::move(bytes.error()));
        std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (!codec::is_valid_utf8(text)) return body_corrupt("native replay plorimeth tile body has invalid utf-8");
        return text;
    }
    // One presence byte comes first. Zero means no value and no further bytes, so an absent field
    // takes 1 byte and a present one 9.
    std::expected<std::optional<double>, ProtocolFailure> read_tile_body_optional_f64() {
        auto present = read_uint<std::uint8_t>();
        if (!present) return std::unexpected(std::move(present.error()));
        if (*present == 0) return std::optional<double>{};
        auto bits = read_uint<std::uint64_t>();
        if (!bits) return std::unexpected(std::move(bits.error()));
        return std::optional<double>(std::bit_cast<double>(*bits));
    }
    std::uint64_t remaining() const { return bytes_.size() - position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

// The decoder refuses codes above 3 before calling, so the default case serves code 0, a bucket
// without a stated coverage.
std::optional<ProtocolPlorimethBucketCoverage> coverage_of(std::uint8_t code) {
    switch (code) {
        case 1: return ProtocolPlorimethBucketCoverage::representative;
        case 2: return ProtocolPlorimethBucketCoverage::sparse;
        case 3: return ProtocolPlorimethBucketCoverage::missing;
        default: return std::nullopt;
    }
}

// Each record read needs at least this many bytes, so a count is held to
// the bytes left before anything is reserved for it.
constexpr std::uint64_t kMinChannelBytes = 2 + 4;
// Three 64-bit fields, four presence bytes, the sample count, the coverage byte and the flag count
// make 37 bytes, a bucket with no values and no flags.
constexpr std::uint64_t kMinBucketBytes = 8 * 3 + 4 + 4 + 1 + 4;

template <class T>
void reserve_bounded(std::vector<T>& list, std::uint64_t count, std::uint64_t remaining, std::uint64_t min_bytes) {
    // A declared count of 4 billion channels with 600 bytes left reserves room for 600 / 6 = 100.
    // The count itself is not cut, so the read loop still runs into the end of the body and
    // reports it as corrupt.
    list.reserve(static_cast<std::size_t>(std::min(count, remaining / min_bytes)));
}

// Parsed manifests, kept with the identity of the file they were parsed
// from.  A manifest of a long recording lists every tile of every level, so
// reading and parsing it would dominate a view; it is opened on every request
// and parsed again whenever the file is not the same file any more (another
// device or inode, another size or modification time), so a sidecar replaced
// between two requests is seen by the second.
struct ManifestFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_s = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const ManifestFileIdentity&) const = default;
};

ManifestFileIdentity identity_of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// File times tick coarsely, so a file rewritten in place within one tick of
// an earlier read keeps its size and time.  An entry made while the file's
// time was that recent keeps the bytes it was parsed from and is checked
// against them until the time has settled.
constexpr std::int64_t kSettledAfterNs = 2'000'000'000;

// A file modified at 100 s is still unsettled at 102 s and settled just after. A modification time
// in the future gives a negative difference and counts as unsettled, so such a manifest keeps
// being compared by its bytes.
bool settled(const ManifestFileIdentity& identity) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t now_ns = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return now_ns - (identity.modified_s * 1'000'000'000 + identity.modified_ns) > kSettledAfterNs;
}

struct ParsedManifest {
    std::string path;
    ManifestFileIdentity identity;
    std::shared_ptr<const RuntimePlorimethTileSidecarManifest> manifest;
    // Set while the identity alone is not enough to recognise the file. When empty, a matching
    // identity is accepted without a read.
    std::optional<std::string> unsettled_text;
};
constexpr std::size_t kParsedManifestCapacity = 8;
std::mutex parsed_manifests_mutex;
std::deque<ParsedManifest> parsed_manifests;

// The remembered parse of the same file, and whether its bytes must still be
// compared (the text to compare them with).
std::pair<std::shared_ptr<const RuntimePlorimethTileSidecarManifest>, std::optional<std::string>> find_parsed_manifest(
    const std::string& path, const ManifestFileIdentity& identity) {
    std::lock_guard lock(parsed_manifests_mutex);
    for (auto& entry : parsed_manifests) {
        if (entry.path != path || entry.identity != identity) continue;
        if (entry.unsettled_text && settled(identity)) {
            // Checked once more below; after that the identity alone decides.
            auto text = std::move(entry.unsettled_text);
            // Moving from an optional leaves it engaged with a moved-from string, so without the
            // reset the next lookup would compare the file with that leftover.
            entry.unsettled_text.reset();
            return {entry.manifest, std::move(text)};
        }
        return {entry.manifest, entry.unsettled_text};
    }
    return {nullptr, std::nullopt};
}

// Stores a parse as the newest entry. The caller must have checked that the identity still held
// after the read, because a later lookup may accept it without looking at the bytes.
void keep_parsed_manifest(const std::string& path, const ManifestFileIdentity& identity,
                          std::shared_ptr<const RuntimePlorimethTileSidecarManifest> manifest, std::string text) {
    std::optional<std::string> unsettled;
    if (!settled(identity)) unsettled = std::move(text);
    std::lock_guard lock(parsed_manifests_mutex);
    // Removing the path's earlier entry first keeps at most one entry per path, and keeps a
    // refresh from pushing out another file's manifest.
    std::erase_if(parsed_manifests, [&](const ParsedManifest& e) { return e.path == path; });
    if (parsed_manifests.size() >= kParsedManifestCapacity) parsed_manifests.pop_front();
    parsed_manifests.push_back({path, identity, std::move(manifest), std::move(unsettled)});
}

// Whether any component of `path` below `root` is a symbolic link.
bool passes_symbolic_link(const std::filesystem::path& root, const std::filesystem::path& path) {
    std::filesystem::path at = root;
    for (const auto& part : path.lexically_relative(root)) {
        at /= part;
        std::error_code ec;
        // symlink_status looks at the link itself, not its target. A component that does not exist
        // is no link, so a missing body goes on to the open, which reports it as missing.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return true;
    }
    return false;
}

}  // namespace

// Opens the file, then asks the parse cache by the identity of what was opened. A settled match
// skips the read; otherwise the text is read, and parsed unless it equals the remembered text. The
// checks at the end run for remembered manifests too, because the artifact may have changed while
// the sidecar file did not.
std::expected<OpenedTileSidecar, ProtocolFailure> read_plorimeth_tile_sidecar_manifest(
    const std::filesystem::path& artifact_folder, const RuntimeStreamArtifactManifest& artifact,
    std::string_view sample_artifact_uri) {
    const std::filesystem::path root = artifact_folder / kTileSidecarFolder;
    const std::filesystem::path path = root / "manifest.json";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a component on the way is not a folder, so there is no sidecar
        // either. Other errors, such as denied permission, say nothing about whether one exists.
        if (errno == ENOENT || errno == ENOTDIR)
            return fail(FailureCode::replay_plorimeth_tiles_sidecar_missing,
                        "native replay plorimeth tile sidecar is missing");
        return fail(FailureCode::replay_plorimeth_tiles_unavailable,
                    "native replay plorimeth tile sidecar is unavailable");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asking the descriptor instead of the path ties size and identity to the very file that is
    // read, even when the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(FailureCode::replay_plorimeth_tiles_unavailable,
                    "native replay plorimeth tile sidecar is unavailable");
    const ManifestFileIdentity identity = identity_of(info);
    auto [manifest, compare_with] = find_parsed_manifest(path.string(), identity);
    if (!manifest || compare_with) {
        std::string text;
        text.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        char block[1 << 16];
        // Reads to the end of the file instead of stopping at st_size. With st_size 100 and a file
        // grown to 130, the first 100 bytes land in text, the other 30 are appended from block,
        // and got ends at 130.
        for (;;) {
            // In place up to the size the file had when opened, then in
            // blocks for whatever a file still being written has beyond it.
            char* into = got < text.size() ? text.data() + got : block;
            const std::size_t want = got < text.size() ? text.size() - got : sizeof block;
            const ssize_t n = ::read(fd, into, want);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                return fail(FailureCode::replay_plorimeth_tiles_unavailable,
                            "native replay plorimeth tile sidecar is unavailable");
            }
            if (into == block) text.append(block, static_cast<std::size_t>(n));
            got += static_cast<std::size_t>(n);
        }
        // Cuts the unfilled tail when the file turned out shorter than st_size.
        text.resize(got);
        // When manifest is set here, the outer condition guarantees that compare_with holds a
        // text. Equal bytes mean the remembered parse still describes the file, so parsing is
        // skipped.
        if (!manifest || text != *compare_with) {
            auto parsed = stored::read_runtime_plorimeth_tile_sidecar_manifest(text);
            if (!parsed)
                return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                            "native replay plorimeth tile sidecar manifest is corrupt");
            manifest = std::make_shared<const RuntimePlorimethTileSidecarManifest>(std::move(*parsed));
        }
        // A file that changed while it was read is not remembered under the
        // identity it had before.
        struct stat after {};
        // The size test catches a read that got more or fewer bytes than the identity states. A
        // manifest that is not remembered is still used for this request.
        if (::fstat(fd, &after) == 0 && identity_of(after) == identity && static_cast<off_t>(got) == info.st_size)
            keep_parsed_manifest(path.string(), identity, manifest, std::move(text));
    }
    // The format is tested before the artifact fields, so a manifest in another format is reported
    // as corrupt and not as stale.
    if (manifest->format_id != kTileManifestFormatId || manifest->format_version != kTileManifestFormatVersion ||
        manifest->body_format_id != kTileBodyFormatId || manifest->body_format_version != kTileBodyFormatVersion)
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                    "native replay plorimeth tile sidecar has an unsupported format");
    // The revision strings are computed afresh from the artifact's manifest and compared as text.
    // A mismatch in one of the four fields is enough to make the sidecar stale.
    if (manifest->sample_artifact_id != artifact.artifact_id || manifest->sample_artifact_uri != sample_artifact_uri ||
        manifest->sample_artifact_content_revision != stream_artifact::format_artifact_cache_key(artifact) ||
        manifest->descriptor_revision != stream_artifact::format_optional_pair_key(artifact))
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_stale,
                    "native replay plorimeth tile sidecar does not match the sample artifact revision");
    return OpenedTileSidecar{std::move(manifest), root};
}

// Returns a failure for a request that must not go on, and nothing otherwise.
// choose_plorimeth_tile_level relies on this check, since it divides by target_bucket_count
// without testing for zero.
std::optional<ProtocolFailure> check_plorimeth_tile_request(
    const ProtocolObservationReplayPlorimethTileRequest& request) {
    if (request.time_range.start_us >= request.time_range.end_us_exclusive)
        return new_protocol_failure(FailureCode::replay_plorimeth_tiles_viewport_invalid,
                                    "plorimeth tile request time_range start must be before end");
    // An empty optional does not equal a number, so an omitted target passes while an explicit
    // zero is refused.
    if (request.target_bucket_us == 0u || request.target_bucket_count == 0u || request.max_tile_count == 0u ||
        request.max_bucket_count == 0u)
        return new_protocol_failure(
            FailureCode::replay_plorimeth_tiles_viewport_invalid,
            "plorimeth tile request numeric caps and resolutions must be positive when provided");
    if (request.sidecar_policy == ProtocolObservationReplayPlorimethTileSidecarPolicy::allow_bounded_build)
        return new_protocol_failure(FailureCode::replay_plorimeth_tiles_unavailable,
                                    "bounded plorimeth tile sidecar build is not part of the native reader slice");
    return std::nullopt;
}

// An explicit level id wins over the targets, and target_bucket_us over target_bucket_count.
// Without an id the choice is the coarsest level whose buckets are no wider than the target, or
// the finest level when there is no target or no level is fine enough.
std::expected<const RuntimePlorimethTileSidecarLevel*, ProtocolFailure> choose_plorimeth_tile_level(
    const RuntimePlorimethTileSidecarManifest& manifest, const ProtocolObservationReplayPlorimethTileRequest& request) {
    const auto& levels = manifest.levels;
    if (request.level_id) {
        for (const auto& level : levels)
            if (level.level_id.text() == request.level_id->text()) return &level;
        return fail(FailureCode::replay_plorimeth_tiles_level_unknown,
                    "requested plorimeth tile level is not declared by the sidecar");
    }
    std::optional<std::uint64_t> target = request.target_bucket_us;
    if (!target && request.target_bucket_count) {
        const auto& range = request.time_range;
        const std::uint64_t span =
            range.end_us_exclusive > range.start_us ? range.end_us_exclusive - range.start_us : 0;
        const std::uint64_t n = *request.target_bucket_count;
        // Rounds the bucket width up so that the span fits in the asked number of buckets. A span
        // of 10000 us in 3 buckets gives 3333 with remainder 1, so 3334; 3333 would need a fourth
        // bucket. The minimum of 1 covers an empty span.
        target = std::max<std::uint64_t>(1, span / n + (span % n != 0 ? 1 : 0));
    }
    if (levels.empty())
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                    "native replay plorimeth tile sidecar declares no levels");
    const RuntimePlorimethTileSidecarLevel* chosen = nullptr;
    if (target) {
        // With levels of 1000, 3000 and 5000 us and a target of 3334, 1000 is taken first, 3000
        // replaces it and 5000 is too wide. Levels need not be sorted, and of two equal widths the
        // later one wins.
        for (const auto& level : levels)
            if (level.resolution_bucket_us <= *target &&
                (!chosen || level.resolution_bucket_us >= chosen->resolution_bucket_us))
                chosen = &level;
        if (chosen) return chosen;
    }
    // Reached without a target or with one below the finest level: 500 against 1000, 3000 and 5000
    // gives 1000. levels is not empty here, so chosen ends up set.
    for (const auto& level : levels)
        if (!chosen || level.resolution_bucket_us < chosen->resolution_bucket_us) chosen = &level;
    return chosen;
}

// No selection means all channels in manifest order. Otherwise the result follows the order of the
// request, repeated ids included, and a single unknown id fails the whole call.
std::expected<std::vector<const RuntimePlorimethTileSidecarChannel*>, ProtocolFailure> resolve_plorimeth_tile_channels(
    const RuntimePlorimethTileSidecarManifest& manifest, const std::vector<Identifier>& selected_channel_ids) {
    std::vector<const RuntimePlorimethTileSidecarChannel*> out;
    if (selected_channel_ids.empty()) {
        for (const auto& channel : manifest.channels) out.push_back(&channel);
        return out;
    }
    for (const auto& id : selected_channel_ids) {
        auto it = std::find_if(manifest.channels.begin(), manifest.channels.end(),
                               [&](const auto& c) { return c.id.text() == id.text(); });
        if (it == manifest.channels.end())
            return fail(FailureCode::replay_plorimeth_tiles_channel_unknown,
                        "requested plorimeth tile channel is not declared by the sidecar");
        out.push_back(&*it);
    }
    return out;
}

bool is_plorimeth_tile_fallback_code(std::string_view code) {
    return std::any_of(kFallbackCodes.begin(), kFallbackCodes.end(),
                       [&](FailureCode fallback) { return failure_code_text(fallback) == code; });
}

ProtocolDiagnostic plorimeth_tile_diagnostic(const ProtocolFailure* failure) {
    if (failure) return {failure->code, failure->message};
    return {std::string(failure_code_text(FailureCode::replay_plorimeth_tiles_unavailable)),
            "native replay plorimeth tile projection is unavailable"};
}

// Decodes front to back: magic, level id, tile index, channel count, then for each channel an id,
// a bucket count and the buckets. A failure discards what was decoded so far. Whether level and
// index are the requested ones is tested by load_plorimeth_tile.
std::expected<PlorimethTileBody, ProtocolFailure> decode_plorimeth_tile_body(std::span<const std::uint8_t> bytes) {
    // The memcmp below reads the whole magic, so the length has to be tested first. An empty body
    // ends here as well.
    if (bytes.size() < kTileBodyMagic.size()) return body_corrupt("native replay plorimeth tile body is corrupt");
    if (std::memcmp(bytes.data(), kTileBodyMagic.data(), kTileBodyMagic.size()) != 0)
        return body_corrupt("native replay plorimeth tile body has an unsupported format");
    BodyCursor cursor(bytes.subspan(kTileBodyMagic.size()));
    PlorimethTileBody body;
    auto level_id = cursor.read_tile_body_string();
    if (!level_id) return std::unexpected(std::move(level_id.error()));
    if (!stored::has_non_space(*level_id))
        return body_corrupt("native replay plorimeth tile body declares an invalid level id");
    body.level_id = std::move(*level_id);
    auto tile_index = cursor.read_tile_body_u64();
    if (!tile_index) return std::unexpected(std::move(tile_index.error()));
    body.tile_index = *tile_index;
    auto channel_count = cursor.read_uint<std::uint32_t>();
    if (!channel_count) return std::unexpected(std::move(channel_count.error()));
    reserve_bounded(body.channels, *channel_count, cursor.remaining(), kMinChannelBytes);
    for (std::uint32_t c = 0; c < *channel_count; ++c) {
        PlorimethTileBodyChannel channel;
        auto id = cursor.read_tile_body_string();
        if (!id) return std::unexpected(std::move(id.error()));
        if (!stored::has_non_space(*id))
            return body_corrupt("native replay plorimeth tile body declares an invalid channel id");
        channel.channel_id = std::move(*id);
        auto bucket_count = cursor.read_uint<std::uint32_t>();
        if (!bucket_count) return std::unexpected(std::move(bucket_count.error()));
        reserve_bounded(channel.buckets, *bucket_count, cursor.remaining(), kMinBucketBytes);
        for (std::uint32_t b = 0; b < *bucket_count; ++b) {
            ProtocolObservationReplayPlorimethTileBucket bucket;
            // The pointers in this list and the next stand in the order the body stores the
            // fields. Swapping two would still decode without an error but fill the wrong fields.
            for (std::uint64_t* field : {&bucket.bucket_index, &bucket.t_start_us, &bucket.t_end_us}) {
                auto v = cursor.read_tile_body_u64();
                if (!v) return std::unexpected(std::move(v.error()));
                *field = *v;
            }
            for (std::optional<double>* field : {&bucket.y_min, &bucket.y_max, &bucket.y_first, &bucket.y_last}) {
                auto v = cursor.read_tile_body_optional_f64();
                if (!v) return std::unexpected(std::move(v.error()));
                *field = *v;
            }
            auto count = cursor.read_uint<std::uint32_t>();
            if (!count) return std::unexpected(std::move(count.error()));
            bucket.sample_count = *count;
            auto coverage = cursor.read_uint<std::uint8_t>();
            if (!coverage) return std::unexpected(std::move(coverage.error()));
            if (*coverage > 3) return body_corrupt("native replay plorimeth tile body declares invalid coverage");
            bucket.coverage = coverage_of(*coverage);
            auto flag_count = cursor.read_uint<std::uint32_t>();
            if (!flag_count) return std::unexpected(std::move(flag_count.error()));
            // The smallest flag is an empty string, which is just its 2-byte length.
            reserve_bounded(bucket.quality_flags, *flag_count, cursor.remaining(), 2);
            for (std::uint32_t f = 0; f < *flag_count; ++f) {
                auto flag = cursor.read_tile_body_string();
                if (!flag) return std::unexpected(std::move(flag.error()));
                bucket.quality_flags.push_back(std::move(*flag));
            }
            channel.buckets.push_back(std::move(bucket));
        }
        body.channels.push_back(std::move(channel));
    }
    // Leftover bytes mean that the stored length or a count does not fit the content, so the body
    // is refused instead of being partly used.
    if (cursor.remaining() != 0) return body_corrupt("native replay plorimeth tile body has trailing bytes");
    return body;
}

// The 8 is a starting bucket count for the hash map and puts no limit on open files. Two random
// draws are combined into the 64-bit seed.
TileBodyFileCache::TileBodyFileCache()
    : files_(8, observation_replay_cache::SeededHash{(std::uint64_t{std::random_device{}()} << 32) ^
                                                     std::random_device{}()}) {}

// The cache keeps ownership. The stream sits behind a unique_ptr, so the pointer stays valid when
// later inserts rehash the map.
std::ifstream* TileBodyFileCache::find(const std::string& path) {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second.get();
}

std::ifstream* TileBodyFileCache::insert(const std::string& path, std::unique_ptr<std::ifstream> file) {
    return files_.insert_or_assign(path, std::move(file)).first->second.get();
}

// Works on the text alone, without touching the disk; links are tested apart in
// passes_symbolic_link. For "l0/./5.bin" it appends l0, drops the dot and appends 5.bin, while
// "l0/../x" and "l0//x" give nothing.
std::optional<std::filesystem::path> confined_tile_body_path(const std::filesystem::path& root,
                                                             std::string_view body_file) {
    if (body_file.empty() || body_file.front() == '/' || body_file.front() == '\\') return std::nullopt;
    std::filesystem::path path = root;
    std::size_t start = 0;
    // The <= lets a name that ends in a separator yield one last empty part, which is refused
    // below. After the final part start is size + 1 and the loop ends.
    while (start <= body_file.size()) {
        std::size_t end = body_file.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = body_file.size();
        const std::string_view part = body_file.substr(start, end - start);
        start = end + 1;
        if (part == ".") continue;
        // An empty part is a doubled separator; a colon marks a drive or
        // other prefix on the platforms that have them.
        if (part.empty() || part == ".." || part.find('\0') != std::string_view::npos ||
            part.find(':') != std::string_view::npos)
            return std::nullopt;
        path /= std::string(part);
    }
    return path;
}

// Looks the tile up in the level, reads its byte range and decodes it. The failure codes keep
// apart what is absent or cut short (partial), what breaks the format or the path rules (corrupt)
// and what could not be read (unavailable).
std::expected<PlorimethTileBody, ProtocolFailure> load_plorimeth_tile(const OpenedTileSidecar& sidecar,
                                                                      const RuntimePlorimethTileSidecarLevel& level,
                                                                      std::uint64_t tile_index,
                                                                      TileBodyFileCache& file_cache) {
    auto ref =
        std::find_if(level.tiles.begin(), level.tiles.end(), [&](const auto& t) { return t.tile_index == tile_index; });
    if (ref == level.tiles.end())
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_partial,
                    "native replay plorimeth tile sidecar is missing a requested tile index");
    if (ref->codec != "none")
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                    "native replay plorimeth tile sidecar declares an unsupported tile codec");
    auto path = confined_tile_body_path(sidecar.root, ref->body_file);
    if (!path)
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                    "native replay plorimeth tile sidecar body path escapes its sidecar root");
    const std::string key = path->string();
    // Tiles that name the same body file share one open stream, and byte_offset tells them apart.
    std::ifstream* file = file_cache.find(key);
    if (!file) {
        // A body, or a folder on its way, that is a symbolic link could lead
        // out of the sidecar.
        if (passes_symbolic_link(sidecar.root, *path))
            return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                        "native replay plorimeth tile sidecar body path escapes its sidecar root");
        auto opened = std::make_unique<std::ifstream>(*path, std::ios::binary);
        if (!*opened) {
            std::error_code ec;
            // exists leaves ec clear when the file is simply absent, so a permission error counts
            // as unavailable and not as missing.
            const bool missing = !std::filesystem::exists(*path, ec) && !ec;
            if (missing)
                return fail(FailureCode::replay_plorimeth_tiles_sidecar_partial,
                            "native replay plorimeth tile sidecar is missing a requested tile body");
            return body_unavailable();
        }
        file = file_cache.insert(key, std::move(opened));
    }
    // The file's size bounds the read before anything is reserved for it.
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(*path, ec);
    if (ec) return body_unavailable();
    std::uint64_t end = 0;
    // With byte_offset 4096, byte_len 1024 and a file of 5000 bytes, end is 5120 and the tile is
    // reported as truncated. The overflow test comes first, because a wrapped end could look
    // small.
    if (__builtin_add_overflow(ref->byte_offset, ref->byte_len, &end) || end > size)
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_partial,
                    "native replay plorimeth tile sidecar has a truncated tile body");
    // The stream may come from an earlier tile whose read hit the end of the file. Its failure
    // flag would make seekg fail, so the flags are cleared first.
    file->clear();
    file->seekg(static_cast<std::streamoff>(ref->byte_offset));
    if (!*file) return body_unavailable();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(ref->byte_len));
    file->read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The file can shrink between the size test and the read, so the count is tested too. A
    // byte_len of zero passes here and is refused by the decoder for lack of a magic.
    if (static_cast<std::uint64_t>(file->gcount()) != ref->byte_len) {
        if (file->eof())
            return fail(FailureCode::replay_plorimeth_tiles_sidecar_partial,
                        "native replay plorimeth tile sidecar has a truncated tile body");
        return body_unavailable();
    }
    auto body = decode_plorimeth_tile_body(bytes);
    if (!body) return std::unexpected(std::move(body.error()));
    // An offset that points at another well-formed tile decodes without an error; comparing level
    // and index is what catches it.
    if (body->level_id != level.level_id.text() || body->tile_index != tile_index)
        return fail(FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
                    "native replay plorimeth tile body identity does not match its request");
    return std::move(*body);
}

}  // namespace observation_replay
