// Recordings through the replay reads, from their stored files up.  An input
// is a package: it is saved to a fresh library through the import route,
// opened from there as the page opens a saved recording (the library's
// export, then the replay open route) and read through the replay read
// route with the reads the open answer makes possible (a few of them per
// input, see below): description, window, views and view tracks, tiles,
// event overlays, cursor frames, spectrum, XY pages, models, raster
// prefixes and scene frames.  Inputs are
// mutated as packages whose listing stays sealed (fuzz/package_reseal.h), so
// that changed indexes, descriptors, frames, sidecars and models get past
// the entry digests to the import's checks, and what passes those to the
// reads.
//
// The import checks much of what it stores, so some faults of a stored file
// would never reach a read that way; a failing disk or another program can
// still bring them while the recording is open.  A quarter of the inputs
// (picked by a hash of the input, so that an input always takes the same
// road) therefore open the seed recording as it was written, then overwrite
// or cut one of the open session's stored artifact files with the input's
// bytes of that entry, and only then read.  Opening the seed always comes to
// the same session, so it is done once: each such input starts from a copy
// of the session's files as the open left them and a runtime built over the
// copy as the open builds it.
//
// The reads come in steps (the description, the window, the reads of one
// sample track, one raster view at one cursor, ...), each built from the
// open answer and its own answers only, so that any of them can run
// without the others.  One input runs only a few, picked by its hash, and
// the run as a whole comes to every step: running all of them made an
// input cost a few dozen reads, most of which met nothing the input had
// changed.  A damaged seed runs one step that opens the damaged file (which
// files each step opens is measured at the start, each step alone on a
// fresh copy of the open seed under a watch of its folders); a recording
// saved from an input runs every eighth step; one that came out as the
// seed's (stored files, open answer and all) runs none.

// Any read may refuse; every answer a route gives as success must be one
// JSON document.
// Kept whole: one fuzz program; its read steps, its two roads and the harness
// that picks between them share this file's private types.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/opened_files.h"
#include "fuzz/package_reseal.h"
#include "plorimeth-replay-viewer/backend/replay_backend.h"
#include "plorimeth-replay-viewer/library/temp_entries.h"
#include "plorimeth-replay-viewer/replay/replay_session.h"
#include "protocol/codec/codec.h"

namespace {

namespace fs = std::filesystem;
using codec::JsonArray;
using codec::JsonObject;
using codec::JsonValue;
using fuzz_support::broken;

// What the entries of one input may inflate to, as the mutator bounds them.
constexpr std::size_t kUnpackedLimit = std::size_t{4} << 20;
// Of every list in the open answer (tracks, channels, views) only the first
// few are read: a descriptor whose list was copied into itself a few times
// would otherwise spend the run on reads of one input.
constexpr std::size_t kListLimit = 8;
// Pages of one paged read (XY, raster prefix) followed at most.
constexpr int kPageLimit = 4;
// Of the read steps of a recording saved from an input, every this many
// runs, from one picked by the input's hash.
constexpr std::size_t kStepStride = 8;

struct Counts {
    std::uint64_t inputs = 0;
    std::uint64_t saved = 0;    // accepted by the library import
    std::uint64_t opened = 0;   // of those, opened from the library
    std::uint64_t damaged = 0;  // seeds opened and then damaged
    std::uint64_t reads = 0;
    std::uint64_t answered = 0;
    std::uint64_t steps = 0;           // read steps run
    std::uint64_t steps_left_out = 0;  // read steps not run
    // Wall time spent on the inputs of each road, so that the log shows
    // which one a slow run spends its time on.
    double refused_ms = 0;  // refused before anything was read
    double damaged_ms = 0;
    double opened_ms = 0;
};

// The seed recording as its open left it, before any read: the session's
// stored files (a copy) and what the open session holds besides them.
struct OpenedSeed {
    fs::path files;
    std::map<std::string, std::string> stored;  // the bytes of every file of the copy, by relative path
    // The stored files each read step of the open seed opens, relative to
    // the session folder.
    std::vector<std::set<std::string>> steps;
    viewer::backend::ArtifactCatalog catalog;
    viewer::backend::PublicationStore store;
    JsonValue description;
    std::string replay_id;
    JsonArray sample_tracks;
    JsonValue answer;  // the open answer, read for everything but its token
};

struct Harness {
    fs::path library;
    std::string seed;
    std::map<std::string, std::string, std::less<>> seed_entries;
    OpenedSeed opened_seed;
    // Set when an import was accepted: a refused one leaves the library as
    // it was (the import target holds it to that), so only then is it reset.
    bool library_used = true;
    Counts counts;
};

// ---- reading the open answer -----------------------------------------------

const JsonValue* member(const JsonValue* value, std::string_view key) {
    return value == nullptr ? nullptr : value->find(key);
}

const std::string* text_of(const JsonValue* value) { return value == nullptr ? nullptr : value->as_string(); }

std::optional<std::uint64_t> number_of(const JsonValue* value) {
    if (value == nullptr) return std::nullopt;
    if (const auto* u = std::get_if<std::uint64_t>(&value->data)) return *u;
    return std::nullopt;
}

// The first few elements of a list, none when it is no list.
std::vector<const JsonValue*> first_of(const JsonValue* value) {
    std::vector<const JsonValue*> out;
    const JsonArray* array = value == nullptr ? nullptr : value->as_array();
    if (array == nullptr) return out;
    for (const JsonValue& element : *array) {
        if (out.size() == kListLimit) break;
        out.push_back(&element);
    }
    return out;
}

// A half-open time range of at least one microsecond.
struct Range {
    std::uint64_t start = 0;
    std::uint64_t end = 1;
    std::uint64_t middle() const { return start + (end - start) / 2; }
};

Range range_of(const JsonValue* extent) {
    Range range{number_of(member(extent, "start_us")).value_or(0),
                number_of(member(extent, "end_us_exclusive")).value_or(0)};
    if (range.start == UINT64_MAX) range.start = UINT64_MAX - 1;
    if (range.end <= range.start) range.end = range.start + 1;
    return range;
}

// ---- requests, built as the page builds them --------------------------------

JsonObject time_range(const Range& range) { return {{"start_us", range.start}, {"end_us_exclusive", range.end}}; }

JsonObject viewport(const Range& range, std::uint64_t width, const char* quality) {
    return {{"session_id", nullptr},
            {"selected_channel_ids", JsonArray{}},
            {"visible_start_us", range.start},
            {"visible_end_us", range.end},
            {"plot_pixel_width", width},
            {"plot_pixel_height", std::uint64_t{32}},
            {"device_pixel_ratio", 1.0},
            {"display_scale", JsonObject{{"autoscale", true}, {"y_min", nullptr}, {"y_max", nullptr}}},
            {"quality", quality}};
}

JsonObject overlay_filter() {
    return {{"event_kind_ids", JsonArray{}},
            {"event_kind_indexes", JsonArray{}},
            {"source_ids", JsonArray{}},
            {"source_indexes", JsonArray{}}};
}

JsonObject overlay_bounds() { return {{"max_markers", nullptr}, {"max_markers_per_bucket", nullptr}}; }

// Whether the read step of this index runs.
using StepFilter = std::function<bool(std::size_t)>;

// The replay read route of one open recording.
struct Reader {
    Harness& harness;
    viewer::ReplaySession& session;
    std::string path;
    const StepFilter* wanted = nullptr;              // none: every step runs
    std::vector<std::string>* transcript = nullptr;  // when set, gets every answer's text
    std::size_t steps = 0;                           // read steps begun

    // Begins the next read step; whether it runs.
    bool step() {
        const bool runs = wanted == nullptr || (*wanted)(steps);
        ++steps;
        ++(runs ? harness.counts.steps : harness.counts.steps_left_out);
        return runs;
    }

    // The request generation of a page of the step begun last: the same
    // whichever steps run before it.
    std::uint64_t generation(int page) const {
        return steps * std::uint64_t{kPageLimit} + static_cast<std::uint64_t>(page);
    }

    // Posts one request; the record of its answer, or null when the route
    // refused or the answer is a failure.  Every answer is checked to be one
    // JSON document; only one whose members lead to further reads is built
    // into a tree (`keep`), since building the tree of every answer cost as
    // much as working the answers out.
    JsonValue read(std::string_view kind, JsonObject fields, bool keep = false) {
        JsonObject request;
        request.emplace(std::string(kind), std::move(fields));
        ++harness.counts.reads;
        auto answer = fuzz_support::route("POST", path, codec::to_json_text(JsonValue(std::move(request))),
                                          harness.library, session);
        if (transcript != nullptr) transcript->push_back(answer ? answer->body : "refused: " + answer.error().text);
        if (!answer) return nullptr;
        if (!keep) {
            fuzz_support::check_answer(*answer, "a replay read");
            if (!answer->body.starts_with(R"({"failure":)")) ++harness.counts.answered;
            return nullptr;
        }
        JsonValue parsed = fuzz_support::parsed_answer(*answer, "a replay read");
        JsonObject* object = parsed.as_object();
        if (object == nullptr || object->size() != 1 || object->begin()->first == "failure") return nullptr;
        ++harness.counts.answered;
        return std::move(object->begin()->second);
    }
};

void read_sample_track(Reader& reader, const JsonObject& replay, Range range, const JsonValue& track) {
    const std::string* artifact = text_of(member(&track, "artifactId"));
    if (artifact == nullptr) return;
    const JsonValue* descriptor = member(&track, "descriptor");
    std::vector<std::string> channels;
    for (const JsonValue* channel : first_of(member(descriptor, "channels"))) {
        if (const std::string* id = text_of(member(channel, "id"))) channels.push_back(*id);
    }
    auto fields = [&] { return JsonObject{{"replay", replay}, {"sample_artifact_id", *artifact}}; };

    // Like the page, the track is first drawn over the recording's window
    // and then over its own, once its view names that.
    auto view = [&] {
        JsonObject fields_of_view = fields();
        fields_of_view.emplace("viewport", viewport(range, 64, "live"));
        return reader.read("project_observation_replay_plorimeth_view", std::move(fields_of_view), true);
    };
    const JsonValue drawn = view();
    if (const JsonValue* own = member(&drawn, "sample_time_extent"); own != nullptr && own->is_object()) {
        const Range own_range = range_of(own);
        if (own_range.start != range.start || own_range.end != range.end) {
            range = own_range;
            view();
        }
    }

    JsonObject tiles = fields();
    tiles.emplace("selected_channel_ids", JsonArray{});
    tiles.emplace("time_range", time_range(range));
    tiles.emplace("target_bucket_count", std::uint64_t{64});
    reader.read("read_observation_replay_plorimeth_tiles", std::move(tiles));

    for (std::uint64_t cursor : {range.start, range.middle()}) {
        JsonObject at = fields();
        at.emplace("cursor_us", cursor);
        at.emplace("channel_ids", JsonArray{});
        reader.read("read_observation_replay_sample_frame_at_cursor", std::move(at));
    }

    if (!channels.empty()) {
        JsonObject spectrum = fields();
        spectrum.emplace("channel_id", channels[0]);
        spectrum.emplace("time_range", time_range(range));
        spectrum.emplace("max_bin_count", std::uint64_t{64});
        reader.read("project_observation_replay_plorimeth_spectrum", std::move(spectrum));
    }

    if (channels.size() >= 2) {
        std::uint64_t offset = 0;
        for (int page = 0; page < kPageLimit; ++page) {
            JsonObject xy = fields();
            xy.emplace("x_channel_id", channels[0]);
            xy.emplace("y_channel_id", channels[1]);
            xy.emplace("time_range", time_range(range));
            xy.emplace("frame_offset", offset);
            const JsonValue answer = reader.read("project_observation_replay_plorimeth_xy", std::move(xy), true);
            const auto next = number_of(member(&answer, "next_frame_offset"));
            if (!next || *next <= offset) break;
            offset = *next;
        }
    }

    for (const JsonValue* view_of_track : first_of(member(descriptor, "views"))) {
        if (const std::string* sha256 = text_of(member(member(view_of_track, "model"), "sha256"))) {
            reader.read("read_observation_model", {{"source", JsonObject{{"replay", replay}}}, {"sha256", *sha256}});
        }
    }
}

// Every read the page can make of what the open answer describes.
void read_recording(Reader& reader, const JsonValue& opened) {
    const std::string* replay_id = text_of(member(member(&opened, "replay"), "replay_id"));
    if (replay_id == nullptr) return;
    const JsonObject replay{{"replay_id", *replay_id}};
    const JsonValue* description = member(member(&opened, "description"), "observation_replay_description");
    const JsonValue* summary = member(description, "summary");
    const std::uint64_t revision = number_of(member(summary, "revision")).value_or(0);
    const JsonValue* extent = member(description, "sample_time_extent");
    if (extent == nullptr || !extent->is_object()) extent = member(description, "replay_time_extent");
    const Range range = range_of(extent);

    if (reader.step()) reader.read("describe_observation_replay", {{"replay", replay}});
    if (reader.step()) {
        reader.read("inspect_observation_replay_window",
                    {{"replay", replay},
                     {"sample_bounds", JsonObject{{"frame_count_limit", std::uint64_t{64}}}},
                     {"event_bounds", JsonObject{{"record_count_limit", std::uint64_t{64}}}}});
    }

    const std::vector<const JsonValue*> tracks = first_of(member(summary, "tracks"));
    auto view_tracks = [&](JsonArray selected) {
        reader.read("project_observation_replay_plorimeth_view_tracks", {{"replay", replay},
                                                                         {"viewport", viewport(range, 64, "detailed")},
                                                                         {"selected_track_ids", std::move(selected)},
                                                                         {"filter", overlay_filter()},
                                                                         {"bounds", overlay_bounds()}});
    };
    const std::vector<const JsonValue*> sample_tracks = first_of(member(&opened, "sampleTracks"));
    if (sample_tracks.size() < 2 && reader.step()) view_tracks({});
    for (const JsonValue* sample_track : sample_tracks) {
        if (sample_tracks.size() >= 2 && reader.step()) {
            // The page shows each of several sample tracks on its own: that
            // one and every track that is not a sample stream.
            const std::string* own = text_of(member(sample_track, "trackId"));
            JsonArray selected;
            for (const JsonValue* track : tracks) {
                const std::string* id = text_of(member(track, "track_id"));
                const std::string* kind = text_of(member(track, "stream_kind"));
                if (id != nullptr && (kind == nullptr || *kind != "sample_stream" || (own != nullptr && *id == *own))) {
                    selected.emplace_back(*id);
                }
            }
            view_tracks(std::move(selected));
        }
        if (reader.step()) read_sample_track(reader, replay, range, *sample_track);
    }

    for (const JsonValue* track : tracks) {
        const std::string* kind = text_of(member(track, "stream_kind"));
        const std::string* artifact = text_of(member(member(track, "artifact"), "artifact_id"));
        if (kind == nullptr || *kind != "event_stream" || artifact == nullptr || !reader.step()) continue;
        reader.read("project_observation_replay_plorimeth_event_overlay", {{"replay", replay},
                                                                           {"event_artifact_id", *artifact},
                                                                           {"viewport", viewport(range, 64, "live")},
                                                                           {"filter", overlay_filter()},
                                                                           {"bounds", overlay_bounds()}});
    }

    // Raster and scene views are read at their first frame and inside the
    // range; raster prefixes page on while the answer says there is more.
    auto stream_fields = [&](const std::string& artifact, const std::string& view, std::uint64_t cursor,
                             std::uint64_t generation) {
        return JsonObject{{"replay", replay}, {"replay_revision", revision}, {"event_artifact_id", artifact},
                          {"view_id", view},  {"cursor_us", cursor},         {"request_generation", generation}};
    };
    for (const JsonValue* raster : first_of(member(description, "raster_views"))) {
        const std::string* artifact = text_of(member(raster, "event_artifact_id"));
        const std::string* view = text_of(member(member(raster, "view"), "view_id"));
        if (artifact == nullptr || view == nullptr) continue;
        const std::uint64_t first = number_of(member(raster, "first_frame_display_timestamp_us")).value_or(range.start);
        for (std::uint64_t cursor : {first, range.middle()}) {
            if (!reader.step()) continue;
            JsonValue after = nullptr;
            for (int page = 0; page < kPageLimit; ++page) {
                JsonObject prefix = stream_fields(*artifact, *view, cursor, reader.generation(page));
                prefix.emplace("after_sequence", after);
                prefix.emplace("max_payload_bytes", std::uint64_t{32});
                const JsonValue answer = reader.read("read_observation_replay_raster_prefix", std::move(prefix), true);
                const JsonValue* more = member(&answer, "has_more");
                const auto last = number_of(member(&answer, "last_sequence"));
                if (more == nullptr || *more != JsonValue(true) || !last) break;
                after = *last;
            }
        }
    }
    for (const JsonValue* scene : first_of(member(description, "scene_views"))) {
        const std::string* artifact = text_of(member(scene, "event_artifact_id"));
        const std::string* view = text_of(member(member(scene, "view"), "view_id"));
        if (artifact == nullptr || view == nullptr) continue;
        const std::uint64_t first = number_of(member(scene, "first_frame_display_timestamp_us")).value_or(range.start);
        for (std::uint64_t cursor : {first, range.middle()}) {
            if (!reader.step()) continue;
            reader.read("read_observation_replay_scene_frame",
                        stream_fields(*artifact, *view, cursor, reader.generation(0)));
        }
    }
}

// ---- the two roads to an open recording --------------------------------------

// The package saved to an empty library and opened from there; the open
// answer, or nothing when a step refused.
std::optional<JsonValue> save_and_open(Harness& h, std::string package, viewer::ReplaySession& session) {
    if (h.library_used) fuzz_support::reset_library(h.library);
    h.library_used = false;
    auto saved = fuzz_support::route("POST", "library", std::move(package), h.library, session);
    if (!saved) return std::nullopt;
    h.library_used = true;
    ++h.counts.saved;
    const JsonValue answer = fuzz_support::parsed_answer(*saved, "the library import");
    const std::string* id = text_of(member(&answer, "id"));
    if (id == nullptr) broken("the library import answered without the recording's id", saved->body);
    auto exported = fuzz_support::route("GET", "library/" + *id, {}, h.library, session);
    if (!exported) return std::nullopt;
    auto opened = fuzz_support::route("POST", "replay/open", std::move(exported->body), h.library, session);
    if (!opened) return std::nullopt;
    ++h.counts.opened;
    return fuzz_support::parsed_answer(*opened, "the replay open");
}

std::uint64_t hash_of(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return hash;
}

// The stored file of the package entry "artifacts/<id>/<path>" in a
// recording storage, "replays/<kind>/<id>/<path>", when there is one.
std::optional<fs::path> stored_file(const fs::path& storage, std::string_view entry) {
    constexpr std::string_view kArtifacts = "artifacts/";
    if (!entry.starts_with(kArtifacts)) return std::nullopt;
    const fs::path inside(entry.substr(kArtifacts.size()));
    for (const fs::path& part : inside) {
        if (part.empty() || part == "." || part == "..") return std::nullopt;
    }
    std::error_code error;
    for (const fs::directory_entry& kind : fs::directory_iterator(storage / "replays", error)) {
        const fs::path candidate = kind.path() / inside;
        if (fs::is_regular_file(fs::symlink_status(candidate, error))) return candidate;
    }
    return std::nullopt;
}

// Every file inside the artifact folders of a recording storage, in order.
std::vector<fs::path> stored_artifact_files(const fs::path& storage) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(storage / "replays", error), end; !error && it != end;
         it.increment(error)) {
        if (it.depth() >= 2 && it->is_regular_file()) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void cut(const fs::path& file, std::uint64_t length) {
    std::error_code error;
    fs::resize_file(file, length, error);
    if (error) broken("could not cut a stored file", file.string() + ": " + error.message());
}

void overwrite(const fs::path& file, std::string_view bytes) {
    std::error_code error;
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) broken("could not overwrite a stored file", file.string());
}

// One of the entries of the input that differ from the seed's and have a
// stored file, picked by the selector, takes its place, cut to the entry's
// length now and then; an input that differs from the seed in nothing
// stored cuts a file of the seed.  (Always the first such entry made the
// inputs, which gather changes as they are mutated, damage the first few
// files of the package and hardly ever a later one.)  The file changed,
// when one was.
std::optional<fs::path> damage(const Harness& h, const fs::path& storage,
                               const std::vector<package_reseal::Entry>& entries, std::uint64_t selector) {
    std::vector<std::pair<const package_reseal::Entry*, fs::path>> changed;
    for (const package_reseal::Entry& entry : entries) {
        const auto seed = h.seed_entries.find(entry.name);
        if (seed != h.seed_entries.end() && seed->second == entry.bytes) continue;
        if (auto file = stored_file(storage, entry.name)) changed.emplace_back(&entry, std::move(*file));
    }
    if (!changed.empty()) {
        const auto& [entry, file] = changed[(selector >> 2) % changed.size()];
        if (selector % 4 == 0) {
            // Never the whole file: a cut that keeps every byte is no fault.
            std::error_code error;
            const std::uint64_t size = fs::file_size(file, error);
            if (error || size == 0) return std::nullopt;
            cut(file, std::min<std::uint64_t>(entry->bytes.size(), size - 1));
        } else {
            overwrite(file, entry->bytes);
        }
        return file;
    }
    const std::vector<fs::path> files = stored_artifact_files(storage);
    if (files.empty()) broken("the open seed recording has no stored artifact files");
    const fs::path& file = files[selector % files.size()];
    std::error_code error;
    const std::uint64_t size = fs::file_size(file, error);
    if (error || size == 0) return std::nullopt;
    cut(file, (selector >> 32) % size);
    return file;
}

// Every file below a folder with its bytes, by its path relative to the folder.
std::map<std::string, std::string> stored_bytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        files[fs::relative(it->path(), folder).string()].assign(std::istreambuf_iterator<char>(in),
                                                                std::istreambuf_iterator<char>());
    }
    if (error) broken("could not read a session folder", error.message());
    return files;
}

JsonValue describe_request(const std::string& replay_id) {
    return JsonObject{{"describe_observation_replay", JsonObject{{"replay", JsonObject{{"replay_id", replay_id}}}}}};
}

// Opens the seed through the route and keeps its session as the open left it.
OpenedSeed open_seed(const Harness& h) {
    viewer::ReplaySession session;
    auto answer = fuzz_support::route("POST", "replay/open", h.seed, h.library, session);
    if (!answer || !session.open) broken("the seed recording does not open", answer ? "" : answer.error().text);
    const viewer::OpenReplaySession& open = *session.open;
    OpenedSeed seed;
    seed.files = fuzz_support::scratch_folder("opened-seed") / "session";
    std::error_code error;
    fs::copy(open.session_folder.path(), seed.files, fs::copy_options::recursive, error);
    if (error) broken("could not copy the open seed session", error.message());
    seed.stored = stored_bytes(seed.files);
    seed.catalog = open.runtime.runtime->catalog;
    seed.store = open.runtime.runtime->publication_store;
    seed.description = open.description;
    seed.replay_id = open.replay_id;
    seed.sample_tracks = open.sample_tracks;
    seed.answer = fuzz_support::parsed_answer(*answer, "the replay open");
    return seed;
}

// A session like the one the open of the seed makes, over a fresh copy of
// its files; the open answer.
const JsonValue& open_seed_copy(Harness& h, viewer::ReplaySession& session) {
    const OpenedSeed& seed = h.opened_seed;
    auto folder = viewer::create_locked_temp_folder(viewer::sessions_folder_of(h.library));
    if (!folder) broken("could not make a session folder", folder.error());
    std::error_code error;
    fs::copy(seed.files, folder->path(), fs::copy_options::recursive, error);
    if (error) broken("could not copy the open seed session", error.message());
    viewer::backend::ReplayRuntime runtime = viewer::backend::new_observation_replay_runtime(
        viewer::backend::open_recording_storage(folder->path()), seed.catalog, seed.store);
    // The open describes the recording before it hands the runtime on; what
    // that leaves in the runtime's caches came from intact files.
    auto described = viewer::backend::describe_observation_replay(runtime, describe_request(seed.replay_id));
    if (!described || described->value != seed.description) {
        broken("a copy of the open seed is described otherwise", described ? "" : described.error());
    }
    auto committed = viewer::commit_open_replay_session(
        session, viewer::OpenReplaySession{std::move(runtime), seed.description, seed.replay_id, seed.sample_tracks,
                                           std::move(*folder)});
    if (!committed) broken("could not commit a copy of the open seed", committed.error());
    return seed.answer;
}

void read_opened(Harness& h, viewer::ReplaySession& session, const JsonValue& opened, std::uint64_t token,
                 const StepFilter* wanted = nullptr, std::vector<std::string>* transcript = nullptr) {
    Reader reader{h, session, "replay/read/" + std::to_string(token), wanted, transcript};
    read_recording(reader, opened);
}

void read_opened(Harness& h, viewer::ReplaySession& session, const JsonValue& opened) {
    const std::optional<std::uint64_t> token = number_of(member(&opened, "token"));
    if (!token) broken("the replay open answered without a token", codec::to_json_text(opened));
    read_opened(h, session, opened, *token);
}

// The stored files each read step of the open seed opens, each step run
// alone on a fresh copy of the open seed under a watch of its folders.
std::vector<std::set<std::string>> measure_steps(Harness& h) {
    std::size_t count = 0;
    {
        viewer::ReplaySession session;
        const JsonValue& opened = open_seed_copy(h, session);
        const StepFilter none = [](std::size_t) { return false; };
        Reader reader{h, session, "replay/read/" + std::to_string(session.recording_token_counter), &none};
        read_recording(reader, opened);
        count = reader.steps;
    }
    std::vector<std::set<std::string>> steps(count);
    for (std::size_t step = 0; step < count; ++step) {
        viewer::ReplaySession session;
        const JsonValue& opened = open_seed_copy(h, session);
        const StepFilter only = [step](std::size_t index) { return index == step; };
        fuzz_support::OpenedFiles watch(session.open->session_folder.path());
        read_opened(h, session, opened, session.recording_token_counter, &only);
        auto files = watch.take();
        if (!files) broken("could not watch the files a read step opens");
        steps[step] = std::move(*files);
    }
    return steps;
}

// The read step a damaged seed runs: one that opens the damaged file, or
// any when none does (a file whose size alone is looked at, say), picked
// by the input's hash.
std::size_t step_for(const Harness& h, const std::string& damaged, std::uint64_t hash) {
    const std::vector<std::set<std::string>>& steps = h.opened_seed.steps;
    std::vector<std::size_t> meeting;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        if (steps[step].contains(damaged)) meeting.push_back(step);
    }
    if (meeting.empty()) return static_cast<std::size_t>(hash % steps.size());
    return meeting[hash % meeting.size()];
}

bool same_catalog(const viewer::backend::ArtifactCatalog& a, const viewer::backend::ArtifactCatalog& b) {
    return a.warnings == b.warnings && a.captures == b.captures && a.artifact_order == b.artifact_order &&
           a.artifacts == b.artifacts && a.next_capture_sequence == b.next_capture_sequence &&
           a.next_artifact_sequence == b.next_artifact_sequence;
}

bool same_store(const viewer::backend::PublicationStore& a, const viewer::backend::PublicationStore& b) {
    return a.records == b.records && a.artifact_record_positions == b.artifact_record_positions &&
           a.uri_index == b.uri_index;
}

// Whether an opened recording is the open seed in everything the reads can
// meet: its open answer (the token aside), what its runtime holds, and the
// bytes of every stored file.
bool is_open_seed(const OpenedSeed& seed, const viewer::OpenReplaySession& open, const JsonValue& answer) {
    const JsonObject* object = answer.as_object();
    const JsonObject* seed_object = seed.answer.as_object();
    if (object == nullptr || seed_object == nullptr || object->size() != seed_object->size()) return false;
    for (const auto& [key, value] : *object) {
        const auto it = seed_object->find(key);
        if (it == seed_object->end() || (key != "token" && it->second != value)) return false;
    }
    return same_catalog(open.runtime.runtime->catalog, seed.catalog) &&
           same_store(open.runtime.runtime->publication_store, seed.store) &&
           stored_bytes(open.session_folder.path()) == seed.stored;
}

Harness& harness() {
    static Harness h = [] {
        Harness made;
        made.library = fuzz_support::scratch_folder("reads") / "Library";
        made.seed = fuzz_support::build_every_artifact_recording().package;
        auto entries = package_reseal::read_entries(made.seed, kUnpackedLimit);
        if (!entries) broken("the seed recording is no readable package");
        for (package_reseal::Entry& entry : *entries) made.seed_entries.emplace(entry.name, std::move(entry.bytes));
        return made;
    }();
    return h;
}

void note(const Counts& c) {
    const auto per = [](double ms, std::uint64_t n) { return n == 0 ? 0.0 : ms / static_cast<double>(n); };
    std::fprintf(stderr,
                 "recording_reads: %llu inputs, %llu saved, %llu opened from the library, %llu seeds damaged; "
                 "%llu read steps (%llu more left out), %llu reads, %llu answered; "
                 "ms per input: %.1f refused, %.1f damaged, %.1f opened\n",
                 static_cast<unsigned long long>(c.inputs), static_cast<unsigned long long>(c.saved),
                 static_cast<unsigned long long>(c.opened), static_cast<unsigned long long>(c.damaged),
                 static_cast<unsigned long long>(c.steps), static_cast<unsigned long long>(c.steps_left_out),
                 static_cast<unsigned long long>(c.reads), static_cast<unsigned long long>(c.answered),
                 per(c.refused_ms, c.inputs - c.opened - c.damaged), per(c.damaged_ms, c.damaged),
                 per(c.opened_ms, c.opened));
}

// The road an input took, and the time it took.
double* run_road(Harness& h, std::string_view input) {
    viewer::ReplaySession session;
    const std::uint64_t hash = hash_of(input);
    std::optional<std::vector<package_reseal::Entry>> entries;
    if (hash % 4 == 0) entries = package_reseal::read_entries(input, kUnpackedLimit);
    if (entries) {
        const JsonValue& opened = open_seed_copy(h, session);
        const fs::path& folder = session.open->session_folder.path();
        const std::optional<fs::path> damaged = damage(h, folder, *entries, hash >> 2);
        ++h.counts.damaged;
        const std::size_t picked =
            damaged ? step_for(h, fs::relative(*damaged, folder).string(), hash >> 20) : h.opened_seed.steps.size();
        const StepFilter one = [&](std::size_t step) { return step == picked; };
        read_opened(h, session, opened, session.recording_token_counter, &one);
        return &h.counts.damaged_ms;
    }
    const std::optional<JsonValue> opened = save_and_open(h, std::string(input), session);
    if (!opened) return &h.counts.refused_ms;
    const bool seed_again = is_open_seed(h.opened_seed, *session.open, *opened);
    const std::uint64_t first = (hash >> 20) % kStepStride;
    const StepFilter some = [&](std::size_t step) { return !seed_again && step % kStepStride == first; };
    read_opened(h, session, *opened, session.recording_token_counter, &some);
    return &h.counts.opened_ms;
}

void run(Harness& h, std::string_view input) {
    ++h.counts.inputs;
    const auto start = std::chrono::steady_clock::now();
    double* road = run_road(h, input);
    *road += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if ((h.counts.inputs & (h.counts.inputs - 1)) == 0 && h.counts.inputs >= 64) note(h.counts);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The seed must get from the library to the reads, or the run would
    // fuzz nothing but refusals.
    Harness& h = harness();
    viewer::ReplaySession session;
    auto opened = save_and_open(h, h.seed, session);
    if (!opened) broken("the seed recording does not open from the library");
    read_opened(h, session, *opened);
    h.opened_seed = open_seed(h);
    h.opened_seed.steps = measure_steps(h);
    if (h.opened_seed.steps.empty()) broken("the open seed recording has no read steps");
    note(h.counts);
    h.counts = {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run(harness(), fuzz_support::text_of(data, size));
    return 0;
}
