#pragma once
// The error of the recording folders' file work: path checks, listings,
// removals, archives and compression.  Callers outside the storage show it
// through to_string(), which prints the one sentence each case stands for;
// the texts reach the library routes and the replay answers unchanged.

#include <cstdint>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>

#include "observation-core/recording_storage/artifact_error.h"

namespace recording_storage {

namespace storage_error {

// A call of the system or of the file-system library failed; the text is the
// system's own for the code.
struct System {
    std::error_code code;
};

// A ZIP archive library call failed on an open archive or entry; its text is
// taken at the failure, while the archive still exists.
struct Archive {
    std::string message;
};

// zip_open (or opening from a source) refused with this library code.
struct ArchiveOpen {
    int code = 0;
};

enum class Refusal : std::uint8_t {
    symbolic_link,
    not_plain,
    outside_storage,
    non_utf8_name,
    too_many_files,
    directory_is_link,
    non_file_entry,
    size_overflow,
    archive_entry_path,
    archive_entry_kind,
    not_compressible,
    deleted_while_compressing,
};

// A recording path or archive entry the storage will not touch, or work it
// will not do.
struct Refused {
    Refusal refusal;
};

enum class Mismatch : std::uint8_t { entry_short, entry_differs, entry_grew, inventory_differs };

// A written archive did not give back the folder it was made from.
struct ArchiveMismatch {
    Mismatch mismatch;
};

// The artifact's folder could not be resolved.
struct Artifact {
    stream_artifact::RuntimeStreamArtifactError error;
};

// A test hook refused a named step; the text is the hook's.
struct InjectedStepFailure {
    std::string step;
    std::string text;
};

}  // namespace storage_error

struct StorageError {
    std::variant<storage_error::System, storage_error::Archive, storage_error::ArchiveOpen, storage_error::Refused,
                 storage_error::ArchiveMismatch, storage_error::Artifact, storage_error::InjectedStepFailure>
        value;

    template <class V>
    requires(!std::is_same_v<std::decay_t<V>, StorageError> && std::is_constructible_v<decltype(value), V>)
        // Implicit: a case is a StorageError wherever one is expected.
        StorageError(V v)
        : value(std::move(v)) {}

    std::string to_string() const;
};

// The failure of a system call that set errno to `err`.
StorageError system_failure(int err);
// The failure of a file-system library call.
StorageError system_failure(std::error_code code);

// The text of an error code that zip_open reported.
std::string zip_open_error_text(int code);

}  // namespace recording_storage
