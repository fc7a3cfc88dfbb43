/*
 * Checks that the operation kinds, their indexes and their two spellings stay in step. Walking the
 * indexes from 0 to kProtocolOperationKindCount takes each kind to its wire name and back, and
 * derives the printed name from the wire name. A table then pins chosen indexes, and the remaining
 * tests cover the JSON writers and the raw-value conversion, which gives an error for each kind.
 */
#include "protocol/common/operation_kind.h"

#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Drops each underscore and raises the letter after it, and the first letter: run_abort becomes
// RunAbort. The arithmetic holds only for a to z, which the test below checks for each wire name.
std::string camel_case(std::string_view wire) {
    std::string out;
    bool up = true;
    for (char c : wire) {
        if (c == '_') {
            up = true;
            continue;
        }
        out += up ? static_cast<char>(c - 'a' + 'A') : c;
        up = false;
    }
    return out;
}

TEST(OperationKind, NamesAreDistinctAndPrintedNamesFollowTheirWireNames) {
    // Holds views, not copies, so the wire names must outlive the loop.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < kProtocolOperationKindCount; ++i) {
        const auto kind = static_cast<ProtocolOperationKind>(i);
        const std::string_view wire = protocol_operation_kind_wire_name(kind);
        // insert reports false in second when the name is already present, which exposes two kinds
        // sharing a wire name.
        EXPECT_TRUE(seen.insert(wire).second) << wire;
        EXPECT_EQ(wire.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string_view::npos) << wire;
        EXPECT_EQ(protocol_operation_kind_printed_name(kind), camel_case(wire));
        EXPECT_EQ(protocol_operation_kind_from_wire_name(wire), kind);
    }
    // The lookup takes wire names only, with case significant: "debug" is a kind, its printed name
    // "Debug" is not.
    EXPECT_EQ(protocol_operation_kind_from_wire_name("Debug"), std::nullopt);
}

TEST(OperationKind, IndexesAndPrintedNames) {
    struct Case {
        ProtocolOperationKind kind;
        std::size_t index;
        std::string_view printed;
    };
    // Adding, removing or moving an enumerator shifts the kinds after it, so these rows fail if an
    // index changes, even where the names still agree with each other.
    const Case cases[] = {
        {ProtocolOperationKind::report_preparation, 0, "ReportPreparation"},
        {ProtocolOperationKind::debug, 6, "Debug"},
        {ProtocolOperationKind::inspect_resident_access_catalog, 12, "InspectResidentAccessCatalog"},
        {ProtocolOperationKind::observation_producer_data_frame, 48, "ObservationProducerDataFrame"},
        {ProtocolOperationKind::list_observation_replays, 55, "ListObservationReplays"},
        {ProtocolOperationKind::read_observation_replay_plorimeth_tiles, 61, "ReadObservationReplayPlorimethTiles"},
        {ProtocolOperationKind::project_observation_replay_plorimeth_xy, 66, "ProjectObservationReplayPlorimethXy"},
        {ProtocolOperationKind::read_observation_replay_sample_frame_at_cursor, 84,
         "ReadObservationReplaySampleFrameAtCursor"},
        {ProtocolOperationKind::close_session, 109, "CloseSession"},
        {ProtocolOperationKind::run_abort, 113, "RunAbort"},
        {ProtocolOperationKind::shutdown_resident_session, 115, "ShutdownResidentSession"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocol_operation_kind_index(c.kind), c.index);
        std::ostringstream shown;
        shown << c.kind;
        EXPECT_EQ(shown.str(), c.printed);
    }
}

TEST(OperationKind, WritersGiveTheWireNameAsAJsonString) {
    const auto kind = ProtocolOperationKind::observation_producer_data_frame;
    // Starts non-empty to show that the writer appends and leaves earlier text in place.
    std::string out = "x";
    ASSERT_TRUE(write_protocol_operation_kind(kind, out));
    EXPECT_EQ(out, "x\"observation_producer_data_frame\"");
    EXPECT_EQ(serialize_protocol_operation_kind_to_value(kind), codec::JsonValue("observation_producer_data_frame"));

    const std::vector<ProtocolOperationKind> one = {ProtocolOperationKind::debug};
    EXPECT_EQ(codec::write_json_text(one), R"(["debug"])");
    // Goes by way of the value tree, and must give the same text as the direct writer above.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(one)), R"(["debug"])");
    EXPECT_EQ(codec::write_json_text(std::vector<ProtocolOperationKind>{}), "[]");
}

TEST(OperationKind, RawValueConversionRefusesEveryKind) {
    for (std::size_t i = 0; i < kProtocolOperationKindCount; ++i) {
        auto raw = serialize_protocol_operation_kind_to_raw_value(static_cast<ProtocolOperationKind>(i));
        ASSERT_FALSE(raw);
        EXPECT_EQ(raw.error().to_string(), "expected value");
    }
}

}  // namespace
