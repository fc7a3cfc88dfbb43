// Answer records of the replay: full key sets in declaration order in the
// compact text, sorted keys in the value form, and the presence rules.
#include <cmath>
#include <limits>

#include "protocol/replay/observation_model.h"
#include "protocol/replay/plot_views.h"
#include "protocol/replay/replay_repair.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/replay/replay_tiles.h"
#include "protocol/replay/sample_frame_cursor.h"
#include "protocol/replay/scene_raster.h"
#include "protocol/replay/spectrum_xy.h"

#include <gtest/gtest.h>

#include "tests/protocol/replay/replay_test_support.h"

using test_support::expect_written;

namespace {

// JSON has no literal for NaN or infinity, so the tests below expect both to come out as null.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ProtocolObservationReplayIdentity replay_r1() { return {replay_test::id("r1")}; }

// Sets just the id, revision and timebase, so the expected text shows what each untouched member
// does: the lists appear as [], while the optional members vanish. The description and window
// tests embed the same summary, so changing a value here means changing their literals as well.
ProtocolObservationReplaySummary minimal_summary() {
    ProtocolObservationReplaySummary s;
    s.replay_id = replay_test::id("r1");
    s.revision = 4;
    s.timebase = {replay_test::id("tb"), "host"};
    return s;
}

// Retention class, status and schema reference are left at their defaults, which kSampleArtifact
// spells out as "raw", "available" and null. The two must change together.
ProtocolObservationReplayArtifact sample_artifact() {
    ProtocolObservationReplayArtifact a;
    a.stream_kind = ProtocolStreamArtifactSubstrateKind::sample_stream;
    a.artifact.artifact_id = replay_test::id("a1");
    a.artifact.uri = "artifact://a1";
    return a;
}
// Expected compact text of sample_artifact(), spliced into the tiles and spectrum answers so that
// the nested object is spelled once.
const char* kSampleArtifact =
    R"({"stream_kind":"sample_stream","artifact":{"artifact_id":"a1","uri":"artifact://a1","retention_class":"raw","status":"available","schema_ref":null},"correlation_refs":[]})";

// Covers both ends of the presence rule: with nothing optional set the keys are missing
// altogether, not null, and once set each one turns up at its declared place.
TEST(ReplaySummaryAnswers, MinimalSummaryAndItsSortedForm) {
    expect_written(
        minimal_summary(),
        R"({"replay_id":"r1","revision":4,"observation_session_ids":[],"timebase":{"timebase_id":"tb","authority":"host"},"tracks":[],"diagnostics":[]})",
        R"({"diagnostics":[],"observation_session_ids":[],"replay_id":"r1","revision":4,"timebase":{"authority":"host","timebase_id":"tb"},"tracks":[]})");

    // Members are assigned in a different order from the one expected. total_size_bytes is set
    // last but is written right after name, so the output follows the declaration and not the
    // assignments.
    auto full = minimal_summary();
    full.recorded_at = "2026-01-01";
    full.name = "run";
    // The third adapter member is nullopt, and the expected adapter object has just two keys, so
    // the omission rule holds inside nested objects too.
    full.adapter = ProtocolObservationReplayAdapter{replay_test::id("b"), replay_test::id("ad"), std::nullopt};
    full.persistence_state = ProtocolObservationReplayPersistenceState::saved;
    // An optional that holds false is still present. A writer that tested the value instead of its
    // presence would drop this key.
    full.is_current_temporary = false;
    // This is 2^64 - 1, the largest unsigned 64-bit value, expected digit for digit. Passing it
    // through a double would round it to 18446744073709551616, and a signed 64-bit type would turn
    // it into -1.
    full.total_size_bytes = 18446744073709551615ull;
    expect_written(
        full,
        R"({"replay_id":"r1","revision":4,"recorded_at":"2026-01-01","name":"run","total_size_bytes":18446744073709551615,"adapter":{"backend_id":"b","adapter_id":"ad"},"persistence_state":"saved","is_current_temporary":false,"observation_session_ids":[],"timebase":{"timebase_id":"tb","authority":"host"},"tracks":[],"diagnostics":[]})",
        R"({"adapter":{"adapter_id":"ad","backend_id":"b"},"diagnostics":[],"is_current_temporary":false,"name":"run","observation_session_ids":[],"persistence_state":"saved","recorded_at":"2026-01-01","replay_id":"r1","revision":4,"timebase":{"authority":"host","timebase_id":"tb"},"total_size_bytes":18446744073709551615,"tracks":[]})");
}

TEST(ReplaySummaryAnswers, TracksAndGenerationsLeaveOutWhatIsAbsent) {
    // Stream kind, bandwidth class and transport placement are never assigned, so the expected
    // text also pins their defaults: sample_stream, modest and shared_framed.
    ProtocolObservationReplayTrack track;
    track.track_id = replay_test::id("t1");
    track.content_revision = "c1";
    // The generation has revision "c0" and its track "c1", so mixing up the two levels would show.
    // Although the role is supersede, the list of superseded ids stays empty and is written as [],
    // because the writer records what it is given and does not check one member against another.
    ProtocolObservationReplayTrackGeneration generation;
    generation.generation_id = replay_test::id("g1");
    generation.role = ProtocolObservationReplayTrackGenerationRole::supersede;
    generation.status = ProtocolObservationReplayTrackGenerationStatus::unavailable;
    generation.content_revision = "c0";
    track.backing_generations.push_back(generation);
    expect_written(
        track,
        R"({"track_id":"t1","stream_kind":"sample_stream","content_revision":"c1","bandwidth_class":"modest","transport_placement":"shared_framed","backing_generations":[{"generation_id":"g1","role":"supersede","status":"unavailable","content_revision":"c0","supersedes_generation_ids":[],"diagnostics":[]}],"correlation_refs":[],"diagnostics":[]})",
        R"({"backing_generations":[{"content_revision":"c0","diagnostics":[],"generation_id":"g1","role":"supersede","status":"unavailable","supersedes_generation_ids":[]}],"bandwidth_class":"modest","content_revision":"c1","correlation_refs":[],"diagnostics":[],"stream_kind":"sample_stream","track_id":"t1","transport_placement":"shared_framed"})");
}

// Empty diagnostics are left out here, whereas a summary or a track writes them as []. The rule
// for empty lists belongs to each answer type and can't be carried over from one to another.
TEST(ReplayListAnswer, EmptyListAndOptionalMembers) {
    // With a single key there is nothing to sort, so both forms are the same text.
    expect_written(ProtocolObservationReplayList{}, R"({"replays":[]})", R"({"replays":[]})");

    ProtocolObservationReplayList list;
    list.next_cursor = "n";
    list.diagnostics.push_back({"code", "text"});
    list.subsystem_health = ProtocolObservationReplaySubsystemHealth::degraded;
    // The values are positional, and swapping the two booleans would still compile; giving them
    // different values makes such a swap visible in the text. The empty third member leaves no
    // key, and neither does the empty third member of the nested invocation.
    list.repair = ProtocolObservationReplayRepairAvailability{
        true,
        false,
        {},
        ProtocolObservationReplayRepairInvocation{ProtocolOperationKind::preview_observation_replay_repair,
                                                  ProtocolOperationKind::run_observation_replay_repair,
                                                  {}}};
    expect_written(
        list,
        R"({"replays":[],"next_cursor":"n","diagnostics":[{"code":"code","message":"text"}],"subsystem_health":"degraded","repair":{"available":true,"recommended":false,"invocation":{"preview_operation":"preview_observation_replay_repair","run_operation":"run_observation_replay_repair"}}})",
        R"({"diagnostics":[{"code":"code","message":"text"}],"next_cursor":"n","repair":{"available":true,"invocation":{"preview_operation":"preview_observation_replay_repair","run_operation":"run_observation_replay_repair"},"recommended":false},"replays":[],"subsystem_health":"degraded"})");
}

// Two rules meet in one description: its own empty lists and absent dumps leave no key, while the
// scene view inside it keeps a key with null for a missing timestamp.
TEST(ReplayDescriptionAndWindow, EmptyListsAndAbsentDumpsAreLeftOut) {
    ProtocolObservationReplayDescription description;
    description.summary = minimal_summary();
    description.display_time_origin_us = 7;
    // No first-frame timestamp is set, so that key is expected as null. The nested view still
    // writes its empty name, zero sizes and empty bases.
    ProtocolObservationReplaySceneView scene;
    scene.event_artifact_id = "e1";
    scene.view.view_id = replay_test::id("s");
    scene.view.kind = ProtocolSceneViewKind::timed_scene;
    description.scene_views.push_back(scene);
    expect_written(
        description,
        R"({"summary":{"replay_id":"r1","revision":4,"observation_session_ids":[],"timebase":{"timebase_id":"tb","authority":"host"},"tracks":[],"diagnostics":[]},"display_time_origin_us":7,"scene_views":[{"event_artifact_id":"e1","view":{"view_id":"s","display_name":"","kind":"timed_scene","scene_width":0,"scene_height":0,"frame_event_kind_id":"","bases":[]},"first_frame_display_timestamp_us":null}]})",
        R"({"display_time_origin_us":7,"scene_views":[{"event_artifact_id":"e1","first_frame_display_timestamp_us":null,"view":{"bases":[],"display_name":"","frame_event_kind_id":"","kind":"timed_scene","scene_height":0,"scene_width":0,"view_id":"s"}}],"summary":{"diagnostics":[],"observation_session_ids":[],"replay_id":"r1","revision":4,"timebase":{"authority":"host","timebase_id":"tb"},"tracks":[]}})");

    // With just the summary filled, the window must shrink to that one key. The sorted form isn't
    // compared here.
    ProtocolObservationReplayWindow window;
    window.summary = minimal_summary();
    EXPECT_EQ(
        codec::write_json_text(window),
        R"({"summary":{"replay_id":"r1","revision":4,"observation_session_ids":[],"timebase":{"timebase_id":"tb","authority":"host"},"tracks":[],"diagnostics":[]}})");

    // A viewing without a replay keeps its key with null and does not collapse to an empty object.
    expect_written(ProtocolObservationReplayViewing{}, R"({"replay":null})", R"({"replay":null})");
}

TEST(ReplayTilesAnswer, BucketsAndChannelsFollowTheirPresenceRules) {
    // A bucket without samples uses both rules at once: the four y values are written as null,
    // while the unset coverage has no key at all.
    ProtocolObservationReplayPlorimethTileBucket empty;
    empty.bucket_index = 2;
    empty.t_start_us = 10;
    empty.t_end_us = 20;
    expect_written(
        empty,
        R"({"bucket_index":2,"t_start_us":10,"t_end_us":20,"y_min":null,"y_max":null,"y_first":null,"y_last":null,"sample_count":0,"quality_flags":[]})",
        R"({"bucket_index":2,"quality_flags":[],"sample_count":0,"t_end_us":20,"t_start_us":10,"y_first":null,"y_last":null,"y_max":null,"y_min":null})");
    // Copying the empty bucket keeps its index and time range, so the differences in the text come
    // from the members set below.
    ProtocolObservationReplayPlorimethTileBucket full = empty;
    full.y_min = -1.5;
    // Infinity here and NaN in y_last both become null, exactly like an unset value, so the text
    // alone can't tell these cases apart. y_first is zero but present, and is expected as 0.0 with
    // its decimal point.
    full.y_max = kInf;
    full.y_first = 0.0;
    full.y_last = kNaN;
    // This is 2^32 - 1, the largest unsigned 32-bit value; narrowing to a signed 32-bit type would
    // print -1.
    full.sample_count = 4294967295u;
    full.coverage = ProtocolPlorimethBucketCoverage::sparse;
    EXPECT_EQ(
        codec::write_json_text(full),
        R"({"bucket_index":2,"t_start_us":10,"t_end_us":20,"y_min":-1.5,"y_max":null,"y_first":0.0,"y_last":null,"sample_count":4294967295,"coverage":"sparse","quality_flags":[]})");

    // An unset kind is left out, yet the empty name and unit are written as "". Once set, the kind
    // goes between unit and tiles.
    ProtocolObservationReplayPlorimethTileChannel channel;
    channel.channel_id = replay_test::id("c");
    EXPECT_EQ(codec::write_json_text(channel), R"({"channel_id":"c","name":"","unit":"","tiles":[]})");
    channel.kind = ProtocolSampleStreamChannelKind::state;
    EXPECT_EQ(codec::write_json_text(channel), R"({"channel_id":"c","name":"","unit":"","kind":"state","tiles":[]})");

    // Mostly untouched members, so this pins the defaults of the whole nested answer. The rate of
    // 0 over 0 is written as its two parts, so no division takes place.
    ProtocolObservationReplayPlorimethTiles tiles;
    tiles.replay = replay_r1();
    tiles.sample_artifact = sample_artifact();
    tiles.selected_level.level_id = replay_test::id("l0");
    // The first literal is wrapped in std::string because two character pointers can't be added.
    // The adjacent raw literals after the last plus are joined at compile time, before the
    // addition, so each piece has to carry its own commas.
    EXPECT_EQ(
        codec::write_json_text(tiles),
        std::string(R"({"replay":{"replay_id":"r1"},"replay_revision":0,"sample_artifact":)") + kSampleArtifact +
            R"(,"sample_timing":{"timebase":{"samples_per_second":{"numerator":0,"denominator":0}},"projected_time_unit":"us","precision":"exact","max_endpoint_error_ns_exclusive":0},)"
            R"("selected_level":{"level_id":"l0","grid":{"time_origin_us":0,"resolution_bucket_us":0,"tile_bucket_count":0,"first_bucket_index":0,"last_bucket_index_exclusive":0,"first_tile_index":0,"last_tile_index_exclusive":0}},)"
            R"("tile_source_revision":{"sample_artifact_content_revision":"","descriptor_revision":"","tile_pyramid_revision":""},)"
            R"("sidecar_status":"healthy","channels":[],"missing_ranges":[],"diagnostics":[],"display_pressure":[]})");
}

TEST(ReplayViewAnswers, ViewOverlayAndViewTracks) {
    // No projection is assigned yet, but the expected text already holds a complete one with
    // zeros, empty lists and a null session id. A reader can therefore rely on the object being
    // there.
    ProtocolObservationReplayPlorimethView view;
    view.replay = replay_r1();
    view.replay_revision = 2;
    // Without artifact, extents and origin: exactly these four keys.
    EXPECT_EQ(
        codec::write_json_text(view),
        R"({"replay":{"replay_id":"r1"},"replay_revision":2,"projection":{"session_id":null,"visible_start_us":0,"visible_end_us":0,"drawable_device_pixel_width":0,"bucket_count":0,"channels":[],"display_pressure":[]},"diagnostics":[]})");

    // View buckets carry `x_bucket_index`, which the page reads.
    ProtocolPlorimethViewChannelProjection channel;
    channel.channel_id = "c";
    // Adds one bucket with default values, enough to show which key a bucket opens with.
    channel.buckets.emplace_back();
    ProtocolPlorimethViewProjection projection;
    projection.channels.push_back(channel);
    // The projection is moved into a shared object that is const from then on, so its channels and
    // buckets must be filled in before this line.
    view.projection = std::make_shared<const ProtocolPlorimethViewProjection>(std::move(projection));
    // Searches for a fragment instead of comparing the whole text: it pins x_bucket_index as the
    // first bucket key and leaves the remaining bucket keys unchecked. npos would mean the
    // fragment was not found.
    EXPECT_NE(codec::write_json_text(view).find(R"("buckets":[{"x_bucket_index":0,)"), std::string::npos);

    ProtocolObservationReplayPlorimethEventOverlay overlay;
    overlay.replay = replay_r1();
    // Without descriptor and artifact; the overlay is always written.
    expect_written(
        overlay,
        R"({"replay":{"replay_id":"r1"},"replay_revision":0,"overlay":{"session_id":null,"visible_start_us":0,"visible_end_us":0,"drawable_device_pixel_width":0,"bucket_count":0,"markers":[],"matched_event_count":0,"emitted_marker_count":0,"omitted_marker_count":0,"truncated":false,"display_pressure":[]},"diagnostics":[]})",
        R"({"diagnostics":[],"overlay":{"bucket_count":0,"display_pressure":[],"drawable_device_pixel_width":0,"emitted_marker_count":0,"markers":[],"matched_event_count":0,"omitted_marker_count":0,"session_id":null,"truncated":false,"visible_end_us":0,"visible_start_us":0},"replay":{"replay_id":"r1"},"replay_revision":0})");

    // Neither kind of plot payload is set, so the track reduces to its source, kind, status and
    // revision plus two empty lists. The revision is written even though it is empty.
    ProtocolObservationReplayPlorimethViewTrack track;
    track.source_track_id = replay_test::id("t");
    track.kind = ProtocolObservationReplayPlorimethViewTrackKind::event_markers;
    track.status = ProtocolObservationReplayPlorimethViewTrackStatus::unavailable;
    expect_written(
        track,
        R"({"source_track_id":"t","kind":"event_markers","status":"unavailable","content_revision":"","diagnostics":[],"display_pressure":[]})",
        R"({"content_revision":"","diagnostics":[],"display_pressure":[],"kind":"event_markers","source_track_id":"t","status":"unavailable"})");

    // The viewport is left at its defaults, which shows its mixed forms: pixel sizes are 0, the
    // pixel ratio and the y limits are null, and the quality reads "live".
    ProtocolObservationReplayPlorimethViewTracks tracks;
    tracks.replay = replay_r1();
    EXPECT_EQ(
        codec::write_json_text(tracks),
        R"({"replay":{"replay_id":"r1"},"replay_revision":0,"viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":0,"plot_pixel_width":0,"plot_pixel_height":0,"device_pixel_ratio":null,"display_scale":{"autoscale":false,"y_min":null,"y_max":null},"quality":"live"},"view_tracks":[],"diagnostics":[],"display_pressure":[]})");
}

TEST(ReplaySpectrumAndXy, NonFiniteFloatsAreNull) {
    ProtocolObservationReplayPlorimethSpectrum spectrum;
    spectrum.replay = replay_r1();
    spectrum.sample_artifact = sample_artifact();
    spectrum.channel_id = replay_test::id("c");
    // The numbers look related, as 500 is half of 1000, but the writer derives nothing: both
    // sample counts stay 0 although a rate, a bin width and four magnitudes are given.
    spectrum.sample_rate_hz = 1000.0;
    spectrum.window_function = "hann";
    spectrum.scaling = "linear_magnitude_single_sided";
    spectrum.bin_width_hz = 62.5;
    // Non-finite magnitudes keep their slot as null. Dropping them would move 0.25 from index 3 to
    // index 1 and assign it to the wrong frequency bin.
    spectrum.magnitudes = {1.0, kNaN, kInf, 0.25};
    spectrum.nyquist_hz = 500.0;
    // The text is cut where the optional peak keys belong. This part ends with a comma, so the
    // same two strings serve with the peaks inserted and without them.
    const std::string tail =
        R"(,"channel_id":"c","window_start_us":0,"window_end_us":0,"sample_rate_hz":1000.0,"sample_timing":{"timebase":{"samples_per_second":{"numerator":0,"denominator":0}},"projected_time_unit":"us","precision":"exact","max_endpoint_error_ns_exclusive":0},"sample_count":0,"transform_sample_count":0,"window_function":"hann","scaling":"linear_magnitude_single_sided","bin_width_hz":62.5,"magnitudes":[1.0,null,null,0.25],)";
    const std::string head =
        std::string(R"({"replay":{"replay_id":"r1"},"replay_revision":0,"sample_artifact":)") + kSampleArtifact;
    EXPECT_EQ(codec::write_json_text(spectrum), head + tail + R"("nyquist_hz":500.0,"diagnostics":[]})");
    // A peak that is set to NaN is present and written as null, while the unset peak above had no
    // key. Here, unlike in the tile buckets, absent and non-finite can be told apart.
    spectrum.peak_frequency_hz = kNaN;
    spectrum.peak_magnitude = 3.0;
    EXPECT_EQ(codec::write_json_text(spectrum),
              head + tail + R"("peak_frequency_hz":null,"peak_magnitude":3.0,"nyquist_hz":500.0,"diagnostics":[]})");

    ProtocolObservationReplayPlorimethXy xy;
    xy.replay = replay_r1();
    xy.x_channel_id = replay_test::id("x");
    xy.y_channel_id = replay_test::id("y");
    // Positional values: timestamp, x, y and the run flag. The point survives its infinite x,
    // which turns into null while the timestamp and y are kept.
    xy.points.push_back({5, kInf, 2.0, true});
    expect_written(
        xy,
        R"({"replay":{"replay_id":"r1"},"replay_revision":0,"x_channel_id":"x","y_channel_id":"y","time_range":{"start_us":0,"end_us_exclusive":0},"points":[{"timestamp_us":5,"x":null,"y":2.0,"starts_run":true}],"next_frame_offset":null})",
        R"({"next_frame_offset":null,"points":[{"starts_run":true,"timestamp_us":5,"x":null,"y":2.0}],"replay":{"replay_id":"r1"},"replay_revision":0,"time_range":{"end_us_exclusive":0,"start_us":0},"x_channel_id":"x","y_channel_id":"y"})");

    // A byte count of zero is still written, and the slashes in the path stay as they are,
    // although JSON would also allow them to be escaped.
    expect_written(ProtocolObservationRecordingTransfer{replay_r1(), "/tmp/r.rcrd", 0},
                   R"({"replay":{"replay_id":"r1"},"file_path":"/tmp/r.rcrd","byte_count":0})",
                   R"({"byte_count":0,"file_path":"/tmp/r.rcrd","replay":{"replay_id":"r1"}})");
}

TEST(ReplayRepairAnswer, EmptyListsAreLeftOutCountsAreWhole) {
    // A default repair gives the shortest form: diagnostics and counts are missing, while the
    // outcome, both health values and both flags are written.
    EXPECT_EQ(
        codec::write_json_text(ProtocolObservationReplayRepair{}),
        R"({"outcome":"no_op","before_health":"healthy","after_health":"healthy","durable_state_mutated":false,"restart_recommended":false})");
    ProtocolObservationReplayRepair repair;
    repair.outcome = ProtocolObservationReplayRepairOutcome::not_repairable_without_migration;
    // Assigning default counts makes the member present, so all five zeros are written. A block of
    // zeros is not treated as absent.
    repair.counts = ProtocolObservationReplayRepairCounts{};
    repair.diagnostics.push_back({"d", "m"});
    EXPECT_EQ(
        codec::write_json_text(repair),
        R"({"outcome":"not_repairable_without_migration","before_health":"healthy","after_health":"healthy","diagnostics":[{"code":"d","message":"m"}],"durable_state_mutated":false,"restart_recommended":false,"counts":{"records_read":0,"records_kept":0,"records_compacted":0,"records_quarantined":0,"records_reconstructed":0}})");
}

// Unlike the summary and list answers, these two keep a key for each missing value and set it to
// null, so their key sets don't shrink when nothing was found.
TEST(ReplayPictureAnswers, AbsentMembersAreNull) {
    ProtocolObservationReplayRasterPrefix prefix;
    prefix.replay = replay_r1();
    prefix.event_artifact_id = "e";
    prefix.view_id = "v";
    prefix.coverage = ProtocolRasterCursorCoverage::missing_dependency;
    expect_written(
        prefix,
        R"({"replay":{"replay_id":"r1"},"replay_revision":0,"event_artifact_id":"e","view_id":"v","cursor_us":0,"request_generation":0,"coverage":"missing_dependency","segment_id":null,"target_sequence":null,"target_source_timestamp_us":null,"target_display_timestamp_us":null,"packets":[],"last_sequence":null,"has_more":false})",
        R"({"coverage":"missing_dependency","cursor_us":0,"event_artifact_id":"e","has_more":false,"last_sequence":null,"packets":[],"replay":{"replay_id":"r1"},"replay_revision":0,"request_generation":0,"segment_id":null,"target_display_timestamp_us":null,"target_sequence":null,"target_source_timestamp_us":null,"view_id":"v"})");

    // The segment is known but the target display time is not, so a filled and a null member stand
    // side by side. The sorted form isn't compared for this answer.
    ProtocolObservationReplaySceneFrame scene;
    scene.replay = replay_r1();
    scene.event_artifact_id = "e";
    scene.view_id = "v";
    scene.cursor_us = 9;
    scene.coverage = ProtocolRasterCursorCoverage::in_segment;
    scene.segment_id = "s0";
    // Sequence 3, timestamp 8 and the base64 text are positional. The text is passed through
    // unchanged, and the frame time stays 8 next to a cursor at 9.
    scene.frame = ProtocolSceneFramePacket{3, 8, "AAE="};
    EXPECT_EQ(
        codec::write_json_text(scene),
        R"({"replay":{"replay_id":"r1"},"replay_revision":0,"event_artifact_id":"e","view_id":"v","cursor_us":9,"request_generation":0,"coverage":"in_segment","segment_id":"s0","target_display_timestamp_us":null,"frame":{"sequence":3,"timestamp_us":8,"data_base64":"AAE="}})");
}

TEST(ReplayCursorAndModelAnswers, FrameAndModel) {
    ProtocolObservationReplaySampleFrameAtCursor none;
    none.replay = replay_r1();
    none.coverage = ProtocolSampleFrameCursorCoverage::gap;
    expect_written(
        none,
        R"({"replay":{"replay_id":"r1"},"replay_revision":0,"cursor_us":0,"coverage":"gap","segment_id":null,"frame_display_time_us":null,"frame_age_us":null,"frame":null,"diagnostics":[]})",
        R"({"coverage":"gap","cursor_us":0,"diagnostics":[],"frame":null,"frame_age_us":null,"frame_display_time_us":null,"replay":{"replay_id":"r1"},"replay_revision":0,"segment_id":null})");

    // Starts from the answer without a frame, so coverage and frame are the two changes. The
    // segment id stays null even with in_segment, since the writer does not tie one to the other.
    ProtocolObservationReplaySampleFrameAtCursor at = none;
    at.coverage = ProtocolSampleFrameCursorCoverage::in_segment;
    ProtocolSampleStreamJsonFrame frame;
    frame.sequence = 1;
    // 255 is the largest value an unsigned byte can hold, and it must appear as a plain number,
    // not as a character.
    frame.service = 255;
    // One sample for each form of raw value. The explicit 64-bit integer makes -3 print without a
    // decimal point, while the double prints as 1.0. NaN and a sample with no value both become
    // null, but each keeps its entry and channel id.
    frame.samples = {{"i", {std::int64_t{-3}}}, {"f", {1.0}}, {"nan", {kNaN}}, {"gone", {}}};
    at.frame = frame;
    EXPECT_EQ(
        codec::write_json_text(at),
        R"({"replay":{"replay_id":"r1"},"replay_revision":0,"cursor_us":0,"coverage":"in_segment","segment_id":null,"frame_display_time_us":null,"frame_age_us":null,"frame":{"sequence":1,"sample_index":0,"timestamp_us":0,"service":255,"quality_flags":[],"samples":[{"channel_id":"i","raw_value":-3},{"channel_id":"f","raw_value":1.0},{"channel_id":"nan","raw_value":null},{"channel_id":"gone","raw_value":null}]},"diagnostics":[]})");

    ProtocolObservationModelResult model;
    // The length of 3 fits the four base64 characters, since 4 × 6 bits are 24 bits, or 3 bytes. A
    // real SHA-256 in hex has 64 digits, so the short "ab" shows that the writer copies the digest
    // without checking it.
    model.model = {"m", "Arm", "model/gltf-binary", 3, "ab", "AAAA"};
    expect_written(
        model,
        R"({"model":{"model_id":"m","display_name":"Arm","format":"model/gltf-binary","byte_len":3,"sha256":"ab","bytes_base64":"AAAA"},"diagnostics":[]})",
        R"({"diagnostics":[],"model":{"byte_len":3,"bytes_base64":"AAAA","display_name":"Arm","format":"model/gltf-binary","model_id":"m","sha256":"ab"}})");
}

}  // namespace
