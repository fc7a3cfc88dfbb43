/*
 * Checks the entry points that read whole stored documents: loose JSON values, the artifact
 * catalog, recording packages, import journals and observation store snapshots. Tables pin the
 * exact refusals, and longer tests build a document from shared fixture fragments, read it,
 * inspect a few members and write it back. The first two tests cover what applies before a
 * record's own rules: white space, trailing content, error positions and the nesting limit.
 * Reading checks form and types, but not whether the lists inside a document agree with one
 * another.
 */
#include "protocol/stored/stored_document.h"

#include <gtest/gtest.h>

#include "tests/protocol/stored/stored_fixtures.h"
#include "tests/support/codec_cases.h"

namespace {

// Uses the full error text with line and column, unlike the checks that compare the message alone.
std::string outcome(const codec::Result<codec::JsonValue>& r) { return r ? std::string("ok") : r.error().to_string(); }

// After the value only space, tab, carriage return and line feed may follow. Form feed and
// vertical tab count as content, although C's isspace accepts both.
TEST(StoredDocument, WhiteSpaceAndTrailingContent) {
    struct {
        const char* name;
        // A string with its own length, so the text can hold a nul byte: the nul case passes the
        // length 2, without which the text would end after the digit. The byte-order mark is split
        // from the digit because a hex escape takes in the hex digits that follow, and "\xBF1"
        // would be read as one escape that is too large.
        std::string text;
        const char* expected;
    } cases[] = {
        {"four white-space bytes", "1 \t\r\n", "ok"},
        {"form feed", "1\f", "trailing characters at line 1 column 2"},
        {"vertical tab", "1\v", "trailing characters at line 1 column 2"},
        {"nul byte", std::string("1\0", 2), "trailing characters at line 1 column 2"},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "1",
         "expected value at line 1 column 1"},
        {"two values", "{} {}", "trailing characters at line 1 column 4"},
        {"empty", "", "EOF while parsing a value at line 1 column 0"},
        {"only line feeds", "\n\n", "EOF while parsing a value at line 3 column 0"},
        {"bare literal", "null", "ok"},
        {"gzip bytes", "\x1f\x8b\x08", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(stored::read_json_value_document_from_slice(c.text)), c.expected) << c.name;
}

TEST(StoredDocument, NestingLimitIs127Levels) {
    // Gives balanced brackets, so that depth is the sole reason for a refusal.
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_EQ(outcome(stored::read_json_value_document_from_slice(nested(127))), "ok");
    // One level more than the accepted 127.
    auto deep = stored::read_json_value_document_from_slice(nested(128));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().message, "recursion limit exceeded");
    // Skipped values count too, and a crafted document cannot exhaust the stack.
    std::string hostile = R"({"undeclared":)" + std::string(100000, '[');
    // The 100000 open brackets are never closed, yet the error is about depth and not the end of
    // the text: the reader gives up on the way in, long before the text runs out.
    auto chunk = stored::read_event_stream_packed_chunk_index_document(hostile);
    ASSERT_FALSE(chunk);
    EXPECT_EQ(chunk.error().message, "recursion limit exceeded");
    // The 127 arrays would pass alone, but the enclosing object adds a level and makes 128. The
    // limit counts from the root of the document, not from the start of the skipped value.
    std::string skipped = R"({"undeclared":)" + nested(127) + "}";
    auto skip = stored::read_event_stream_packed_chunk_index_document(skipped);
    ASSERT_FALSE(skip);
    EXPECT_EQ(skip.error().message, "recursion limit exceeded");
}

TEST(CatalogFile, Table) {
    using C = RuntimeStreamArtifactPersistentCatalogFile;
    // Absent members are reported in declared order, so the version comes first and then the next
    // capture sequence. The version is an unsigned 16-bit number, which makes 65536 the first
    // value refused. The last row lists "a" twice in the artifact order with no artifacts at all
    // and is still read, so users of the catalog must not assume that an id is unique or resolves
    // to a manifest.
    test_support::run_cases<C>({
        {"empty object", "{}", "missing field `schema_version`"},
        {"only version", R"({"schema_version":1})", "missing field `next_capture_sequence`"},
        {"empty catalog",
         R"({"schema_version":2,"next_capture_sequence":0,"next_artifact_sequence":0,"captures":[],"artifact_order":[],"artifacts":[]})",
         "ok"},
        {"version 65536", R"({"schema_version":65536})", "invalid value: integer `65536`, expected u16"},
        {"null version", R"({"schema_version":null})", "invalid type: null, expected u16"},
        {"artifact as string", R"({"artifacts":["a"]})",
         "invalid type: string \"a\", expected struct RuntimeStreamArtifactManifest"},
        {"array form", R"([1,0,0,[],[],[]])", "ok"},
        {"array without last", R"([1,0,0,[],[]])",
         "invalid length 5, expected struct RuntimeStreamArtifactPersistentCatalogFile with 6 elements"},
        {"array with seventh", R"([1,0,0,[],[],[],[]])", "trailing characters"},
        {"undeclared nested",
         R"({"x":{"y":[{}]},"schema_version":1,"next_capture_sequence":0,"next_artifact_sequence":0,"captures":[],"artifact_order":["a","a"],"artifacts":[]})",
         "ok"},
    });
}

// The catalog as the library writes it: the pretty form, two-space indents,
// empty lists inline, absent optional manifest members as null.
constexpr const char* kCatalogPretty = R"({
  "schema_version": 1,
  "next_capture_sequence": 2,
  "next_artifact_sequence": 2,
  "captures": [
    {
      "capture_id": "capture-1",
      "sequence": 1,
      "workflow_run_id": null,
      "label": null,
      "prepared_artifact_count": 1,
      "finalized_artifact_count": 1,
      "rejected_artifact_count": 0,
      "aborted_artifact_count": 0,
      "finalized_payload_bytes": 12,
      "pressure_rejection_count": 0
    }
  ],
  "artifact_order": [
    "artifact-1"
  ],
  "artifacts": [
    {
      "retained_model": null,
      "artifact_id": "artifact-1",
      "capture_id": "capture-1",
      "artifact_uri": null,
      "artifact_kind": "SampleStream",
      "format_id": "runtime.sample_stream",
      "format_version": 2,
      "descriptor_ref": {
        "descriptor_summary": "s",
        "descriptor_byte_len": null,
        "descriptor_uri": null
      },
      "payload_summary": {
        "unit_vocabulary": "frames",
        "unit_count": 3,
        "byte_count": 12,
        "first_timestamp": null,
        "last_timestamp": null,
        "derived_json_sidecar_stored": false
      },
      "display_time_origin_us": null,
      "publication_state": "Finalized",
      "retention_class": "Pinned",
      "integrity_status": "NotChecked",
      "diagnostics": [],
      "correlation_refs": []
    }
  ]
})";

TEST(CatalogFile, PrettyGoldenRoundTrip) {
    // The same catalog on one line, built from the shared capture and manifest fixtures. The
    // golden text above must change together with those fixtures.
    const std::string compact =
        std::string(R"({"schema_version":1,"next_capture_sequence":2,"next_artifact_sequence":2,"captures":[)") +
        stored_test::kCapture + R"(],"artifact_order":["artifact-1"],"artifacts":[)" + stored_test::kManifest + "]}";
    auto catalog = stored::read_stream_artifact_catalog_document(compact);
    ASSERT_TRUE(catalog) << catalog.error().to_string();
    // Compared as a whole, so member order, indentation and the explicit nulls are all part of the
    // stored format.
    EXPECT_EQ(codec::write_json_pretty(*catalog), kCatalogPretty);
    auto back = stored::read_stream_artifact_catalog_document(kCatalogPretty);
    ASSERT_TRUE(back) << back.error().to_string();
    // The nulls written for absent members must read back as absent; otherwise the two catalogs
    // would differ.
    EXPECT_EQ(*back, *catalog);
}

TEST(RecordingPackage, Table) {
    // A std::string, so that the raw literals below can be joined to it with +; two character
    // pointers cannot be added.
    const std::string capture = stored_test::kCapture;
    // Format and version are read but not compared with known values, so a caller that supports
    // only some must check them. The version is an unsigned 32-bit number here, wider than the
    // catalog's. The key "files_x" is skipped and does not stand in for "files"; with both lists
    // absent, publications is named, as it is declared first.
    test_support::run_cases<Package>({
        {"any format and version",
         (R"({"format":"other","version":7,"capture":)" + capture + R"(,"artifacts":[],"publications":[],"files":[]})")
             .c_str(),
         "ok"},
        {"empty object", "{}", "missing field `format`"},
        {"lacks publications and files",
         (R"({"files_x":{"a":1},"format":"f","version":1,"capture":)" + capture + R"(,"artifacts":[]})").c_str(),
         "missing field `publications`"},
        {"version max",
         (R"({"version":4294967295,"format":"f","capture":)" + capture +
          R"(,"artifacts":[],"publications":[],"files":[]})")
             .c_str(),
         "ok"},
        {"version too large", R"({"version":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {"array form", (R"(["workflow.recording",1,)" + capture + ",[],[],[]]").c_str(), "ok"},
        {"array without last", (R"(["workflow.recording",1,)" + capture + ",[],[]]").c_str(),
         "invalid length 5, expected struct Package with 6 elements"},
        {"array with seventh", (R"(["workflow.recording",1,)" + capture + ",[],[],[],1]").c_str(),
         "trailing characters"},
    });
    // 18446744073709551615 is 2^64 - 1, the largest size. One more no longer fits an integer and
    // is taken as a floating-point number, so it fails by type, while -1 stays an integer and
    // fails by value. A repeated path is refused even when both values are equal.
    test_support::run_cases<PackageFile>({
        {"largest size", R"({"path":"a","size":18446744073709551615,"sha256":""})", "ok"},
        {"negative", R"({"size":-1})", "invalid value: integer `-1`, expected u64"},
        {"fraction", R"({"size":1.5})", "invalid type: floating point `1.5`, expected u64"},
        {"beyond u64", R"({"size":18446744073709551616})",
         "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        {"path twice", R"({"path":"a","path":"a"})", "duplicate field `path`"},
    });
    // Numbers are not converted to booleans, so 1 does not count as true.
    test_support::run_cases<PackageArtifact>({
        {"shallow as number", R"({"shallow_valid":1})", "invalid type: integer `1`, expected a boolean"},
    });
    // The artifact list may be empty but not null, and the capture id is read as plain text that
    // may be empty.
    test_support::run_cases<ImportJournal>({
        {"artifacts null", R"({"capture_id":"","artifacts":null})", "invalid type: null, expected a sequence"},
        {"empty capture id", R"({"capture_id":"","artifacts":[],"had_records":false})", "ok"},
    });
}

TEST(RecordingPackage, ReadsManifestsAndWritesBack) {
    // The line break inside the last raw literal becomes part of the document, where it is plain
    // white space between two members.
    const std::string doc = std::string(R"({"format":"workflow.recording","version":1,"capture":)") +
                            stored_test::kCapture + R"(,"artifacts":[{"manifest":)" + stored_test::kManifest +
                            R"(,"shallow_valid":true}],"publications":[)" + stored_test::kPublication + "]," +
                            R"(
"files":[{"path":"artifacts/a/descriptor.json","size":5,"sha256":"ab"}]})";
    auto package = stored::read_recording_package_document(doc);
    ASSERT_TRUE(package) << package.error().to_string();
    // The kind and the record kind are compared as enumerators, which shows that the nested
    // manifest and publication were read into their types.
    EXPECT_EQ(package->artifacts.at(0).manifest.artifact_kind, RuntimeStreamArtifactKind::SampleStream);
    EXPECT_EQ(package->publications.at(0).record_kind, ProtocolObservationRecordKind::lifecycle);
    test_support::expect_round_trip(*package);
    // Each publication is read as an observation record, not kept as loose JSON.
    const std::string bad_publication = std::string(R"({"format":"f","version":1,"capture":)") + stored_test::kCapture +
                                        R"(,"artifacts":[],"publications":[{"record_id":"r"}],"files":[]})";
    // The record holds just its record id, so the next required member, the session id, is named.
    // One bad publication refuses the whole package.
    auto refused = stored::read_recording_package_document(bad_publication);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "missing field `session_id`");
    const std::string journal =
        std::string(R"({"capture_id":"capture-1","artifacts":[)") + stored_test::kManifest + R"(],"had_records":true})";
    auto j = stored::read_import_journal_document(journal);
    ASSERT_TRUE(j) << j.error().to_string();
    // The expected text is the journal up to and including its first bracket, then the manifest as
    // the writer gives it, then the tail. Only the frame is compared with the input, so the
    // fixture may spell its manifest differently from the writer.
    EXPECT_EQ(codec::write_json_text(*j), journal.substr(0, journal.find("[") + 1) +
                                              codec::write_json_text(j->artifacts[0]) + R"(],"had_records":true})");
}

TEST(ObservationStoreSnapshot, Table) {
    using S = RuntimeObservationStoreSnapshot;
    // Puts an undeclared nested value before the declared keys and the same publication in the
    // list twice.
    const std::string one =
        std::string(R"({"comment":{"a":[1]},"schema_version":"runtime-observation-store-v2","records":[)") +
        stored_test::kPublication + "," + stored_test::kPublication + "]}";
    // The schema version is read as text and not compared with known versions, so a caller has to
    // decide which it supports. A repeated list is refused even when both are empty. Both members
    // are required: one element fails at index 1, and a third is trailing content.
    test_support::run_cases<S>({
        {"empty store", R"({"schema_version": "runtime-observation-store-v1", "records": []})", "ok"},
        {"extra keys, other version", one.c_str(), "ok"},
        {"neither key", "{}", "missing field `schema_version`"},
        {"records missing", R"({"schema_version":""})", "missing field `records`"},
        {"records null", R"({"records":null})", "invalid type: null, expected a sequence"},
        {"records twice", R"({"records":[],"records":[]})", "duplicate field `records`"},
        {"array form", R"(["runtime-observation-store-v1",[]])", "ok"},
        {"array of one", R"(["runtime-observation-store-v1"])",
         "invalid length 1, expected struct RuntimeObservationStoreSnapshot with 2 elements"},
        {"array of three", R"(["v",[],1])", "trailing characters"},
    });
    auto store = stored::read_observation_store_document(one);
    ASSERT_TRUE(store) << store.error().to_string();
    EXPECT_EQ(store->records.size(), 2u);  // duplicates kept, order kept
    auto trailing = stored::read_observation_store_document(R"({"schema_version":"v","records":[]} x)");
    ASSERT_FALSE(trailing);
    // The object closes at column 35 and a space follows, so the stray letter stands at column 37.
    // The records read before it are not returned.
    EXPECT_EQ(trailing.error().to_string(), "trailing characters at line 1 column 37");
    test_support::expect_round_trip(*store);
}

}  // namespace
