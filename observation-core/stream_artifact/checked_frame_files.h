#pragma once
// What the frame check learnt of the frame files it read.  Checking every
// frame of a long recording costs a pass over all of its bytes, and opening
// a recording checks it once already; a later read of a file that is still
// the same, unchanged file (the same device and inode, size, modification
// and change time) finds the same frames, so it need not check them all
// again before it begins.  (The frames a read does touch are checked as
// their bytes are read, whatever this says: frame_file_range.h.)
//
// A file's change time cannot be set by a writer: every write, truncation,
// rename or change of attributes gives it the time of that change.  But file
// times tick coarsely, so a file changed in the same tick as it was checked
// could keep its times; a check therefore notes only files whose times lie
// before the moment it began (taken before their identity is read), and any
// change made after that moment gives a later time.  Writes through a shared
// mapping of the file may reach it without a new time and are not seen;
// nothing in this program writes frame files so, and the storage's change
// watch does not see them either.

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

// The moment a check begins, on the clock file times are stamped from.
struct FrameCheckStart {
    std::int64_t ns = 0;
};
FrameCheckStart frame_check_start();

// The first `length` bytes of the file, as frames of `frame_size` bytes,
// passed the check that began at `start`.  A file whose times are not
// before `start` is not noted.
void note_checked_frame_file(const FrameFileIdentity& file, std::uint64_t frame_size, std::uint64_t length,
                             FrameCheckStart start);

// Whether the first `length` bytes of the file, as frames of `frame_size`
// bytes, passed a check while the file was as it is now.
bool frame_file_checked(const FrameFileIdentity& file, std::uint64_t frame_size, std::uint64_t length);

}  // namespace stream_artifact
