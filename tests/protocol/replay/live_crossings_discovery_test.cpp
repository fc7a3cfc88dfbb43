// A live sample crossing keeps all seven keys when a value is not finite,
// and a discovery refresh writes its counts even when they are all zero.
#include "protocol/replay/live_crossings_discovery.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Writes two answer records and compares their compact text in full, so a missing key, a changed
// order or a wrong number shows up. The crossing test alters one record between two comparisons,
// and the refresh test starts from default counts and then fills them in.
TEST(LiveSampleCrossing, NonFiniteValuesAreNullAndNoKeyIsDropped) {
    // JSON has no NaN or infinity, so such a double can only be written as null.
    ProtocolObservationSampleCrossing c{1500, 1000, 2000, 7, 8, std::nan(""), 2.5};
    expect_compact(c, R"({"t_us":1500,"previous_sample_time_us":1000,"sample_time_us":2000,)"
                      R"("previous_sample_sequence":7,"sample_sequence":8,"previous_value":null,"value":2.5})");
    // The non-finite value now moves to the other member, so both doubles are seen once as a
    // number and once as null.
    c.previous_value = -0.5;
    c.value = std::numeric_limits<double>::infinity();
    // The largest 64-bit unsigned value. Passed through a double, it would round to
    // 18446744073709551616.
    c.sample_sequence = 18446744073709551615u;
    expect_compact(c, R"({"t_us":1500,"previous_sample_time_us":1000,"sample_time_us":2000,)"
                      R"("previous_sample_sequence":7,"sample_sequence":18446744073709551615,)"
                      R"("previous_value":-0.5,"value":null})");
}

TEST(ConnectionDiscoveryRefreshAnswer, WritesScopeStateAndEveryCount) {
    // Only the project and the state are set, so the four zeros come from the record's defaults,
    // and the unset selector is written as null, not left out.
    ProtocolConnectionDiscoveryRefresh r;
    r.scope.project_id = Identifier("proj");
    r.state = ProtocolConnectionDiscoveryRefreshState::complete;
    expect_compact(r, R"({"scope":{"project_id":"proj","selector":null},"state":"complete","source_count":0,)"
                      R"("pending_source_count":0,"endpoint_count":0,"failed_source_count":0})");
    r.scope.selector = Identifier("usb");
    r.state = ProtocolConnectionDiscoveryRefreshState::blocked;
    // Four different counts make a swap between two of them visible, which the zeros above can't
    // do.
    r.source_count = 4;
    r.pending_source_count = 3;
    r.endpoint_count = 2;
    r.failed_source_count = 1;
    expect_compact(r, R"({"scope":{"project_id":"proj","selector":"usb"},"state":"blocked","source_count":4,)"
                      R"("pending_source_count":3,"endpoint_count":2,"failed_source_count":1})");
}

}  // namespace
