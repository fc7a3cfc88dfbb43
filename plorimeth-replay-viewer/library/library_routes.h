#pragma once
// The four library routes: list, import, export and delete. Each opens the
// library for its one operation under the library lock, and releases the lock
// before its answer goes to the page.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "plorimeth-replay-viewer/backend/replay_backend.h"
#include "plorimeth-replay-viewer/common/request.h"

namespace viewer {

RouteResponse list_library_recordings(const std::filesystem::path& library_folder);
// With `package_owner` (the string `package` views), the bytes are freed as
// soon as they are on disk, so a large recording is not held twice while it
// is imported.
RouteResponse import_library_recording(const std::filesystem::path& library_folder, std::string_view package,
                                       std::string* package_owner = nullptr);
RouteResponse export_library_recording(const std::filesystem::path& library_folder, std::string_view id);
RouteResponse delete_library_recording(const std::filesystem::path& library_folder, std::string_view id);

// The publication store of the library, empty when it has no store file.
std::expected<backend::PublicationStore, std::string> read_saved_recordings(
    const std::filesystem::path& library_folder);

// "Could not prepare the library catalog: " and the pruning error's diagnostic form.
std::string format_library_catalog_error(std::string_view diagnostic);

}  // namespace viewer
