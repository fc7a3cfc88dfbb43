/*
 * Checks the source that lets libzip write an archive into a file descriptor the caller has
 * already opened. One helper opens an archive over that source, adds the entries and closes it.
 * libzip deflates and writes inside zip_close, so the result of the close stands for the whole
 * write. One test compares the finished file with its input, the other makes the device refuse the
 * bytes.
 */
#include "observation-core/recording_exchange/export_archive_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "exchange_fixture.h"
#include "observation-core/recording_storage/recording_archive.h"

namespace {

using namespace exchange_test;
using namespace recording_exchange;

// Writes the entries through the source into `fd`, the archive library
// deflating each one; gives zip_close's outcome and its text.
std::pair<int, std::string> write_archive(int fd, const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = archive_file_source(fd, &error);
    zip_t* za = source ? zip_open_from_source(source, ZIP_TRUNCATE, &error) : nullptr;
    if (!za) {
        // libzip takes the source over only when the open succeeds; after a failed open it still
        // belongs to this function.
        if (source) zip_source_free(source);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return {-1, text};
    }
    zip_error_fini(&error);
    for (const auto& [name, bytes] : entries) {
        // The final 0 leaves the bytes owned by `entries`, and libzip reads them only in
        // zip_close, so they must stay alive and unchanged until then.
        if (!recording_storage::add_recording_archive_entry(za, name,
                                                            zip_source_buffer(za, bytes.data(), bytes.size(), 0))) {
            zip_discard(za);
            return {-1, "the entry could not be added"};
        }
    }
    if (zip_close(za) != 0) {
        // A failed zip_close leaves the archive open and owning its error text, so the text is
        // copied before the discard.
        std::pair<int, std::string> out{-1, zip_strerror(za)};
        zip_discard(za);
        return out;
    }
    return {0, {}};
}

// The writer seeks back over every entry's header and writes across block
// boundaries; the file holds what it meant, well past the point where the
// disk is first told to write.
TEST(ArchiveFileSource, HoldsTheArchiveTheWriterMeant) {
    TempFolder dir;
    std::vector<std::pair<std::string, std::string>> entries;
    std::uint32_t x = 11;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3} << 20, std::size_t{70000},
                                   (std::size_t{7} << 20) + 3, std::size_t{5}}) {
        std::string bytes;
        for (std::size_t k = 0; k < size; ++k) {
            x = x * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after short
            // periods. Noise hardly shrinks, so the archive stays near 10 MiB.
            bytes.push_back(static_cast<char>(x >> 24));
        }
        entries.emplace_back("artifacts/sample-1/frames/chunk-" + std::to_string(entries.size()) + ".bin",
                             std::move(bytes));
    }
    const fs::path path = dir.path / "out.rcrd";
    // The open below has no O_CREAT, so the file must exist first.
    write_file(path, "");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto [closed, text] = write_archive(fd, entries);
    ::close(fd);
    ASSERT_EQ(closed, 0) << text;
    expect_deflated_entries(path, entries);
}

TEST(ArchiveFileSource, AFailedWriteIsTheArchiveWritersText) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto [closed, text] = write_archive(fd, {{"artifacts/sample-1/descriptor.json", std::string(5000, 'x')}});
    ::close(fd);
    EXPECT_NE(closed, 0);
    // The second half is the text of ENOSPC, so the source has to hand the errno of the failed
    // write on to libzip.
    EXPECT_EQ(text, "Write error: No space left on device");
}

}  // namespace
