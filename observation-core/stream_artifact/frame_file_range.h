#pragma once
// A recording's frame body files, back to back in one read-only range that
// is filled from the files only where it is read.
//
// A read of a long recording looks at a few of its frames (a cursor, a
// spectrum window) or streams through them once (a view); reading every file
// up front would make the first read after an open cost the whole recording.
// So the range is reserved without access, in blocks of whole pages, and the
// first read of a block takes a segmentation fault whose handler reads that
// block's bytes from its files (whatever their sizes: a piece need not lie on
// the page grid), checks every frame in it, and puts the block in place.
// Only the files of the blocks a read touches are opened or looked at: a
// file's identity (frame_file_identity.h) is noted when a block of it is
// first read, and every later read of it must find the file so.  The bytes
// are copies in the process's own memory, never the files' pages: a file
// cut short or written over meanwhile cannot change what a read already
// got, nor raise a bus error.
//
// Every read of the storage (begin_frame_file_read) takes the blocks away
// again, keeping their bytes: the read that next touches a block looks at
// its files once more (one fstat each) and finds them as they were, or fills
// the block again, checking its frames.  So a read that touches a block
// answers no frame that did not pass the check, and no bytes of a file whose
// identity (device, inode, size, change and modification times) changed
// since they were read.  What that does not see: a change that leaves the
// identity as it was (a second write through one shared mapping of the file
// keeps its size, inode and times), whose file's bytes kept stay its
// earlier, checked ones until its identity changes; and answers worked out
// from the frames and kept (tiles, views), which are answered without
// touching them, so that a change no watch of the storage sees (one made
// through a link from outside it) is answered with what was kept until a
// read reaches a file found changed and drops it all.  Reading every block
// again at every read to see more would cost every read the whole recording.
//
// A block's bytes that cannot be had (a file gone, changed, cut short, a
// refused open, a frame that fails its check) read as zeros from then on,
// and every meeting with them is counted: the loss is noted, with its cause,
// for the thread that met it and as the latest loss of the process, and each
// later read that touches the block meets it again.  A read's watch
// (FrameLossWatch) learns of every loss met while its read ran, on whichever
// thread and whether or not its range still lives: the read that used the
// zeros fails naming the file, and so does every read after it that would.
//
// Each block that changes protection is a mapping of its own (its place is
// reserved pages again once it goes, one mapping with those around it), and
// the process may hold only so many (vm.max_map_count).  Blocks are therefore
// sized so that all ranges together never hold more than a quarter of that
// limit (a range holds a few blocks more while the accesses of several
// threads need more at once than it may hold, until a block read in later
// makes room); past it, or past the handler's table of ranges, the files
// are read into memory instead.  Other code of the process may still hold every
// mapping left, and then a lost block cannot be given its zeros alone: the
// whole range is made readable (its ends are guards, mappings that none of
// its merge with, so this needs no mapping more), and every read that runs
// until the next one begins fails.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/recording_storage/artifact_error.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/stream_artifact/frame_file_identity.h"

namespace stream_artifact {

struct FrameFilePiece {
    std::string path;          // relative to the artifact folder, "/" between parts
    std::uint64_t length = 0;  // bytes taken from the start of the file
};

// The pieces as a range reads them: the folder their files are opened from
// (their own where they all lie in one folder, so that each open walks one
// name), each one's name there and its offset in the range.  Made once for a
// frame index, and shared by every range made of it.
struct FramePieceList {
    std::string folder;  // with a separator at its end, or empty
    std::vector<std::string> names;
    std::vector<std::uint64_t> starts;
    std::uint64_t total = 0;
};

// The list of `pieces` below `folder`; nothing when their lengths together
// leave 64 bits.
std::shared_ptr<const FramePieceList> make_frame_piece_list(const std::filesystem::path& folder,
                                                            const std::vector<FrameFilePiece>& pieces);

// Where the frames lie: frame k of the range starts at byte k * frame_size
// and carries the frame index first_index + k.
struct FrameRunLayout {
    std::uint64_t frame_size = 0;
    std::uint64_t first_index = 0;
};

// When a read checks the frames: every frame of every file before it
// answers (a read that must know the whole recording sound, as the import's
// does), or those of each block as the read touches it, the read that met a
// failing frame then failing (FrameLossWatch).
enum class FrameChecks { every_frame, as_read };

// The pieces in order as one lazily filled range.  With `every_frame`, every
// piece's frames pass the check here, each file opened once, and a check
// that fails is the answer; a piece that is missing, not a regular file, a
// link or shorter than its length gives nothing (no error), and so does no
// room for another range: the caller then reads the files itself, and its
// own read names them.  With `as_read`, no file is opened or looked at until
// a read touches it, and what cannot be read then is that read's loss.
ArtifactResult<std::optional<sample_stream::FrameBytes>> open_frame_file_range(
    std::string_view artifact_id, std::shared_ptr<const FramePieceList> pieces, FrameRunLayout layout,
    FrameChecks checks);
// The same of pieces not yet listed.
ArtifactResult<std::optional<sample_stream::FrameBytes>> open_frame_file_range(
    std::string_view artifact_id, const std::filesystem::path& folder, const std::vector<FrameFilePiece>& pieces,
    FrameRunLayout layout, FrameChecks checks);

// The frames of the pieces read into memory at once (the caller's fallback),
// after checking nothing: the bytes, and what keeps them tied to their files
// so that a later read can tell that one of them changed (the frames'
// lost_file()).  `bytes` must be the pieces' bytes in order, read after
// `read_start`.
sample_stream::FrameBytes frame_bytes_read_from(const std::filesystem::path& folder,
                                                const std::vector<FrameFilePiece>& pieces,
                                                std::vector<std::uint8_t> bytes, FrameCheckStart read_start);

// Where a read of the storage began, as a watch of its losses needs it.
struct FrameReadStart {
    std::uint64_t losses = 0;           // losses counted before it took the blocks away
    std::uint64_t exposures_ended = 0;  // ranges read whole whose access was taken away again
};

// A read of the storage begins: every block of every range is looked at
// again before this read uses it.
FrameReadStart begin_frame_file_read();

// Notes, for the thread that constructs it, the first loss of frame bytes
// that one of its reads met while it lived, or, failing that, the latest
// loss any thread met since it began (a thread folding part of the read's
// frames, or one reading ahead of it; a block another thread lost reads as
// zeros and faults no more in that read).  Begun at a read's start, it also
// learns of losses met between that start and its own making.  While a
// range is read whole for want of a mapping (see above), every watch that
// lives fails, with the latest loss.
//
// A watch made inside another on the same thread watches one part of the
// read (one track of an answer that answers the others): it learns only of
// what was lost since it began, and what it learns reaches the watch around
// it too, unless that part said so in its answer (answered()).  The watches
// of one thread end in the order opposite to their making.
class FrameLossWatch {
public:
    FrameLossWatch();
    explicit FrameLossWatch(FrameReadStart since);
    ~FrameLossWatch();
    FrameLossWatch(const FrameLossWatch&) = delete;
    FrameLossWatch& operator=(const FrameLossWatch&) = delete;
    std::optional<RuntimeStreamArtifactError> lost() const;
    // The part this watch watched failed, naming what it lost: the watch
    // around it no longer counts the losses met so far, and fails only on
    // those met elsewhere.
    void answered();

    struct Note;

private:
    std::uint64_t losses_before_;
    std::uint64_t exposures_ended_before_;
    // Of the losses counted since this watch began, those met inside watches
    // within it whose parts answered them.
    std::uint64_t answered_within_ = 0;
    // The count when this watch's part answered its losses, once it has.
    std::optional<std::uint64_t> answered_at_;
    FrameLossWatch* outer_;
    std::unique_ptr<Note> note_;
};

// Sets how many mappings all ranges together may hold (a quarter of the
// system's limit unless set; tests lower it) and returns the bound before.
std::size_t set_frame_range_map_budget(std::size_t budget);
// The mappings the live ranges may hold at most, as counted against the
// budget.
std::size_t frame_range_maps_reserved();

}  // namespace stream_artifact
