#pragma once
// What tells a frame file as it was from the same file changed: its device
// and inode, its size and its modification and change times.
//
// A file's change time cannot be set by a writer: every write, truncation,
// rename or change of attributes gives it the time of that change.  But file
// times tick coarsely, so a file changed in the same tick as it was read
// could keep its times; a read therefore trusts an identity only when the
// file's times lie before the moment the read began (taken before the
// identity is looked at), since any change made after that moment gives a
// later time.  Writes through a shared mapping of the file may reach it
// without a new time and are not seen; nothing in this program writes frame
// files so, and the storage's change watch does not see them either.

#include <sys/stat.h>

#include <cstdint>

namespace stream_artifact {

// Times are nanoseconds since the epoch.
struct FrameFileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified_ns = 0, changed_ns = 0;
    friend bool operator==(const FrameFileIdentity&, const FrameFileIdentity&) = default;
};

FrameFileIdentity frame_file_identity(const struct stat& info);

// The moment a read of frame files begins, on the clock file times are
// stamped from.
struct FrameCheckStart {
    std::int64_t ns = 0;
};
FrameCheckStart frame_check_start();

}  // namespace stream_artifact
