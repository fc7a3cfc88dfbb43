#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/files.h"

namespace viewer_test {

using TestFolder = test_support::TempFolder;
using test_support::write_file;

// The names of the entries directly inside a folder, sorted.
inline std::string folder_listing(const std::filesystem::path& folder) {
    std::string names;
    std::error_code error;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) names += (names.empty() ? "" : " ") + name;
    return names;
}

}  // namespace viewer_test
