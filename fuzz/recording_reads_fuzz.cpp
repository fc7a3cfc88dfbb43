// Recordings through the replay reads, from their stored files up.  An input
// is a package: it is saved to a fresh library through the import route,
// opened from there as the page opens a saved recording (the library's
// export, then the replay open route) and read through the replay read
// route with every read the open answer makes possible: description,
// window, views and view tracks, tiles, event overlays, cursor frames,
// spectrum, XY pages, models, raster prefixes and scene frames.  Inputs are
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
// bytes of that entry, and only then read.
//
// Any read may refuse; every answer a route gives as success must be one
// JSON document.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/package_reseal.h"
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

struct Counts {
    std::uint64_t inputs = 0;
    std::uint64_t saved = 0;    // accepted by the library import
    std::uint64_t opened = 0;   // of those, opened from the library
    std::uint64_t damaged = 0;  // seeds opened and then damaged
    std::uint64_t reads = 0;
    std::uint64_t answered = 0;
};

struct Harness {
    fs::path library;
    std::string seed;
    std::map<std::string, std::string, std::less<>> seed_entries;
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

// The replay read route of one open recording.
struct Reader {
    Harness& harness;
    viewer::ReplaySession& session;
    std::string path;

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

    reader.read("describe_observation_replay", {{"replay", replay}});
    reader.read("inspect_observation_replay_window",
                {{"replay", replay},
                 {"sample_bounds", JsonObject{{"frame_count_limit", std::uint64_t{64}}}},
                 {"event_bounds", JsonObject{{"record_count_limit", std::uint64_t{64}}}}});

    const std::vector<const JsonValue*> tracks = first_of(member(summary, "tracks"));
    auto view_tracks = [&](JsonArray selected) {
        reader.read("project_observation_replay_plorimeth_view_tracks", {{"replay", replay},
                                                                         {"viewport", viewport(range, 64, "detailed")},
                                                                         {"selected_track_ids", std::move(selected)},
                                                                         {"filter", overlay_filter()},
                                                                         {"bounds", overlay_bounds()}});
    };
    const std::vector<const JsonValue*> sample_tracks = first_of(member(&opened, "sampleTracks"));
    if (sample_tracks.size() < 2) view_tracks({});
    for (const JsonValue* sample_track : sample_tracks) {
        if (sample_tracks.size() >= 2) {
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
        read_sample_track(reader, replay, range, *sample_track);
    }

    for (const JsonValue* track : tracks) {
        const std::string* kind = text_of(member(track, "stream_kind"));
        const std::string* artifact = text_of(member(member(track, "artifact"), "artifact_id"));
        if (kind == nullptr || *kind != "event_stream" || artifact == nullptr) continue;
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
    std::uint64_t generation = 0;
    for (const JsonValue* raster : first_of(member(description, "raster_views"))) {
        const std::string* artifact = text_of(member(raster, "event_artifact_id"));
        const std::string* view = text_of(member(member(raster, "view"), "view_id"));
        if (artifact == nullptr || view == nullptr) continue;
        const std::uint64_t first = number_of(member(raster, "first_frame_display_timestamp_us")).value_or(range.start);
        for (std::uint64_t cursor : {first, range.middle()}) {
            JsonValue after = nullptr;
            for (int page = 0; page < kPageLimit; ++page) {
                JsonObject prefix = stream_fields(*artifact, *view, cursor, ++generation);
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
            reader.read("read_observation_replay_scene_frame", stream_fields(*artifact, *view, cursor, ++generation));
        }
    }
}

// ---- the two roads to an open recording --------------------------------------

// The package saved to an empty library and opened from there; the open
// answer, or nothing when a step refused.
std::optional<JsonValue> save_and_open(Harness& h, std::string package, viewer::ReplaySession& session) {
    fuzz_support::reset_library(h.library);
    auto saved = fuzz_support::route("POST", "library", std::move(package), h.library, session);
    if (!saved) return std::nullopt;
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

// The first entry of the input that differs from the seed's and has a stored
// file takes its place, cut to the entry's length now and then; an input
// that differs from the seed in nothing stored cuts a file of the seed.
void damage(const Harness& h, const fs::path& storage, const std::vector<package_reseal::Entry>& entries,
            std::uint64_t selector) {
    for (const package_reseal::Entry& entry : entries) {
        const auto seed = h.seed_entries.find(entry.name);
        if (seed != h.seed_entries.end() && seed->second == entry.bytes) continue;
        const auto file = stored_file(storage, entry.name);
        if (!file) continue;
        if (selector % 4 == 0) {
            // Never the whole file: a cut that keeps every byte is no fault.
            std::error_code error;
            const std::uint64_t size = fs::file_size(*file, error);
            if (!error && size > 0) cut(*file, std::min<std::uint64_t>(entry.bytes.size(), size - 1));
        } else {
            overwrite(*file, entry.bytes);
        }
        return;
    }
    const std::vector<fs::path> files = stored_artifact_files(storage);
    if (files.empty()) broken("the open seed recording has no stored artifact files");
    const fs::path& file = files[selector % files.size()];
    std::error_code error;
    const std::uint64_t size = fs::file_size(file, error);
    if (!error && size > 0) cut(file, (selector >> 32) % size);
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
    std::fprintf(stderr,
                 "recording_reads: %llu inputs, %llu saved, %llu opened from the library, %llu seeds damaged; "
                 "%llu reads, %llu answered\n",
                 static_cast<unsigned long long>(c.inputs), static_cast<unsigned long long>(c.saved),
                 static_cast<unsigned long long>(c.opened), static_cast<unsigned long long>(c.damaged),
                 static_cast<unsigned long long>(c.reads), static_cast<unsigned long long>(c.answered));
}

void read_opened(Harness& h, viewer::ReplaySession& session, const JsonValue& opened) {
    const std::optional<std::uint64_t> token = number_of(member(&opened, "token"));
    if (!token) broken("the replay open answered without a token", codec::to_json_text(opened));
    Reader reader{h, session, "replay/read/" + std::to_string(*token)};
    read_recording(reader, opened);
}

void run(Harness& h, std::string_view input) {
    ++h.counts.inputs;
    viewer::ReplaySession session;
    std::optional<JsonValue> opened;
    const std::uint64_t hash = hash_of(input);
    std::optional<std::vector<package_reseal::Entry>> entries;
    if (hash % 4 == 0) entries = package_reseal::read_entries(input, kUnpackedLimit);
    if (entries) {
        auto answer = fuzz_support::route("POST", "replay/open", h.seed, h.library, session);
        if (!answer || !session.open) broken("the seed recording does not open", answer ? "" : answer.error().text);
        opened = fuzz_support::parsed_answer(*answer, "the replay open");
        damage(h, session.open->session_folder.path(), *entries, hash >> 2);
        ++h.counts.damaged;
    } else {
        opened = save_and_open(h, std::string(input), session);
    }
    if (opened) read_opened(h, session, *opened);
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
    note(h.counts);
    h.counts = {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run(harness(), fuzz_support::text_of(data, size));
    return 0;
}
