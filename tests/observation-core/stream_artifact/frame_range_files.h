#pragma once
// Frame files as the frame range tests write them, and the range they make.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "observation-core/stream_artifact/frame_file_range.h"
#include "tests/support/files.h"

namespace frame_range_files {

using stream_artifact::FrameChecks;
using stream_artifact::FrameFilePiece;
using test_support::TempFolder;
using test_support::write_file;

inline constexpr std::uint64_t kPage = 4096;
inline constexpr std::uint64_t kKiB = 1024;
inline constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// Frames of ten bytes: a service byte, its complement and eight sample bytes.
inline constexpr std::uint64_t kFrame = 10;

// Frames whose sample bytes differ from frame to frame and from zero, so a
// block read into the wrong place or lost to zeros shows; `seed` tells the
// files apart.  Frame k of the range starts at byte k * kFrame.
inline std::string frames(std::size_t count, unsigned seed) {
    std::string out(count * kFrame, '\0');
    for (std::size_t k = 0; k < count; ++k) {
        out[k * kFrame] = 0;
        out[k * kFrame + 1] = '\xFF';
        for (std::size_t b = 2; b < kFrame; ++b)
            out[k * kFrame + b] = static_cast<char>(1 + (k * 7 + b * 3 + seed * 11) % 251);
    }
    return out;
}

struct File {
    std::uint64_t frames;  // in the file
    std::uint64_t taken;   // of them, the piece's
};

struct Layout {
    std::vector<FrameFilePiece> pieces;
    std::string expected;  // the pieces' bytes back to back
};

inline Layout write_pieces(const TempFolder& dir, const std::vector<File>& files) {
    Layout layout;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = "chunk-" + std::to_string(i) + ".bin";
        const std::string bytes = frames(files[i].frames, static_cast<unsigned>(i));
        write_file(dir / name, bytes);
        layout.pieces.push_back({name, files[i].taken * kFrame});
        layout.expected += bytes.substr(0, files[i].taken * kFrame);
    }
    return layout;
}

// Many files of `frames_each` frames, `count` of them.
inline Layout write_many(const TempFolder& dir, std::size_t count, std::uint64_t frames_each) {
    return write_pieces(dir, std::vector<File>(count, File{frames_each, frames_each}));
}

inline sample_stream::FrameBytes open_range(const TempFolder& dir, const Layout& layout,
                                            FrameChecks checks = FrameChecks::every_frame) {
    auto range = stream_artifact::open_frame_file_range("sample-1", dir.path, layout.pieces, {kFrame, 0}, checks);
    EXPECT_TRUE(range) << range.error().to_string();
    if (!range || !*range) {
        ADD_FAILURE() << "no range";
        return {};
    }
    return std::move(**range);
}

inline std::string all_of(const sample_stream::FrameBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Returns once the clock that stamps file times has passed the file's times,
// so that a change made now gives it others (they tick coarsely: a change in
// the same tick as the last one may keep them).
inline void settle_file_times(const std::filesystem::path& path) {
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    for (;;) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > info.st_ctim.tv_sec ||
            (now.tv_sec == info.st_ctim.tv_sec && now.tv_nsec > info.st_ctim.tv_nsec))
            return;
    }
}

}  // namespace frame_range_files
