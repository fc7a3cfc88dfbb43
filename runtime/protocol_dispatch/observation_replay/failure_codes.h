/*
 * Keeps the failure codes in one table macro and expands it three times: into the enumerators,
 * into their count and into the switch that turns an enumerator into its text. A new row therefore
 * reaches all three at once, and none of them can fall behind. Every row but the last ends in a
 * backslash, which makes the table one logical line: block comments may stand between rows, but a
 * // comment would swallow all rows after it. The table macro stays defined for files that include
 * this header, while the three helper macros are undefined right after use.
 */
#pragma once
// Every code a runtime failure answer carries.  The text of a code is what
// travels: the page and the tests compare it byte for byte, so a text never
// changes once it has shipped.  An enumerator is its code's text without a
// leading "observation_", so searching for either finds both.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace observation_replay {

// One row per code: X(enumerator, text), grouped by the read that answers it.
#define PLORIMETH_FAILURE_CODES(X)                                                                                  \
    /* Finding the recording, its artifacts and its saved data; also what the */                                    \
    /* storage and stream-core errors of any read are mapped onto. */                                               \
    X(replay_unknown, "observation_replay_unknown")                                                                 \
    X(replay_authority_unavailable, "observation_replay_authority_unavailable")                                     \
    X(replay_stream_unavailable, "observation_replay_stream_unavailable")                                           \
    X(replay_sample_artifact_unknown, "observation_replay_sample_artifact_unknown")                                 \
    X(replay_event_artifact_unknown, "observation_replay_event_artifact_unknown")                                   \
    X(replay_saved_data_missing, "observation_replay_saved_data_missing")                                           \
    X(replay_saved_data_unreadable, "observation_replay_saved_data_unreadable")                                     \
    X(replay_saved_data_corrupt, "observation_replay_saved_data_corrupt")                                           \
    X(replay_clock_overflow, "replay_clock_overflow")                                                               \
    X(recording_unpack_failed, "observation_recording_unpack_failed")                                               \
    /* The stream-artifact lookup, before its codes are mapped onto the replay's. */                                \
    X(stream_artifact_catalog_unavailable, "stream_artifact_catalog_unavailable")                                   \
    X(stream_artifact_unknown, "stream_artifact_unknown")                                                           \
    X(stream_artifact_uri_invalid, "stream_artifact_uri_invalid")                                                   \
    X(stream_artifact_substrate_mismatch, "stream_artifact_substrate_mismatch")                                     \
    X(stream_artifact_not_finalized, "stream_artifact_not_finalized")                                               \
    X(stream_artifact_unhealthy, "stream_artifact_unhealthy")                                                       \
    X(stream_artifact_file_missing, "stream_artifact_file_missing")                                                 \
    X(stream_artifact_file_unreadable, "stream_artifact_file_unreadable")                                           \
    X(stream_artifact_file_invalid, "stream_artifact_file_invalid")                                                 \
    X(stream_artifact_dump_bounds_empty, "stream_artifact_dump_bounds_empty")                                       \
    X(stream_artifact_admission_failed, "stream_artifact_admission_failed")                                         \
    /* Listing recordings. */                                                                                       \
    X(replay_list_cursor_invalid, "observation_replay_list_cursor_invalid")                                         \
    X(replay_list_limit_invalid, "observation_replay_list_limit_invalid")                                           \
    /* The window read. */                                                                                          \
    X(replay_window_bounds_empty, "observation_replay_window_bounds_empty")                                         \
    /* The plot view, its event overlay and its view tracks. */                                                     \
    X(replay_plorimeth_viewport_invalid, "observation_replay_plorimeth_viewport_invalid")                           \
    X(replay_plorimeth_channel_unknown, "observation_replay_plorimeth_channel_unknown")                             \
    X(replay_plorimeth_event_kind_unknown, "observation_replay_plorimeth_event_kind_unknown")                       \
    X(replay_plorimeth_source_unknown, "observation_replay_plorimeth_source_unknown")                               \
    X(replay_plorimeth_event_overlay_failed, "observation_replay_plorimeth_event_overlay_failed")                   \
    X(replay_plorimeth_projection_failed, "observation_replay_plorimeth_projection_failed")                         \
    /* Tiles and their sidecar. */                                                                                  \
    X(replay_plorimeth_tiles_viewport_invalid, "observation_replay_plorimeth_tiles_viewport_invalid")               \
    X(replay_plorimeth_tiles_level_unknown, "observation_replay_plorimeth_tiles_level_unknown")                     \
    X(replay_plorimeth_tiles_channel_unknown, "observation_replay_plorimeth_tiles_channel_unknown")                 \
    X(replay_plorimeth_tiles_too_large, "observation_replay_plorimeth_tiles_too_large")                             \
    X(replay_plorimeth_tiles_unavailable, "observation_replay_plorimeth_tiles_unavailable")                         \
    X(replay_plorimeth_tiles_sidecar_missing, "observation_replay_plorimeth_tiles_sidecar_missing")                 \
    X(replay_plorimeth_tiles_sidecar_corrupt, "observation_replay_plorimeth_tiles_sidecar_corrupt")                 \
    X(replay_plorimeth_tiles_sidecar_stale, "observation_replay_plorimeth_tiles_sidecar_stale")                     \
    X(replay_plorimeth_tiles_sidecar_partial, "observation_replay_plorimeth_tiles_sidecar_partial")                 \
    /* The spectrum. */                                                                                             \
    X(replay_plorimeth_spectrum_window_empty, "observation_replay_plorimeth_spectrum_window_empty")                 \
    X(replay_plorimeth_spectrum_window_out_of_range, "observation_replay_plorimeth_spectrum_window_out_of_range")   \
    X(replay_plorimeth_spectrum_channel_unknown, "observation_replay_plorimeth_spectrum_channel_unknown")           \
    X(replay_plorimeth_spectrum_channel_window_empty, "observation_replay_plorimeth_spectrum_channel_window_empty") \
    X(replay_plorimeth_spectrum_too_few_samples, "observation_replay_plorimeth_spectrum_too_few_samples")           \
    X(replay_plorimeth_spectrum_missing_samples, "observation_replay_plorimeth_spectrum_missing_samples")           \
    X(replay_plorimeth_spectrum_non_finite_sample, "observation_replay_plorimeth_spectrum_non_finite_sample")       \
    X(replay_plorimeth_spectrum_timebase_unsupported, "observation_replay_plorimeth_spectrum_timebase_unsupported") \
    X(replay_plorimeth_spectrum_projection_failed, "observation_replay_plorimeth_spectrum_projection_failed")       \
    /* The XY plot. */                                                                                              \
    X(xy_window_empty, "xy_window_empty")                                                                           \
    X(xy_channels_identical, "xy_channels_identical")                                                               \
    X(xy_offset_out_of_range, "xy_offset_out_of_range")                                                             \
    /* The raster prefix. */                                                                                        \
    X(raster_event_artifact_missing, "raster_event_artifact_missing")                                               \
    X(raster_replay_revision_changed, "raster_replay_revision_changed")                                             \
    X(raster_cursor_overflow, "raster_cursor_overflow")                                                             \
    X(raster_payload_budget_invalid, "raster_payload_budget_invalid")                                               \
    /* The scene frame. */                                                                                          \
    X(scene_artifact_missing, "scene_artifact_missing")                                                             \
    X(scene_view_missing, "scene_view_missing")                                                                     \
    /* The sample frame at the cursor. */                                                                           \
    X(sample_frame_unavailable, "sample_frame_unavailable")                                                         \
    /* The retained model. */                                                                                       \
    X(unknown_model, "unknown_model")                                                                               \
    X(model_unavailable, "model_unavailable")                                                                       \
    X(model_integrity_mismatch, "model_integrity_mismatch")                                                         \
    /* Inspecting an event stream: one code per group of its errors. */                                             \
    X(event_stream_descriptor_invalid, "event_stream_descriptor_invalid")                                           \
    X(event_stream_chunk_admission_failed, "event_stream_chunk_admission_failed")                                   \
    X(event_stream_behavior_timeline_mapping_invalid, "event_stream_behavior_timeline_mapping_invalid")             \
    X(event_stream_viewport_invalid, "event_stream_viewport_invalid")                                               \
    X(event_stream_view_channel_unknown, "event_stream_view_channel_unknown")                                       \
    X(event_stream_event_kind_filter_unknown, "event_stream_event_kind_filter_unknown")                             \
    X(event_stream_source_filter_unknown, "event_stream_source_filter_unknown")                                     \
    X(event_stream_dump_bounds_required, "event_stream_dump_bounds_required")                                       \
    X(event_stream_projection_failed, "event_stream_projection_failed")                                             \
    /* Inspecting a sample stream. */                                                                               \
    X(sample_stream_frame_admission_failed, "sample_stream_frame_admission_failed")                                 \
    X(sample_stream_descriptor_invalid, "sample_stream_descriptor_invalid")                                         \
    X(sample_stream_recording_limit_below_frame_size, "sample_stream_recording_limit_below_frame_size")             \
    X(sample_stream_dump_bounds_required, "sample_stream_dump_bounds_required")                                     \
    X(sample_stream_projection_failed, "sample_stream_projection_failed")                                           \
    /* The resident session and its command results and events. */                                                  \
    X(resident_session_required, "resident_session_required")                                                       \
    X(command_result_not_found, "command_result_not_found")                                                         \
    X(event_query_limit_invalid, "event_query_limit_invalid")                                                       \
    /* Panels. */                                                                                                   \
    X(invalid_panel_surface, "invalid_panel_surface")

// Enumerators are numbered from 0 in row order: replay_unknown is 0, replay_list_cursor_invalid is
// 21 after the 21 rows above it, and invalid_panel_surface is 78. A row put in or taken out shifts
// the number of every row below it, so a number must not be stored or sent in place of the text.
// One byte holds 256 values; a row that needed the value 256 would be rejected by the compiler,
// not wrapped round to 0.
enum class FailureCode : std::uint8_t {
// Takes the first column and drops the text. The comma belongs to the macro because the table has
// no separators between its rows; the one left after the last row is allowed in an enumerator
// list. The replay_unknown row becomes "replay_unknown," and nothing else.
#define PLORIMETH_FAILURE_CODE_ENUMERATOR(name, text) name,
    // The table is handed the helper's name and calls it once for each row, so the helper must be
    // defined before this line and may be dropped straight after it. Two rows with the same
    // enumerator fail to compile here as a redefinition. Two rows with the same text do compile,
    // and their failures could then not be told apart by whoever reads the answer, so a new text
    // has to be compared with the existing ones by hand.
    PLORIMETH_FAILURE_CODES(PLORIMETH_FAILURE_CODE_ENUMERATOR)
#undef PLORIMETH_FAILURE_CODE_ENUMERATOR
};

// Each row turns into "+1", so the initializer reads 0 +1 +1 and so on, which is 79 for the 79
// rows of the table. The leading 0 gives the sum a start, and the semicolon stands on its own line
// because the table ends without one. As the enumerators have no gaps, casting each number from 0
// up to but not including this count to FailureCode visits every code once; the count itself is
// not a code.
inline constexpr std::size_t kFailureCodeCount = 0
#define PLORIMETH_FAILURE_CODE_ONE(name, text) +1
    PLORIMETH_FAILURE_CODES(PLORIMETH_FAILURE_CODE_ONE)
#undef PLORIMETH_FAILURE_CODE_ONE
    ;

// The code as it is written into a failure answer.
constexpr std::string_view failure_code_text(FailureCode code) {
    // There is no default label, since the cases come from the same table as the enumerators and
    // so cover each of them. Being constexpr, the lookup can also run at compile time, for
    // instance in a static_assert over the codes.
    switch (code) {
// Each case returns the row's string literal as a view. Literals live as long as the program, so
// the view may be kept without copying and no caller has to free it. The view's length leaves out
// the literal's closing zero. For FailureCode::recording_unpack_failed the result is
// "observation_recording_unpack_failed", with the prefix that the enumerator lacks.
#define PLORIMETH_FAILURE_CODE_CASE(name, text) \
    case FailureCode::name: return text;
        // Expands to one case per row, in table order. The order has no effect on the result,
        // because each case returns at once and none falls through into the next.
        PLORIMETH_FAILURE_CODES(PLORIMETH_FAILURE_CODE_CASE)
#undef PLORIMETH_FAILURE_CODE_CASE
    }
    // Reached only by a value that is no enumerator, such as static_cast<FailureCode>(200), which
    // the one-byte type can hold. The result is then an empty view whose data pointer is null, so
    // a caller that passes data() to a C string function must rule this case out first. Without
    // this line such a value would run off the end of the function, which is undefined behavior.
    return {};
}

}  // namespace observation_replay
