#include "protocol/event_stream/event_stream_chunk.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

using test_support::run_cases;

namespace {

constexpr const char* kMetadata =
    R"({"chunk_kind":"event_batch","chunk_kind_code":2,"sequence":0,"record_count":1,"body_len":4,)"
    R"("base_timestamp":18446744073709551615,"first_timestamp_delta":0,"last_timestamp_delta":0,)"
    R"("chunk_flags":0,"integrity":{"status":"provided","checksum":null}})";

TEST(ChunkIntegrity, ChecksumNeedsItsSlotInArrays) {
    run_cases<ProtocolEventStreamChunkIntegrity>({
        {"status only", R"({"status":"provided"})", "ok"},
        {"array one", R"(["provided"])",
         "invalid length 1, expected struct ProtocolEventStreamChunkIntegrity with 2 elements"},
        {"array with null", R"(["provided",null])", "ok"},
        {"three", R"(["provided",null,1])", "trailing characters"},
        {"checksum text", R"({"status":"provided","checksum":"1"})", "invalid type: string \"1\", expected u64"},
        {"unknown status", R"({"status":"ok"})",
         "unknown variant `ok`, expected one of `not_present`, `provided`, `verified`, `invalid`"},
    });
    auto i = test_support::read_ok<ProtocolEventStreamChunkIntegrity>(R"({"status":"provided"})");
    EXPECT_EQ(codec::write_json_text(i), R"({"status":"provided","checksum":null})");
}

TEST(ChunkMetadata, AllKeysRequired) {
    std::string no_integrity = kMetadata;
    no_integrity = no_integrity.substr(0, no_integrity.find(R"(,"integrity")")) + "}";
    run_cases<ProtocolEventStreamChunkMetadata>({
        {"kind and code disagree: read anyway", kMetadata, "ok"},
        {"integrity missing", no_integrity.c_str(), "missing field `integrity`"},
        {"nine elements", R"(["event_batch",16,0,0,0,0,0,0,0])",
         "invalid length 9, expected struct ProtocolEventStreamChunkMetadata with 10 elements"},
        {"code 256", R"({"chunk_kind_code":256})", "invalid value: integer `256`, expected u8"},
        {"negative timestamp", R"({"base_timestamp":-1})", "invalid value: integer `-1`, expected u64"},
    });
    auto m = test_support::read_ok<ProtocolEventStreamChunkMetadata>(kMetadata);
    EXPECT_EQ(codec::write_json_text(m), kMetadata);
    EXPECT_EQ(test_support::read_ok<ProtocolEventStreamChunkMetadata>(
                  R"(["event_batch",2,0,1,4,18446744073709551615,0,0,0,["provided",null]])"),
              m);
    EXPECT_EQ(codec::write_json_text(std::vector<ProtocolEventStreamChunkMetadata>{}), "[]");
}

TEST(Chunk, BodyTextNotCheckedHere) {
    const std::string odd = std::string(R"({"metadata":)") + kMetadata + R"(,"body_hex":"abc"})";
    EXPECT_EQ(test_support::message<ProtocolEventStreamChunk>(odd), "ok");
    EXPECT_EQ(test_support::message<ProtocolEventStreamChunk>(R"({"body_hex":""})"), "missing field `metadata`");
    EXPECT_EQ(test_support::message<ProtocolEventStreamChunk>("[]"),
              "invalid length 0, expected struct ProtocolEventStreamChunk with 2 elements");
    EXPECT_EQ(test_support::message<ProtocolEventStreamChunk>("1"),
              "invalid type: integer `1`, expected struct ProtocolEventStreamChunk");
}

}  // namespace
