#pragma once
// Small text helpers shared by the routes: UTF-8 checks, the quoted forms
// that error texts embed, and the operating system's error texts.

#include <filesystem>
#include <string>
#include <string_view>

namespace viewer {

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text, each maximal invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// A path as error texts quote it: between double quotes, backslashes doubled.
std::string quoted_path(const std::filesystem::path& path);

// A message in its diagnostic form: between double quotes, with double
// quotes and backslashes escaped by a backslash.
std::string debug_quoted(std::string_view text);

// The operating system's text for an errno value.
std::string system_error_text(int error_number);

}  // namespace viewer
