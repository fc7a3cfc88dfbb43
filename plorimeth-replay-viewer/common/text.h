#pragma once
// Small text helpers shared by the routes: UTF-8 checks, the quoted forms
// that error texts embed, and the operating system's error texts.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// How texts name files inside `folder`: "<folder>/", as given and in its
// absolute normal form; each as written, between a debugging form's quotes,
// and either of those inside a JSON string.  Longest first, none twice, so
// that taking them out in turn cuts no form out of a longer one it lies in.
std::vector<std::string> folder_prefixes(const std::filesystem::path& folder);

// Takes every occurrence of each of `prefixes`, in turn, out of `text`.
void remove_prefixes(std::string& text, const std::vector<std::string>& prefixes);

}  // namespace viewer
