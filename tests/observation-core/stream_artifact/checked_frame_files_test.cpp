// A frame file keeps the check it passed only while it is the same file,
// unchanged: any write, a rewrite at the same size, and times set back by
// hand all lose it, and a check that began before the file's last change
// does not count.
#include "observation-core/stream_artifact/checked_frame_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/observation-core/recording_exchange/exchange_fixture.h"

namespace {

using namespace stream_artifact;
namespace fs = std::filesystem;

FrameFileIdentity identity_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return frame_file_identity(info);
}

// The start of a check that begins after the file's last change: file times
// tick with the clock the start is read from, so this is at most one tick on.
FrameCheckStart start_after(const FrameFileIdentity& file) {
    for (;;) {
        const FrameCheckStart start = frame_check_start();
        if (file.changed_ns < start.ns && file.modified_ns < start.ns) return start;
    }
}

void rewrite_in_place(const fs::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

TEST(CheckedFrameFiles, AFileKeepsItsCheckOnlyWhileUnchanged) {
    const std::string frames(600, '\x00');
    struct Case {
        std::string name;
        // What happens to the file after its check was noted.
        std::function<void(const fs::path&)> change;
        bool still_checked;
    };
    const Case cases[] = {
        {"left alone", [](const fs::path&) {}, true},
        {"rewritten at the same size", [&](const fs::path& p) { rewrite_in_place(p, std::string(600, '\x01')); },
         false},
        {"rewritten with its modification time set back",
         [&](const fs::path& p) {
             struct stat before {};
             ASSERT_EQ(::stat(p.c_str(), &before), 0);
             rewrite_in_place(p, std::string(600, '\x02'));
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
         },
         false},
        {"cut short", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 300), 0); }, false},
        {"replaced by another file",
         [&](const fs::path& p) {
             exchange_test::write_file(p.string() + ".new", frames);
             fs::rename(p.string() + ".new", p);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exchange_test::TempFolder dir;
        const fs::path file = dir.path / "chunk.bin";
        exchange_test::write_file(file, frames);
        const FrameFileIdentity checked = identity_of(file);
        note_checked_frame_file(checked, 6, 600, start_after(checked));
        ASSERT_TRUE(frame_file_checked(checked, 6, 600));
        c.change(file);
        EXPECT_EQ(frame_file_checked(identity_of(file), 6, 600), c.still_checked);
    }
}

TEST(CheckedFrameFiles, OnlyWhatWasCheckedAndOnlyByACheckThatBeganLater) {
    exchange_test::TempFolder dir;
    const fs::path file = dir.path / "chunk.bin";
    exchange_test::write_file(file, std::string(600, '\x00'));
    const FrameFileIdentity now = identity_of(file);
    // Begun in the same tick as the file's last change, or before it: a
    // change made just after it could have kept the file's times.
    note_checked_frame_file(now, 6, 600, {now.changed_ns});
    EXPECT_FALSE(frame_file_checked(now, 6, 600));
    note_checked_frame_file(now, 6, 600, {now.changed_ns - 1'000'000'000});
    EXPECT_FALSE(frame_file_checked(now, 6, 600));

    note_checked_frame_file(now, 6, 300, start_after(now));
    EXPECT_TRUE(frame_file_checked(now, 6, 300));
    EXPECT_TRUE(frame_file_checked(now, 6, 240));
    EXPECT_FALSE(frame_file_checked(now, 6, 600));  // more than was checked
    EXPECT_FALSE(frame_file_checked(now, 4, 300));  // other frame bounds
}

}  // namespace
