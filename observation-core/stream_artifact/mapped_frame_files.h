#pragma once
// Frame body files mapped back to back into one read-only range, so a
// recording is decoded where its bytes lie in the page cache instead of
// being copied out of it.
//
// A mapped file can be cut short by someone else while it is mapped; reading
// a page past its new end raises SIGBUS.  A handler that knows only the
// ranges mapped here turns that page into zeros, marks the mapping as lost
// and notes the file for the reading thread, so the read that saw the zeros
// fails with the file's name instead of the viewer dying.  Faults anywhere
// else go to the handler that was there before.
//
// Where every piece falls on the page grid, the files are mapped when first
// read: the range is reserved without access, and a read of a piece not yet
// mapped raises SIGSEGV, whose handler maps that piece's file in place (or,
// when the file is no longer the one looked at when the range was made,
// loses the piece as above).  A read so costs the files it touches.  Faults
// the handler does not account for go to the handler that was there before,
// as bus errors do.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/recording_storage/artifact_error.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/stream_artifact/checked_frame_files.h"

namespace stream_artifact {

struct FrameFilePiece {
    std::filesystem::path path;
    std::uint64_t length = 0;  // bytes taken from the start of the file
};

// The pieces mapped in order, or nothing when mapping does not pay or is not
// possible (a small total, a piece that is not a regular file or is shorter
// than its length, the system refusing): the caller then reads the files.
// A piece whose place in the range does not fall on a page boundary cannot
// be mapped there and is read into the range instead (and then every piece
// is mapped at once).
std::optional<sample_stream::FrameBytes> map_frame_file_pieces(std::string_view artifact_id,
                                                               const std::vector<FrameFilePiece>& pieces);

// The same, with the pieces' paths relative to `folder` (opened once and
// kept while the range lives, to open the files from), and the identity each
// file had when it was looked at, in piece order.
struct MappedFramePieces {
    sample_stream::FrameBytes bytes;
    std::vector<FrameFileIdentity> files;
};
std::optional<MappedFramePieces> map_frame_files(std::string_view artifact_id, const std::filesystem::path& folder,
                                                 const std::vector<FrameFilePiece>& pieces);

// Below this many bytes in all, reading is as fast as mapping.
inline constexpr std::uint64_t kMinMappedFrameBytes = std::uint64_t{1} << 20;

// Notes, for the thread that constructs it, the first mapped file whose bytes
// were lost to one of its reads while it lived (or, failing that, to any
// thread's: a page another thread turned into zeros faults no more).  A
// watch inside another also reports what its thread lost since the outer one
// began.
class MappedFrameLossWatch {
public:
    MappedFrameLossWatch();
    ~MappedFrameLossWatch();
    MappedFrameLossWatch(const MappedFrameLossWatch&) = delete;
    MappedFrameLossWatch& operator=(const MappedFrameLossWatch&) = delete;
    // The loss as a reader reports it: the body file unreadable, named.
    std::optional<RuntimeStreamArtifactError> lost() const;

private:
    std::uint64_t losses_before_;
};

// The loss as a reader reports it: a file cut short, or (`changed`) one that
// is not the file the pieces were taken from any more.
RuntimeStreamArtifactError lost_frame_file_error(std::string_view artifact_id, const std::filesystem::path& path,
                                                 bool changed = false);

}  // namespace stream_artifact
