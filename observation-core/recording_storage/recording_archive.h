#pragma once
// The ZIP entries of recording archives: packages and compressed artifact
// folders are written with the same entry options, so the same files always
// give the same archive bytes.

#include <zip.h>

#include <expected>
#include <string>

#include "observation-core/recording_storage/storage_error.h"

namespace recording_storage {

// Adds `source` (taken over, also on failure) as `name`: deflate at the
// library's default level, modified 1980-01-01 00:00:00, no permission bits.
std::expected<void, StorageError> add_recording_archive_entry(zip_t* archive, const std::string& name,
                                                              zip_source_t* source);

}  // namespace recording_storage
