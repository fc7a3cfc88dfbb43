/*
 * Checks how a posted zip archive becomes one JSON object, or one error text for the whole
 * archive. Most tests describe entries as `ZipEntry` values and pass them to `answer_of` or
 * `failure_of`, which build the zip, load it and check which of the two outcomes came back. The
 * limit tests place an archive exactly at a limit and then past it, so a change to a limit or to
 * what counts towards it shows up here. The table at the end covers damaged or inconsistent
 * entries.
 */
#include "plorimeth-replay-viewer/viewer/stream_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zip_builder.h"

namespace {

using viewer::load_posted_recording_archive;
using viewer_test::build_zip;
using viewer_test::gzip;
using viewer_test::ZipEntry;

// GoogleTest evaluates the streamed text only when the check fails, so `error()` is not called on
// an answer that holds a value. A failed load returns an empty string, which then also fails the
// caller's comparison.
std::string answer_of(const std::vector<ZipEntry>& entries) {
    auto answer = load_posted_recording_archive(build_zip(entries));
    EXPECT_TRUE(answer.has_value()) << answer.error();
    return answer.value_or("");
}

// The mirror of `answer_of`: an unexpected success returns an empty string, which no caller
// accepts as a failure text.
std::string failure_of(const std::vector<ZipEntry>& entries) {
    auto answer = load_posted_recording_archive(build_zip(entries));
    EXPECT_FALSE(answer.has_value()) << *answer;
    return answer ? std::string() : answer.error();
}

TEST(StreamArchive, KeepsEntriesBySuffixAndAnswersThemSortedByName) {
    // Suffixes are compared as text, not as whole file names, so `oldrecording.json` is kept. The
    // name `x/model.glb/` ends in a slash and is left out although it contains a kept suffix.
    const std::string answer = answer_of({
        {.name = "notes/readme.txt", .content = "skipped"},
        {.name = "x/model.glb/", .content = ""},
        {.name = "oldrecording.json", .content = "[1, 2]"},
        {.name = "a/recording.json", .content = "{\"b\": 1, \"a\": {\"z\": 0, \"y\": 1}}", .deflate = true},
        {.name = "s/frames/packed-index.json", .content = " {\"frame_count\": 2, \"chunks\": []} \n"},
        {.name = "s/chunks/packed-index.json.gz", .content = gzip("{\"v\": 2, \"c\": []}")},
        {.name = "s/frames/chunk-0.bin", .content = std::string("\x00\xff\x01", 3)},
        {.name = "s/frames/empty.bin", .content = ""},
        {.name = "s/model.glb", .content = "glTF"},
    });
    // JSON entries are parsed and written compactly with sorted keys, and the gzipped index
    // appears inflated under its `.gz` name. Other kept entries become base64: the bytes 00 FF 01
    // split into the six-bit values 0, 15, 60 and 1, which give `AP8B`.
    EXPECT_EQ(answer,
              "{\"a/recording.json\":{\"a\":{\"y\":1,\"z\":0},\"b\":1},"
              "\"oldrecording.json\":[1,2],"
              "\"s/chunks/packed-index.json.gz\":{\"c\":[],\"v\":2},"
              "\"s/frames/chunk-0.bin\":\"AP8B\","
              "\"s/frames/empty.bin\":\"\","
              "\"s/frames/packed-index.json\":{\"chunks\":[],\"frame_count\":2},"
              "\"s/model.glb\":\"Z2xURg==\"}");
}

TEST(StreamArchive, ArchiveWithoutKeptEntriesAnswersAnEmptyObject) {
    EXPECT_EQ(answer_of({{.name = "a.txt", .content = "x"}, {.name = "dir/", .content = ""}}), "{}");
    EXPECT_EQ(answer_of({}), "{}");
}

TEST(StreamArchive, EntryCountLimitCountsEveryEntry) {
    std::vector<ZipEntry> entries;
    // None of these names has a kept suffix, so the answer is `{}`, yet entry 30001 is refused:
    // the count covers skipped entries too.
    for (int i = 0; i < 30000; ++i) entries.push_back({.name = "e" + std::to_string(i), .content = ""});
    EXPECT_EQ(answer_of(entries), "{}");
    entries.push_back({.name = "last", .content = ""});
    EXPECT_EQ(failure_of(entries), "Too many archive entries");
}

TEST(StreamArchive, DeclaredSizeBudgetCountsKeptEntriesOnly) {
    // Exactly the budget, in one deflated JSON entry, next to a large skipped one.
    std::string big(viewer::kArchiveDeclaredBudget, ' ');
    big[0] = '7';
    // The budget is already full, so counting even one byte of `skipped.txt` would make this fail.
    EXPECT_EQ(answer_of({{.name = "skipped.txt", .content = std::string(4096, 'x'), .deflate = true},
                         {.name = "recording.json", .content = big, .deflate = true}}),
              "{\"recording.json\":7}");
    // One byte over: refused before the entry is read, whatever it holds.
    EXPECT_EQ(failure_of({{.name = "a.bin", .content = "x"},
                          {.name = "b.bin", .content = "", .declared_size = viewer::kArchiveDeclaredBudget}}),
              "Recording exceeds prototype memory limit");
}

TEST(StreamArchive, JsonValueBudgetBoundsTheTreesOfAllEntries) {
    // n values, in an array of zeros: a short text whose tree is far larger.
    const auto zeros = [](std::uint64_t n) {
        // Needs n of at least 1, as the first zero is always written. `zeros(3)` gives `[0,0,0]`:
        // 2n + 1 characters, and n + 1 values because the array counts too. That is why `budget -
        // 1` zeros fill the budget exactly.
        std::string text = "[0";
        for (std::uint64_t i = 1; i < n; ++i) text += ",0";
        return text + "]";
    };
    // The array and its elements: exactly the budget passes.
    const std::uint64_t budget = viewer::kArchiveJsonValueBudget;
    EXPECT_TRUE(load_posted_recording_archive(
        build_zip({{.name = "a/packed-index.json", .content = zeros(budget - 1), .deflate = true}})));
    // Split across two entries, one value over the budget: refused before the second tree is built.
    EXPECT_EQ(failure_of({{.name = "a/packed-index.json", .content = zeros(budget / 2), .deflate = true},
                          {.name = "b/packed-index.json.gz", .content = gzip(zeros(budget / 2))}}),
              "Recording exceeds prototype memory limit");
    // Brackets and commas inside strings are text, not values.
    EXPECT_EQ(answer_of({{.name = "d/descriptor.json", .content = R"({"k":"[,{:\"]"})"}}),
              R"({"d/descriptor.json":{"k":"[,{:\"]"}})");
}

TEST(StreamArchive, GzipIndexIsBoundedWhenInflated) {
    std::string index(viewer::kArchiveInflatedIndexLimit, ' ');
    index[0] = '1';
    EXPECT_EQ(answer_of({{.name = "c/packed-index.json.gz", .content = gzip(index)}}),
              "{\"c/packed-index.json.gz\":1}");
    // One more space leaves the JSON valid, so only the inflated size can cause the refusal.
    index += ' ';
    EXPECT_EQ(failure_of({{.name = "c/packed-index.json.gz", .content = gzip(index)}}),
              "Index exceeds prototype limit");
}

TEST(StreamArchive, InflatedIndexesCountAgainstTheRequestBudget) {
    // A JSON entry takes all of the budget but 8 MiB; an index that would
    // inflate to 9 MiB, though under its own limit, no longer fits.
    std::string big(viewer::kArchiveDeclaredBudget - (8u << 20), ' ');
    big[0] = '7';
    std::string index(9u << 20, ' ');
    index[0] = '1';
    // This text differs from the one for declared sizes, so the test also tells which of the two
    // checks refused the archive.
    EXPECT_EQ(failure_of({{.name = "recording.json", .content = big, .deflate = true},
                          {.name = "c/packed-index.json.gz", .content = gzip(index)}}),
              "Recording exceeds the memory limit of 192 MiB");
    // What is left after the declared sizes still takes an index of 7 MiB.
    index.resize(7u << 20);
    // Shortening the index cut only trailing spaces, so it still reads as 1.
    EXPECT_EQ(answer_of({{.name = "recording.json", .content = big, .deflate = true},
                         {.name = "c/packed-index.json.gz", .content = gzip(index)}}),
              "{\"c/packed-index.json.gz\":1,\"recording.json\":7}");
}

// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct FailureCase {
    const char* name;
    std::vector<ZipEntry> entries;
    std::string expected;  // empty: any text
};

class StreamArchiveFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(StreamArchiveFailure, FailsTheWholeRoute) {
    const FailureCase& c = GetParam();
    const std::string text = failure_of(c.entries);
    // Checked even where no text is expected, so a case that only wants some failure still fails
    // when the load succeeds or gives no reason.
    EXPECT_FALSE(text.empty());
    if (!c.expected.empty()) {
        EXPECT_EQ(text, c.expected);
    }
}

// The size cases set the declared size one above and one below the real content: 4 for `abc`, 3
// for `abcd`. A gzip header takes at least 10 bytes, so the 12 kept bytes cut the data off early.
// Both `notes.txt` cases would be skipped by suffix, yet an encryption flag or an unknown method
// still fails the whole archive.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamArchiveFailure,
    testing::Values(
        FailureCase{"duplicate_kept_name",
                    {{.name = "a.bin", .content = "1"}, {.name = "a.bin", .content = "2"}},
                    "Duplicate recording entry"},
        FailureCase{"json_syntax", {{.name = "descriptor.json", .content = "{\"a\": }"}}, ""},
        FailureCase{"json_trailing_value", {{.name = "descriptor.json", .content = "1 2"}}, ""},
        FailureCase{"not_gzip", {{.name = "packed-index.json.gz", .content = "plain"}}, ""},
        FailureCase{"truncated_gzip", {{.name = "packed-index.json.gz", .content = gzip("[1,2,3]").substr(0, 12)}}, ""},
        FailureCase{"crc_mismatch", {{.name = "a.bin", .content = "abc", .crc = 1}}, ""},
        FailureCase{"content_shorter_than_declared",
                    {{.name = "a.bin", .content = "abc", .deflate = true, .declared_size = 4}},
                    "Incorrect entry size"},
        FailureCase{"content_longer_than_declared",
                    {{.name = "a.bin", .content = "abcd", .deflate = true, .declared_size = 3}},
                    "Incorrect entry size"},
        FailureCase{"encrypted_skipped_entry", {{.name = "notes.txt", .content = "x", .flags = 1}}, ""},
        FailureCase{"unknown_method_skipped_entry", {{.name = "notes.txt", .content = "x", .method = 77}}, ""}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(StreamArchive, BodyThatIsNoArchiveFails) {
    // Calls the loader directly, since `failure_of` can only post what `build_zip` makes. The
    // second body starts with the signature of a zip entry but has no directory at its end.
    EXPECT_FALSE(load_posted_recording_archive("").has_value());
    EXPECT_FALSE(load_posted_recording_archive("PK\x03\x04 not really").has_value());
}

}  // namespace
