#pragma once
// A mutator for targets that take a recording package (a zip whose
// "recording.json" lists every other entry with its size and SHA-256).
// Mutating the zip bytes themselves almost always breaks a CRC or the
// deflate data, and mutating an entry breaks its listed digest, so such a
// target would only ever see the archive reader refuse.  This one unpacks
// the package, changes one or a few entries (their bytes, a JSON value
// inside them, their names, which entries there are), lists the new sizes
// and digests in "recording.json" and packs a fresh zip.  An input that is
// no readable zip is mutated as plain bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace package_reseal {

struct Entry {
    std::string name;
    std::string bytes;       // uncompressed
    std::uint8_t opsys = 3;  // ZIP_OPSYS_UNIX
    std::uint32_t attributes = 0100644u << 16;
};

// Every entry in archive order, or nothing when libzip cannot open the
// archive or read one of its entries, or the entries together inflate to
// more than `limit` bytes.
std::optional<std::vector<Entry>> read_entries(std::string_view zip, std::size_t limit);

// A new zip of `entries` in their order, every entry deflated (at the
// default level) or stored, with a fixed time; nothing when libzip refuses
// (two entries of one name, say).
std::optional<std::string> write_entries(const std::vector<Entry>& entries, bool deflate);

// Brings the "files" list of "recording.json" in line with the entries:
// each element whose path names an entry gets that entry's size and digest.
// The document is written anew only when something changed, so a text the
// reader would see differently (a repeated key, an escape) survives
// otherwise.  Whether it changed anything.
bool reseal_listing(std::vector<Entry>& entries);

// The libFuzzer hooks, for a target to forward its own to.
std::size_t mutate(std::uint8_t* data, std::size_t size, std::size_t max_size, unsigned int seed);
std::size_t cross_over(const std::uint8_t* data1, std::size_t size1, const std::uint8_t* data2, std::size_t size2,
                       std::uint8_t* out, std::size_t max_out_size, unsigned int seed);

}  // namespace package_reseal
