#pragma once
// Whole-file reads with the texts the routes report. Only "not found" means
// absent; every other failure is an error, so a file that cannot be read is
// never mistaken for one that does not exist.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace viewer {

// The file's bytes, or the system's error text.
std::expected<std::string, std::string> read_whole_file(const std::filesystem::path& path);

// The file's bytes, nothing when it does not exist, or the system's error text.
std::expected<std::optional<std::string>, std::string> read_file_if_present(const std::filesystem::path& path);

// Whether anything exists at the path (a symbolic link counts as itself), or
// the system's error text when that cannot be found out.
std::expected<bool, std::string> entry_exists(const std::filesystem::path& path);

}  // namespace viewer
