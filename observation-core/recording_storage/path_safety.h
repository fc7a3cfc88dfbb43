#pragma once
// Recording folders are read, copied, compressed, exported and removed by
// several parts of the storage; none of them may follow a link out of the
// recording.  Every such operation checks the paths it touches here, and
// walks a recording folder only through list_recording_files.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "observation-core/recording_storage/storage_error.h"
#include "protocol/store/observation_store_error.h"

namespace recording_storage {

// Refuses symbolic links and anything but plain files and folders; only the
// path itself is examined, not the folders above it.  A path that cannot be
// examined (a missing one included) fails with the system's text.
std::expected<void, StorageError> check_recording_path_safety(const std::filesystem::path& path);

// Refuses a symbolic link at `path` or at any folder between `root` and it
// (the root itself may be a link: the user chose it), so that creating,
// moving or removing below the root never lands outside it.  A missing
// component ends the walk: nothing below it exists to be followed.  A path
// that does not lie below `root` is refused.
std::expected<void, StorageError> check_storage_path_chain(const std::filesystem::path& root,
                                                           const std::filesystem::path& path);

// Replaces `target` so that readers see the old or the new bytes, never a
// mix: a uniquely named temporary file beside it is written, flushed to the
// disk, renamed over the target, and the folder is flushed too.
std::expected<void, PersistenceError> write_file_atomically(const std::filesystem::path& target,
                                                            std::string_view bytes);

// Name of the temporary file write_file_atomically uses for `target`.
std::string atomic_temporary_name(const std::filesystem::path& target, std::uint64_t pid,
                                  unsigned __int128 nanoseconds);

inline constexpr std::size_t kRecordingFileLimit = 100000;

// Every file below `root`, as "/"-separated paths relative to it, sorted by
// bytes.  Fails on the first unsafe path, listing error, non-UTF-8 name, or
// when the tree holds more than kRecordingFileLimit files.
std::expected<std::vector<std::string>, StorageError> list_recording_files(const std::filesystem::path& root);

// Removes a recording folder, but only after the whole tree listed safely:
// a link anywhere below it leaves everything in place.
std::expected<void, StorageError> remove_recording_tree(const std::filesystem::path& folder);

}  // namespace recording_storage
