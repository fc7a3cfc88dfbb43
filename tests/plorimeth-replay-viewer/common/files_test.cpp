// Whole-file reads: a large file is read in parts by several threads, and
// gives the same bytes as a small one read in blocks.
#include "plorimeth-replay-viewer/common/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <thread>

#include "tests/support/files.h"

namespace {

// Bytes that differ at every offset of a part's edge.
std::string counted_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 3;
    for (auto& byte : bytes) {
        x = x * 1664525u + 1013904223u;
        byte = static_cast<char>(x >> 24);
    }
    return bytes;
}

TEST(ReadWholeFile, GivesEveryByteInOrderAtAnySize) {
    test_support::TempFolder dir;
    // Empty, a block, one byte short of the parted read, exactly it, and past
    // it by an amount that leaves the parts unequal.
    for (const std::size_t size : {std::size_t{0}, std::size_t{65536}, (std::size_t{32} << 20) - 1,
                                   std::size_t{32} << 20, (std::size_t{40} << 20) + 12345}) {
        SCOPED_TRACE(size);
        const auto file = dir.path / "file.bin";
        const std::string bytes = counted_bytes(size);
        test_support::write_file(file, bytes);
        auto read = viewer::read_whole_file(file);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read->size(), bytes.size());
        EXPECT_TRUE(*read == bytes);
        auto present = viewer::read_file_if_present(file);
        ASSERT_TRUE(present && *present);
        EXPECT_TRUE(**present == bytes);
    }
}

// A pipe has no size to part and cannot be read at offsets: it is read to
// its end in blocks.
TEST(ReadWholeFile, ReadsAPipeToItsEnd) {
    test_support::TempFolder dir;
    const auto fifo = dir.path / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string bytes = counted_bytes(200000);
    std::thread writer([&] { test_support::write_file(fifo, bytes); });
    auto read = viewer::read_whole_file(fifo);
    writer.join();
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(*read == bytes);
}

TEST(ReadWholeFile, AMissingFileIsAbsentOrAnError) {
    test_support::TempFolder dir;
    auto present = viewer::read_file_if_present(dir.path / "missing");
    ASSERT_TRUE(present);
    EXPECT_FALSE(*present);
    EXPECT_FALSE(viewer::read_whole_file(dir.path / "missing"));
}

}  // namespace
