#include "observation-core/stream_artifact/frame_file_identity.h"

#include <time.h>

namespace stream_artifact {

namespace {

std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(t.tv_nsec);
}

}  // namespace

FrameFileIdentity frame_file_identity(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

FrameCheckStart frame_check_start() {
    // The coarse clock is the one the kernel stamps file times from; a time
    // taken finer could run ahead of a stamp made after it.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return {nanoseconds(now)};
}

}  // namespace stream_artifact
