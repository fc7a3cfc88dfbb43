#pragma once
// The error of importing and exporting recording packages.  The import and
// export messages of the library routes are its to_string(): each case prints
// one fixed sentence with its fields, and a failure that arrives typed (of
// the storage, the observation store, the artifact reads) stays typed here
// until it is printed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

#include "observation-core/recording_storage/storage_error.h"
#include "protocol/store/observation_store_error.h"

namespace recording_exchange {

struct ExchangeError;

namespace exchange_error {

// A failure of the recording storage under the import or export.
struct Storage {
    recording_storage::StorageError error;
};

// A system call, a ZIP archive library call or zip_open failed: the same
// failures as the storage's, under the same names.
using System = recording_storage::storage_error::System;
using Archive = recording_storage::storage_error::Archive;
using ArchiveOpen = recording_storage::storage_error::ArchiveOpen;

enum class Refusal : std::uint8_t {
    // The file itself.
    empty_file,
    not_zip_archive,
    // Package contents.
    too_many_entries,
    metadata_missing,
    metadata_too_large,
    index_too_large,
    entry_list_mismatch,
    package_too_large,
    not_enough_space,
    readable_artifact_missing,
    files_without_uri,
    body_reference_invalid,
    tile_manifest_not_object,
    // Package format.
    unsupported_format,
    unsaved_recording,
    artifact_ownership,
    stream_format,
    artifact_uri,
    absent_track_artifact,
    duplicate_file,
    missing_publications,
    publication_payload,
    publication_outside,
    unsupported_artifact_kind,
    artifact_identity,
    // Entry copies.
    sha256_unavailable,
    entry_length_overflow,
    entry_exceeds_size,
    // Import.
    source_not_absolute,
    source_in_transaction,
    artifact_path_taken,
    store_limit,
    journal_ownership,
    // Export.
    destination_not_absolute,
    not_in_library,
    partly_deleted,
    destination_no_parent,
    destination_managed,
    destination_no_filename,
    temporary_unavailable,
    no_publications,
    metadata_exceeds_size,
};

// A fixed refusal of the package or of the request.
struct Refused {
    Refusal refusal;
};

enum class EntryRefusal : std::uint8_t {
    duplicate,
    not_regular,
    unlisted,
    size_mismatch,
    checksum_mismatch,
    unreferenced,
    document_limit,
    model_limit,
    invalid_path,
    unsupported_file,
    read_failed,
    tile_manifest_unwritable,
    list_mismatch,
};

// A refusal that names the entry or file it is about.
struct EntryRefused {
    EntryRefusal refusal;
    std::string name;
};

// A file the export could not open or read, named by its package entry.
struct EntryUnreadable {
    std::string name;
    std::error_code code;
};

// A document reader's or parser's own text.
struct Malformed {
    std::string message;
};

enum class StreamFile : std::uint8_t {
    descriptor,
    sample_descriptor,
    sample_frame_index,
    sample_frame_body,
    event_descriptor,
    event_chunk_index,
    event_body,
    tile_manifest,
};

// A stored file of an artifact that its reader refuses, with the reader's
// text; `at` names the file when the refusal is of a package.
struct FileInvalid {
    StreamFile file;
    std::string message;
    std::string at;
};

// A stored file of an artifact that could not be read or asked for its size.
// `path` is the file as the failure names it: the entry of a package, or
// where it lies on this machine.
struct FileUnreadable {
    StreamFile file;
    std::filesystem::path path;
    std::error_code code;
};

// A body file shorter than its index says.
struct FileTruncated {
    StreamFile file;
    std::filesystem::path path;
};

// A failure of the artifact catalog or of an artifact's storage.
struct Artifact {
    stream_artifact::RuntimeStreamArtifactError error;
};

// A read of an imported recording that the replay's readers refuse, and the
// package file ("artifacts/<id>/...") the refusal is about.
struct ReadRefused {
    stream_artifact::RuntimeStreamArtifactError error;
    std::string package_file;
};

struct Persistence {
    PersistenceError error;
};

struct Store {
    ObservationStoreError error;
};

struct Record {
    ObservationRecordError error;
};

// The import journal could not be made durable.
struct JournalSync {
    recording_storage::StorageError cause;
};

// An import failed and its rollback failed too.
struct RollbackFailed {
    std::shared_ptr<const ExchangeError> failure;
    std::shared_ptr<const ExchangeError> recovery;
};

}  // namespace exchange_error

struct ExchangeError {
    std::variant<exchange_error::Storage, exchange_error::System, exchange_error::Archive, exchange_error::ArchiveOpen,
                 exchange_error::Refused, exchange_error::EntryRefused, exchange_error::EntryUnreadable,
                 exchange_error::Malformed, exchange_error::FileInvalid, exchange_error::FileUnreadable,
                 exchange_error::FileTruncated, exchange_error::Artifact, exchange_error::ReadRefused,
                 exchange_error::Persistence, exchange_error::Store, exchange_error::Record,
                 exchange_error::JournalSync, exchange_error::RollbackFailed>
        value;

    // Implicit: a case is an ExchangeError wherever one is expected, and so
    // is a storage failure, which becomes the Storage case.
    template <class V>
    requires(!std::is_same_v<std::decay_t<V>, ExchangeError> && std::is_constructible_v<decltype(value), V>)
        ExchangeError(V v)
        : value(std::move(v)) {}
    ExchangeError(recording_storage::StorageError error) : value(exchange_error::Storage{std::move(error)}) {}

    // The message the library routes and the tools show.
    std::string to_string() const;
};

// The failure of a system call that set errno to `err`.
ExchangeError system_failure(int err);

// A fixed refusal.
ExchangeError refused(exchange_error::Refusal refusal);

// The fixed text of a refusal.
const char* refusal_text(exchange_error::Refusal refusal);

// A name from a package as a failure text shows it: control characters,
// which would end a line or vanish on the page, are written as \u escapes.
std::string printable_name(std::string_view name);

}  // namespace recording_exchange
