#pragma once
// Builds small ZIP archives in memory for the tests, with control over what
// a damaged or hostile archive would lie about: declared sizes, checksums,
// flags and compression methods.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace viewer_test {

struct ZipEntry {
    std::string name;
    std::string content;
    bool deflate = false;
    std::optional<std::uint32_t> declared_size = std::nullopt;  // the uncompressed size written in both headers
    std::optional<std::uint32_t> crc = std::nullopt;            // the CRC-32 written in both headers
    std::uint16_t flags = 0;                                    // bit 0: encrypted
    std::optional<std::uint16_t> method = std::nullopt;         // written instead of 0 (stored) or 8 (deflated)
};

std::string build_zip(const std::vector<ZipEntry>& entries);

using test_support::gzip;

}  // namespace viewer_test
