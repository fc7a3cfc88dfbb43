/*
 * Checks how the contents of a package take on new identities when they are imported. The first
 * three tests pass a catalog and a two-artifact package to allocate_import_identities, which
 * advances the catalog's sequences and returns the old-to-new mapping; the manifest and
 * publication rewrites then work from that mapping, so allocation has to come first. The tile
 * manifest test stands apart: it takes a manifest that already has its final id and rewrites a
 * file in a temporary folder.
 */
#include "observation-core/recording_exchange/identity_rewrite.h"

#include <gtest/gtest.h>

#include "exchange_fixture.h"
#include "observation-core/recording_exchange/package_format.h"

namespace {

using namespace exchange_test;
using namespace recording_exchange;

// The event is pushed before the sample, and numbers are handed out in this order. The ids
// expected below depend on it: in an empty catalog the event becomes 1 and the sample 2.
Package two_artifact_package() {
    Package p;
    p.capture.capture_id = "capture-3";
    p.artifacts.push_back({event_manifest("event-5", "capture-3"), true});
    p.artifacts.push_back({sample_manifest("sample-6", "capture-3"), true});
    return p;
}

TEST(IdentityRewrite, NewIdentitiesComeFromTheCatalogSequences) {
    stream_artifact::RuntimeStreamArtifactCatalog catalog;
    // A sequence holds the last number used, so 6 makes the new capture 7. Both artifact kinds
    // draw on one counter: 41 gives event 42 and then sample 43, not 42 for each.
    catalog.next_capture_sequence = 6;
    catalog.next_artifact_sequence = 41;
    const Package p = two_artifact_package();
    const auto ids = allocate_import_identities(catalog, p);
    EXPECT_EQ(ids.capture_id, "capture-000000000007");
    EXPECT_EQ(ids.id_map.at("event-5"), "event-000000000042");
    EXPECT_EQ(ids.id_map.at("sample-6"), "sample-000000000043");
    EXPECT_EQ(ids.replacement_map.at("artifact://sample-streams/sample-6"),
              "artifact://sample-streams/sample-000000000043");
    EXPECT_EQ(catalog.next_capture_sequence, 7u);
    EXPECT_EQ(catalog.next_artifact_sequence, 43u);
    ASSERT_EQ(catalog.captures.size(), 1u);
    EXPECT_EQ(catalog.captures[0].capture_id, "capture-000000000007");
}

TEST(IdentityRewrite, CorrelationsFollowOnlyPackageArtifacts) {
    stream_artifact::RuntimeStreamArtifactCatalog catalog;
    Package p = two_artifact_package();
    auto& refs = p.artifacts[0].manifest.correlation_refs;
    // The three references cover an artifact inside the package, one outside it, and the package's
    // own capture. The first alone has an entry among the artifacts to follow.
    refs.push_back({{}, {}, "sample-6", std::string("artifact://sample-streams/sample-6")});
    refs.push_back({{}, {}, "sample-99", std::string("artifact://sample-streams/sample-99")});
    refs.push_back({{}, {}, "capture-3", std::nullopt});
    const auto ids = allocate_import_identities(catalog, p);
    const auto m = rewrite_artifact_manifest(ids, p.artifacts[0].manifest);
    EXPECT_EQ(m.artifact_id, "event-000000000001");
    EXPECT_EQ(m.capture_id, "capture-000000000001");
    EXPECT_EQ(m.retention_class, RuntimeStreamArtifactRetentionClass::Pinned);
    EXPECT_EQ(m.descriptor_ref.descriptor_uri, "artifact://event-streams/event-000000000001/descriptor.json");
    EXPECT_EQ(m.correlation_refs[0].target_id, "sample-000000000002");
    EXPECT_EQ(m.correlation_refs[0].target_uri, "artifact://sample-streams/sample-000000000002");
    EXPECT_EQ(m.correlation_refs[1].target_id, "sample-99");
    EXPECT_EQ(m.correlation_refs[1].target_uri, "artifact://sample-streams/sample-99");
    // The capture itself became capture-000000000001, yet a correlation that names it keeps the
    // old id, because correlations are followed for artifacts and not for captures.
    EXPECT_EQ(m.correlation_refs[2].target_id, "capture-3");
    EXPECT_EQ(m.payload_summary, p.artifacts[0].manifest.payload_summary);
}

TEST(IdentityRewrite, PublicationSessionsAndTokens) {
    stream_artifact::RuntimeStreamArtifactCatalog catalog;
    Package p = two_artifact_package();
    // Sessions are numbered by first appearance, so A, B, A must give 0, 1, 0. The third record
    // shows that a session seen before gets its earlier number back.
    for (const char* session : {"A", "B", "A"})
        p.publications.push_back(
            artifact_reference_record("x", session, "zz", "sample-6", "artifact://sample-streams/sample-6"));
    auto ids = allocate_import_identities(catalog, p);
    const auto records = rewrite_publication_records(ids, p.publications);
    ASSERT_EQ(records.size(), 3u);
    const char* sessions[] = {"-session-0", "-session-1", "-session-0"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].record_id, "import-capture-000000000001-00000000000" + std::to_string(i));
        EXPECT_EQ(records[i].session_id, std::string("import-capture-000000000001") + sessions[i]);
        // The token is padded to 20 digits, so comparing tokens as text gives the same order as
        // comparing them as numbers.
        EXPECT_EQ(records[i].ordering_token, std::string(19, '0') + std::to_string(i));
        const auto& ref = std::get<ProtocolObservationArtifactReference>(records[i].payload.value);
        EXPECT_EQ(ref.artifact_id, "sample-000000000002");
        EXPECT_EQ(ref.uri, "artifact://sample-streams/sample-000000000002");
    }
}

TEST(IdentityRewrite, TileManifestIsWrittenBackCompactAndSorted) {
    TempFolder dir;
    auto m = sample_manifest("sample-000000000009", "capture-000000000001");
    struct Case {
        const char* text;
        std::string expected;
    };
    // These four members are expected in key order and fall between "a" and "z" in the first case,
    // which shows that they are sorted in with the members already there and not appended.
    const std::string four =
        R"("descriptor_revision":"summary:10","sample_artifact_content_revision":"sample-stream:2:3:12:None:None:NotChecked",)"
        R"("sample_artifact_id":"sample-000000000009","sample_artifact_uri":"artifact://sample-streams/sample-000000000009")";
    const Case cases[] = {
        {"{ \"z\" : [1, {\"b\":1, \"a\":2}],\n  \"sample_artifact_id\": \"old\", \"a\": true }",
         R"({"a":true,)" + four + R"(,"z":[1,{"a":2,"b":1}]})"},
        {"null", "{" + four + "}"},
    };
    for (const auto& c : cases) {
        const auto file = dir.path / "manifest.json";
        write_file(file, c.text);
        ASSERT_TRUE(rewrite_tile_manifest(file, m));
        EXPECT_EQ(read_file(file), c.expected);
    }
    // Valid JSON of another type is refused, unlike null, which counts as an empty object.
    write_file(dir.path / "manifest.json", "\"text\"");
    auto r = rewrite_tile_manifest(dir.path / "manifest.json", m);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "tile manifest is not a JSON object");
    // Blanks alone are not valid JSON either, so getting the size error shows that the length is
    // checked before parsing.
    write_file(dir.path / "manifest.json", std::string(kPackageDocumentLimit + 1, ' '));
    r = rewrite_tile_manifest(dir.path / "manifest.json", m);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "recording metadata is too large");
}

}  // namespace
