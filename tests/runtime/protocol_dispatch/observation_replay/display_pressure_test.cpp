/*
 * Checks that collecting display pressure codes adds to a list that may already hold some, skips
 * codes it does not recognise, and takes a repeated code once, at its first place.
 */
#include "runtime/protocol_dispatch/observation_replay/display_pressure.h"

#include <gtest/gtest.h>

namespace {

using namespace observation_replay;

TEST(DisplayPressure, EachRecognisedCodeOnceInDiagnosticOrder) {
    std::vector<std::string> pressure{"event_overlay_bucket_count_capped"};
    collect_display_pressure_codes(pressure, {{"event_stream_rolling_window_overwriting", "a"},
                                              {"unrelated", "b"},
                                              {"transport_loss", "c"},
                                              {"event_stream_rolling_window_overwriting", "d"}});
    // The code put in beforehand stays in front.
    EXPECT_EQ(pressure, (std::vector<std::string>{"event_overlay_bucket_count_capped",
                                                  "event_stream_rolling_window_overwriting", "transport_loss"}));
}

}  // namespace
