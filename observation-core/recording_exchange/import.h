#pragma once
// Adopting a recording package into a recording storage as one transaction.
// Entries are staged inside "replays/recording-import" with their sizes and
// digests checked, the recording gets fresh identities, and the commit is
// journaled: after an interruption at any step, recover_import_transaction
// returns the storage to the state before the import or, once the catalog
// names the new capture, keeps the import and clears its leftovers.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "observation-core/recording_exchange/exchange_error.h"
#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/storage_steps.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/stored/recording_package.h"

namespace recording_exchange {

struct ImportResult {
    stream_artifact::RuntimeStreamArtifactCatalog catalog;
    recording_storage::ObservationStore store;
    std::string capture_id;
};

std::filesystem::path recording_import_folder(const std::filesystem::path& root);

// Whether an import must survive a crash of the machine. The library's must:
// one sync of the file system makes what it staged durable before its
// journal. A storage that a crash discards whole (a replay session's copy of
// an opened file) has nothing to recover, so its import skips that sync and
// the write-out it forces.
enum class ImportDurability { durable, discarded_on_crash };

// The catalog and store are the caller's copies of what the storage holds;
// they are left unchanged, the result carries the new versions.
// `source_read`, when given, is called once the package has been read whole
// and closed, before anything is made durable: a caller whose package is a
// scratch copy on the same file system removes it there, so the sync before
// the journal does not write it out.
std::expected<ImportResult, ExchangeError> import_recording_package(
    const recording_storage::RecordingStorage& storage, const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
    const recording_storage::ObservationStore& store, const std::filesystem::path& source,
    ImportDurability durability = ImportDurability::durable, const std::function<void()>& source_read = {});

std::expected<void, ExchangeError> recover_import_transaction(const recording_storage::RecordingStorage& storage);

std::expected<ImportJournal, ExchangeError> read_import_journal_file(const std::filesystem::path& path);

// Every file-system step of the import passes through this seam first, named
// ("stage <entry>", "manifest <artifact>", "tile-manifest <artifact>",
// "place <artifact>", "old-records", "journal-write", "journal-sync",
// "journal-rename", "move <artifact>", "store", "catalog", "committed").
// A hook that returns an error makes that step fail with its text; it lets
// the interruption of every step be rehearsed.  No hook is installed by the
// program itself.  It is the storage's one step seam, so the storage steps
// under the import (the atomic writes among them) reach the same hook.
using ImportStepHook = recording_storage::StorageStepHook;
void set_import_step_hook(ImportStepHook hook);

// The free bytes of the file system that holds a folder.  The program asks
// the system; tests install their own figure so that no result depends on
// the disk they run on.  An empty function restores the system's answer.
using ImportFreeSpaceProbe = std::function<std::expected<std::uint64_t, ExchangeError>(const std::filesystem::path&)>;
void set_import_free_space_probe(ImportFreeSpaceProbe probe);

}  // namespace recording_exchange
