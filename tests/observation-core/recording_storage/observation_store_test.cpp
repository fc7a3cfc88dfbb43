/*
 * Builds small observation records by hand and checks how the store takes them in, prunes them,
 * saves them as JSON and loads them back. The three builder functions return records that pass the
 * intake check with default arguments, so a test can change one detail and provoke one refusal.
 * Refusals are mostly compared as complete debugging strings, so a change in an error's wording or
 * field order fails here. The tests that touch the disk share a fixture that owns a temporary
 * folder.
 */
#include "observation-core/recording_storage/observation_store.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace recording_storage;

namespace {

// An empty payload_session copies the record's own session into the payload, which is the
// consistent case. Any other value makes the two disagree, which the intake check refuses. The
// record id comes from the token alone, so records with equal tokens also share an id.
ProtocolObservationRecord quality(std::string session, std::string token, std::string payload_session = "") {
    ProtocolObservationRecord r;
    r.record_id = "q-" + token;
    r.session_id = session;
    r.ordering_token = token;
    r.record_kind = ProtocolObservationRecordKind::quality;
    ProtocolObservationQualityRecord q;
    q.session_id = payload_session.empty() ? session : payload_session;
    r.payload.value = q;
    return r;
}

// The session is fixed to "s", so these records share one token sequence with quality("s", ...)
// and must be given tokens that continue it.
ProtocolObservationRecord reference(std::string token, std::string uri) {
    ProtocolObservationRecord r;
    r.record_id = "ref-" + token;
    r.session_id = "s";
    r.ordering_token = token;
    r.record_kind = ProtocolObservationRecordKind::artifact_reference;
    ProtocolObservationArtifactReference ref;
    ref.artifact_id = "a";
    ref.uri = std::move(uri);
    r.payload.value = ref;
    return r;
}

// Two directions are in play: the one inside the safety declaration and the channel's own. The
// intake check looks at both and reports them under different field names, "channel_direction" and
// "direction".
ProtocolObservationRecord channel(
    ProtocolObservationSafetyDeclaration safety,
    ProtocolObservationChannelDirection direction = ProtocolObservationChannelDirection::in) {
    ProtocolObservationRecord r;
    r.record_id = "c";
    r.session_id = "s";
    r.ordering_token = "1";
    r.record_kind = ProtocolObservationRecordKind::channel_declared;
    ProtocolObservationChannelDeclaration c;
    c.session_id = "s";
    c.channel_id = "ch";
    c.safety = safety;
    c.direction = direction;
    r.payload.value = c;
    return r;
}

// Gives success a text of its own, so a failed expectation prints either "appended" or the full
// error.
std::string error_text(const StoreResult<AppendOutcome>& r) {
    return r ? std::string("appended") : store::debugging_form(r.error());
}

TEST(ObservationStore, OrderingTokensMustIncreaseWithinASession) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> records;  // session, token
        bool accepted;
    };
    // Tokens compare as text, not by length or numeric value: "ab" sorts before "b" and is refused
    // after it, while "ab" after "a" is accepted. Each session has its own sequence, so "a" in
    // session "t" may follow "b" in session "s".
    const Case cases[] = {
        {{{"s", "00000000000000000002"}, {"s", "00000000000000000002"}}, false},
        {{{"s", "b"}, {"s", "ab"}}, false},
        {{{"s", "a"}, {"s", "ab"}}, true},
        {{{"s", "b"}, {"t", "a"}}, true},
    };
    for (const auto& c : cases) {
        // A fresh store for each case keeps the tokens of one case from counting as predecessors
        // in the next.
        ObservationStore store;
        std::vector<ProtocolObservationRecord> records;
        for (const auto& [s, t] : c.records) records.push_back(quality(s, t));
        auto r = append_observation_records(store, records);
        EXPECT_EQ(r.has_value(), c.accepted) << error_text(r);
    }
    ObservationStore store;
    // An equal token counts as not increasing. Both records also have the id "q-2", yet the
    // ordering error is the one reported.
    auto r = append_observation_records(store, {quality("s", "2"), quality("s", "2")});
    EXPECT_EQ(error_text(r),
              "Observation(NonIncreasingOrderingToken { previous: OrderingToken(\"2\"), next: OrderingToken(\"2\") })");
}

TEST(ObservationStore, AFailingAppendLeavesTheStoreUnchanged) {
    ObservationStore store;
    ASSERT_TRUE(append_observation_records(store, {quality("s", "1")}));
    // The first two records are fine and only the third, "0" after "3", breaks the order. The
    // whole batch must be dropped, including the URI index entry that the reference would have
    // added.
    auto r = append_observation_records(store, {quality("s", "2"), reference("3", "u"), quality("s", "0")});
    ASSERT_FALSE(r);
    EXPECT_EQ(store.records.size(), 1u);
    EXPECT_TRUE(store.uri_index.empty());
    // Sending the same two good records again succeeds only if the failed batch left no trace of
    // tokens "2" and "3" behind.
    auto ok = append_observation_records(store, {quality("s", "2"), reference("3", "u")});
    ASSERT_TRUE(ok);
    // The count covers this call only: it is 2 although the store now holds three records.
    EXPECT_EQ(ok->appended, 2u);
    EXPECT_EQ(ok->last_ordering_token, "3");
    EXPECT_EQ(records_for_artifact_uri(store, "u").size(), 1u);
    EXPECT_TRUE(records_for_artifact_uri(store, "other").empty());
}

TEST(ObservationStore, IntakeChecks) {
    using S = ProtocolObservationOperationSafety;
    // A default-constructed declaration is the accepted baseline, as the channel(safe) case shows.
    // Each variant below changes a single field of it.
    ProtocolObservationSafetyDeclaration safe;
    auto start_writes = safe;
    start_writes.start = S::safe_write;
    auto out_channel = safe;
    out_channel.channel_direction = ProtocolObservationChannelDirection::out;
    auto mismatched = quality("s", "1");
    // The kind is changed after the record is built, so the payload is still a quality record and
    // the two no longer match.
    mismatched.record_kind = ProtocolObservationRecordKind::marker;
    struct Case {
        ProtocolObservationRecord record;
        std::string form;
    };
    const Case cases[] = {
        {channel(start_writes), "Observation(NonReadOnlySafetyDeclaration { field: \"start\", value: \"SafeWrite\" })"},
        {channel(out_channel),
         "Observation(NonReadOnlySafetyDeclaration { field: \"channel_direction\", value: \"Out\" })"},
        {channel(safe, ProtocolObservationChannelDirection::bidi),
         "Observation(NonReadOnlySafetyDeclaration { field: \"direction\", value: \"Bidi\" })"},
        {quality("s", "1", "other"),
         "Observation(RecordSessionMismatch { record_id: Identifier(\"q-1\"), record_session_id: Identifier(\"s\"), "
         "payload_session_id: Identifier(\"other\") })"},
        {mismatched,
         "Observation(RecordKindPayloadMismatch { record_id: Identifier(\"q-1\"), record_kind: Marker, payload_kind: "
         "Quality })"},
        {channel(safe), ""},
        {reference("1", "u"), ""},
    };
    for (const auto& c : cases) {
        auto r = check_observation_record(c.record);
        // An accepted record is turned into an empty string, so an empty form in the table means
        // that no error is expected.
        EXPECT_EQ(r ? std::string() : store::debugging_form(r.error()), c.form);
    }
}

TEST(ObservationStore, PruningKeepsRecordsWhoseArtifactLives) {
    ObservationStore store;
    ASSERT_TRUE(
        append_observation_records(store, {quality("s", "1"), reference("2", "artifact://sample-streams/sample-1"),
                                           reference("3", "artifact://sample-streams/sample-2")}));
    // With no artifact in the catalog both references dangle and are removed. The quality record
    // names no artifact, so pruning keeps it: one kept, two removed.
    stream_artifact::RuntimeStreamArtifactCatalog empty;
    auto none = prune_dangling_publication_records(store, empty);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->records_kept, 1u);
    EXPECT_EQ(none->records_removed, 2u);

    stream_artifact::RuntimeStreamArtifactCatalog catalog;
    for (const char* id : {"sample-1", "sample-2"}) {
        RuntimeStreamArtifactManifest m;
        m.artifact_id = id;
        m.artifact_uri = std::string("artifact://sample-streams/") + id;
        m.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
        // The catalog holds the id twice, in the order list and as the map key, and both are
        // filled to keep them in step.
        catalog.artifact_order.push_back(id);
        catalog.artifacts.emplace(id, m);
    }
    // An artifact marked as cleaned no longer keeps its records, even though it is still in the
    // catalog. That leaves the quality record and the reference to sample-1, two in all.
    catalog.artifacts.at("sample-2").publication_state.value = RuntimeStreamArtifactPublicationStateCleaned{"x"};
    auto some = prune_dangling_publication_records(store, catalog);
    ASSERT_TRUE(some);
    EXPECT_EQ(some->records_kept, 2u);
    EXPECT_EQ(store.records.size(), 3u);  // the input store is untouched
}

TEST(ObservationStore, HighestRuntimeSessionNumber) {
    std::vector<ProtocolObservationRecord> records;
    int token = 0;
    for (const char* s : {"observation-session-runtime-7", "observation-session-runtime-+12",
                          "observation-session-runtime-", "observation-session-runtime-x", "other-99"})
        records.push_back(quality(s, std::to_string(++token)));
    // Only a number after the runtime prefix counts. "+12" is read as 12 and beats 7, while the
    // empty suffix, "x" and the session with another prefix are skipped without an error.
    EXPECT_EQ(highest_runtime_session_number(records), 12u);
    EXPECT_EQ(new_publication_state(ObservationStore{}).highest_runtime_session_number, 0u);
}

class ObservationStoreFile : public ::testing::Test {
protected:
    void SetUp() override {}
    // Must stay above dir_: members are initialised in declaration order, and dir_ reads the path
    // of this folder.
    test_support::TempFolder folder_{"observation-store"};
    fs::path dir_ = folder_.path;
};

TEST_F(ObservationStoreFile, SaveLoadRoundTripAndEmptyLayout) {
    const fs::path path = dir_ / "records.json";
    ASSERT_TRUE(save_observation_store(new_empty_observation_store(), path));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Pins the exact bytes of an empty store: two-space indent, the empty array on one line and no
    // newline at the end.
    EXPECT_EQ(text, "{\n  \"schema_version\": \"runtime-observation-store-v1\",\n  \"records\": []\n}");
    auto store = rebuild_observation_store({quality("s", "1"), reference("2", "u")});
    ASSERT_TRUE(store);
    ASSERT_TRUE(save_observation_store(*store, path));
    auto loaded = load_observation_store(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->records, store->records);
    // The size computed from the loaded store must equal the byte count on disk, so it has to
    // follow the same layout as saving does.
    EXPECT_EQ(*observation_store_size(*loaded), fs::file_size(path));
}

TEST_F(ObservationStoreFile, RefusedDocuments) {
    const fs::path path = dir_ / "records.json";
    // Only the version differs from a valid empty document. The unnamed stream is destroyed at the
    // end of the statement, which flushes and closes the file before it is loaded.
    std::ofstream(path) << R"({"schema_version":"runtime-observation-store-v2","records":[]})";
    auto wrong = load_observation_store(path);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(store::debugging_form(wrong.error()),
              "Codec(\"unsupported observation store schema version: runtime-observation-store-v2\")");
    auto missing = load_observation_store(dir_ / "none.json");
    ASSERT_FALSE(missing);
    // A file that cannot be read is a persistence error, kept apart from the codec error for
    // readable but unsupported content.
    EXPECT_TRUE(std::holds_alternative<PersistenceError>(missing.error().value));
}

}  // namespace
