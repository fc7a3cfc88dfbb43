// The tiles read through the replay entry, over a recording written with its
// tile sidecar by the stream core's writer.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "tests/tools/recording_fixture/sidecar_recording.h"

namespace sidecar_recording {

// Each case takes an intact recording, spoils one thing in the request, the manifest or the body
// file, and expects one exact code and message. The codes separate a sidecar that is missing,
// corrupt, stale or partial from a request that asks for something invalid.
TEST(TileSidecarRoundTrip, EachRefusalAFixtureCanProvoke) {
    using Damage = std::function<void(const SidecarRecording&)>;
    auto manifest_change = [](std::function<void(RuntimePlorimethTileSidecarManifest&)> f) -> Damage {
        // Captures f by value because the returned Damage is stored in the table and called long
        // after manifest_change has returned.
        return [f](const SidecarRecording& r) { r.rewrite(f); };
    };
    // The return type is spelled out because a lambda would otherwise deduce a plain value, and
    // the edits below would change a copy instead of the manifest.
    auto first_ref = [](RuntimePlorimethTileSidecarManifest& m) -> RuntimePlorimethTileSidecarTileRef& {
        return m.levels[0].tiles[0];
    };
    struct Case {
        const char* name;
        // Left empty when the request alone provokes the refusal.
        Damage damage;
        // Further request members as raw JSON text, each starting with its own comma; empty adds
        // nothing.
        std::string extra;
        const char* code;
        const char* message;
    };
    // Cases that damage levels[0] or its body file ask for this level by name, so that the read
    // actually reaches the damaged part.
    const std::string level0 = R"(,"level_id":"level-0")";
    // Some cases depend on staying close to valid. The uri changes only its first letter to a
    // capital, which shows that the comparison respects case. An offset of 1ull << 40 points 1 TiB
    // into the file, far past its end, while a length of 0 counts as corrupt and not as truncated.
    const Case cases[] = {
        {"zero cap",
         {},
         R"(,"max_tile_count":0)",
         "observation_replay_plorimeth_tiles_viewport_invalid",
         "plorimeth tile request numeric caps and resolutions must be positive when provided"},
        {"bounded build",
         {},
         R"(,"sidecar_policy":"allow_bounded_build")",
         "observation_replay_plorimeth_tiles_unavailable",
         "bounded plorimeth tile sidecar build is not part of the native reader slice"},
        {"manifest missing", [](const SidecarRecording& r) { fs::remove(r.sidecar / "manifest.json"); }, "",
         "observation_replay_plorimeth_tiles_sidecar_missing", "native replay plorimeth tile sidecar is missing"},
        {"manifest unreadable", [](const SidecarRecording& r) { write(r.sidecar / "manifest.json", "{} x"); }, "",
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar manifest is corrupt"},
        {"format version 3", manifest_change([](auto& m) { m.format_version = 3; }), "",
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar has an unsupported format"},
        {"uri differs in case", manifest_change([](auto& m) { m.sample_artifact_uri[0] = 'A'; }), "",
         "observation_replay_plorimeth_tiles_sidecar_stale",
         "native replay plorimeth tile sidecar does not match the sample artifact revision"},
        {"no levels", manifest_change([](auto& m) { m.levels.clear(); }), "",
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar declares no levels"},
        {"unknown level",
         {},
         R"(,"level_id":"level-99")",
         "observation_replay_plorimeth_tiles_level_unknown",
         "requested plorimeth tile level is not declared by the sidecar"},
        {"unknown channel",
         {},
         R"(,"selected_channel_ids":["zzz"])",
         "observation_replay_plorimeth_tiles_channel_unknown",
         "requested plorimeth tile channel is not declared by the sidecar"},
        {"zero resolution", manifest_change([](auto& m) { m.levels[0].resolution_bucket_us = 0; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar declares an invalid grid"},
        {"tile cap",
         {},
         level0 + R"(,"max_tile_count":3)",
         "observation_replay_plorimeth_tiles_too_large",
         "plorimeth tile request exceeds max_tile_count"},
        {"bucket cap",
         {},
         level0 + R"(,"max_bucket_count":100)",
         "observation_replay_plorimeth_tiles_too_large",
         "plorimeth tile request exceeds max_bucket_count"},
        {"tile reference missing", manifest_change([](auto& m) { m.levels[0].tiles.erase(m.levels[0].tiles.begin()); }),
         level0, "observation_replay_plorimeth_tiles_sidecar_partial",
         "native replay plorimeth tile sidecar is missing a requested tile index"},
        {"tile codec", manifest_change([&](auto& m) { first_ref(m).codec = "gzip"; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar declares an unsupported tile codec"},
        {"body path escapes",
         manifest_change([&](auto& m) { first_ref(m).body_file = "levels/../../descriptor.json"; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar body path escapes its sidecar root"},
        {"drive prefix", manifest_change([&](auto& m) { first_ref(m).body_file = "C:tiles.pltile"; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar body path escapes its sidecar root"},
        {"body folder is a link",
         [](const SidecarRecording& r) {
             // The folder moves out of the sidecar but its files stay intact, so the refusal can
             // only come from where the path leads.
             fs::rename(r.sidecar / "levels/level-0", r.root / "level-0-elsewhere");
             // The link takes the folder's old name, which leaves the manifest's body path
             // unchanged and still resolvable.
             fs::create_directory_symlink(r.root / "level-0-elsewhere", r.sidecar / "levels/level-0");
         },
         level0, "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar body path escapes its sidecar root"},
        {"body file missing", [](const SidecarRecording& r) { fs::remove(r.sidecar / "levels/level-0/tiles.pltile"); },
         level0, "observation_replay_plorimeth_tiles_sidecar_partial",
         "native replay plorimeth tile sidecar is missing a requested tile body"},
        {"body truncated", manifest_change([&](auto& m) { first_ref(m).byte_offset = 1ull << 40; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_partial",
         "native replay plorimeth tile sidecar has a truncated tile body"},
        {"empty body", manifest_change([&](auto& m) { first_ref(m).byte_len = 0; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt", "native replay plorimeth tile body is corrupt"},
        {"body of another tile", manifest_change([](auto& m) {
             // Offset and length are copied together, so the reference covers the whole body of
             // tile 1. That body is well formed, and only the identity stored in it gives the
             // mismatch away.
             m.levels[0].tiles[0].byte_offset = m.levels[0].tiles[1].byte_offset;
             m.levels[0].tiles[0].byte_len = m.levels[0].tiles[1].byte_len;
         }),
         level0, "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile body identity does not match its request"},
        {"body magic",
         [](const SidecarRecording& r) {
             // Opening with both in and out keeps the existing contents; out alone would truncate
             // the file and provoke a different refusal.
             std::fstream f(r.sidecar / "levels/level-0/tiles.pltile", std::ios::in | std::ios::out | std::ios::binary);
             // Replaces the first eight bytes and keeps the file size. The stream closes when the
             // lambda ends, so the change is flushed before the request reads the file.
             f.write("XXTILE01", 8);
         },
         level0, "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile body has an unsupported format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recording for every case, since the damage changes files on disk and would
        // otherwise carry over to the next one.
        SidecarRecording recording;
        // Calling an empty std::function throws, so cases without damage skip this.
        if (c.damage) c.damage(recording);
        const JsonValue out = answer(recording, recording.tiles_request(c.extra));
        const JsonValue* failure = out.find("failure");
        // An unexpected success could print a whole tile answer, so the text is cut to 300
        // characters.
        ASSERT_NE(failure, nullptr) << codec::to_json_text(out).substr(0, 300);
        EXPECT_EQ(*at(*failure, "code").as_string(), c.code);
        EXPECT_EQ(*at(*failure, "message").as_string(), c.message);
    }
}

// The parsed manifest is reused only while the file is the same file: a
// sidecar replaced between two reads, in place or by a rename, and whether or
// not its time had settled, is seen by the second read.
TEST(TileSidecarRoundTrip, AReplacedManifestIsSeenByTheNextRead) {
    // Performs a complete tiles read and returns the revision the answer reports, which makes it
    // visible which manifest the read used.
    const auto revision = [](const SidecarRecording& r) {
        const JsonValue tiles =
            at(answer(r, r.tiles_request(R"(,"level_id":"level-15")")), "observation_replay_plorimeth_tiles");
        // The value comes from the manifest's tile_pyramid_revision, the one field this test
        // changes.
        return *at(at(tiles, "tile_source_revision"), "tile_pyramid_revision").as_string();
    };
    // Sets access and modification time back by an hour, so the file no longer looks freshly
    // written. The inode change time cannot be set this way; the call itself moves it to the
    // present.
    const auto age = [](const fs::path& p) {
        const struct timespec an_hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), an_hour_ago, 0), 0);
    };
    // Starts from the manifest now on disk and alters only the revision, so two results with
    // revisions of equal length have the same size.
    const auto with_revision = [](const SidecarRecording& r, const std::string& text) {
        auto m = r.manifest();
        m.tile_pyramid_revision = text;
        return codec::write_json_pretty(m);
    };
    struct Case {
        const char* what;
        bool settled;
        bool rename;
    };
    // All four combinations of replacing in place or by rename, and of fresh or aged times.
    for (const Case c : {Case{"in place, just written", false, false}, Case{"in place, settled", true, false},
                         Case{"renamed over, just written", false, true}, Case{"renamed over, settled", true, true}}) {
        SCOPED_TRACE(c.what);
        SidecarRecording recording;
        const fs::path path = recording.sidecar / "manifest.json";
        // The first version goes through the same serializer as its replacement, so formatting
        // cannot make the two differ in size.
        write(path, with_revision(recording, "pyramid-a"));
        if (c.settled) age(path);
        EXPECT_EQ(revision(recording), "pyramid-a");
        // The second read repeats the first on an unchanged file, giving a kept manifest the
        // chance to be reused before the file is replaced.
        EXPECT_EQ(revision(recording), "pyramid-a");
        // Same size, so only the file's identity or bytes can tell.
        const std::string replaced = with_revision(recording, "pyramid-b");
        if (c.rename) {
            // Written beside the target, so the rename stays within one file system and puts a
            // different file under the old name.
            write(recording.sidecar / "manifest.next", replaced);
            // Aged before the rename, so the new file arrives with an old modification time. Both
            // times are whole seconds an hour back and may even be equal, so neither time nor size
            // is sure to reveal the change.
            if (c.settled) age(recording.sidecar / "manifest.next");
            fs::rename(recording.sidecar / "manifest.next", path);
        } else {
            // The replacement is not aged in this branch, so even the settled case ends with a
            // manifest that was just written.
            write(path, replaced);
        }
        // Returning pyramid-a here would mean that the parsed copy outlived the file it came from.
        EXPECT_EQ(revision(recording), "pyramid-b");
    }
}

}  // namespace sidecar_recording
