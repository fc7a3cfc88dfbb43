#include "observation-core/recording_exchange/export_entries.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <optional>

#include "exchange_fixture.h"
#include "observation-core/common/encoding.h"
#include "observation-core/recording_storage/recording_archive.h"

namespace {

using namespace exchange_test;
using namespace recording_exchange;

// Files of every size the writer meets: empty, a byte, smaller than a
// piece, exactly a read block and one past it, and many pieces; noise
// (deflates to more than it holds) and runs (deflates to little).
std::vector<std::pair<std::string, std::string>> entry_contents() {
    std::vector<std::pair<std::string, std::string>> out;
    std::uint32_t x = 7;
    const std::size_t sizes[] = {0, 1, 5000, 0x10000, 0x10001, 300000, 3, 140000, 0, 1 << 20, 20, 70000};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        std::string bytes;
        for (std::size_t k = 0; k < sizes[i]; ++k) {
            x = x * 1664525u + 1013904223u;
            bytes.push_back(static_cast<char>(i % 2 ? x >> 24 : k / 1000));
        }
        out.emplace_back("artifacts/sample-1/frames/chunk-" + std::to_string(i) + ".bin", std::move(bytes));
    }
    return out;
}

// Under any limits the archive holds every file, in order, deflated with its
// CRC-32 and size; the bound on whole entries sends a file whole, streamed,
// or streamed after it outgrew the bound part way through its reads.
TEST(DeflatedEntries, AnyLimitsGiveEveryFileDeflatedInOrder) {
    TempFolder dir;
    const auto contents = entry_contents();
    std::vector<ExportEntry> entries;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const fs::path file = dir.path / "files" / std::to_string(i);
        write_file(file, contents[i].second);
        entries.push_back({contents[i].first, file});
    }

    struct Case {
        const char* name;
        ExportDeflateLimits limits;
    };
    const Case cases[] = {
        {"the defaults", {}},
        {"one thread taking one entry at a time", {1, 1, 0, 0x1000}},
        {"no budget: only the entry being written may hand over", {4, 8, 0, 0x1000}},
        {"a budget smaller than a piece", {3, 2, 100, 0x8000}},
        {"more threads than entries", {32, 64, std::size_t{1} << 30, 0x40000}},
        {"every file streams", {4, 8, std::size_t{64} << 20, 0x40000, 0}},
        {"files past one read block stream", {4, 8, std::size_t{64} << 20, 0x40000, 0x10000}},
        {"whole entries in pieces of one byte", {2, 2, 0x1000, 1, 0x10000}},
    };
    std::optional<std::string> defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir.path / "out.zip";
        int err = 0;
        zip_t* za = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        DeflatedEntries deflated(entries, c.limits);
        for (std::size_t i = 0; i < entries.size(); ++i)
            ASSERT_TRUE(recording_storage::add_recording_archive_entry(za, entries[i].name, deflated.source(za, i)));
        ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
        EXPECT_FALSE(deflated.failure());
        expect_deflated_entries(out, contents);
        for (std::size_t i = 0; i < contents.size(); ++i) {
            EXPECT_EQ(deflated.copied(i).byte_count, contents[i].second.size()) << i;
            EXPECT_EQ(deflated.copied(i).sha256, sha256_hex(contents[i].second)) << i;
        }
        // Threads, budget and pieces change when bytes are made, not which.
        const std::string bytes = read_file(out);
        if (!defaults) defaults = bytes;
        if (c.limits.whole_bytes == ExportDeflateLimits{}.whole_bytes) {
            EXPECT_TRUE(bytes == *defaults);
        }
    }
}

// A writer that stops at an entry leaves the threads that deflated later
// ones waiting for room; they end when the entries go, and the archive may
// be discarded after that.
TEST(DeflatedEntries, AWriterThatStopsAtAnEntryNamesItAndHoldsNothingUp) {
    TempFolder dir;
    std::vector<ExportEntry> entries{{"artifacts/sample-1/frames/missing.bin", dir.path / "missing"}};
    for (const auto& [name, bytes] : entry_contents()) {
        entries.push_back({name, dir.path / std::to_string(entries.size())});
        write_file(entries.back().path, bytes);
    }
    const fs::path out = dir.path / "out.zip";
    int err = 0;
    zip_t* za = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    {
        DeflatedEntries deflated(entries, {4, 8, 0, 0x1000});
        for (std::size_t i = 0; i < entries.size(); ++i)
            ASSERT_TRUE(recording_storage::add_recording_archive_entry(za, entries[i].name, deflated.source(za, i)));
        EXPECT_NE(zip_close(za), 0);
        auto failure = deflated.failure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->to_string(),
                  "read failed: artifacts/sample-1/frames/missing.bin: No such file or directory");
    }
    zip_discard(za);
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
