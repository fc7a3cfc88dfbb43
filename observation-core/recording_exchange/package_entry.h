#pragma once
// Copying one package entry between a byte source and a byte sink, with its
// SHA-256 computed on the way.  The import bounds the copy by the size that
// "recording.json" declares, so an entry cannot inflate past what it claims;
// the export copies unbounded and records what it saw.

#include <cstdint>
#include <filesystem>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "observation-core/recording_exchange/exchange_error.h"

namespace recording_exchange {

inline constexpr std::size_t kPackageCopyBlock = 0x10000;

// Fills up to `capacity` bytes and gives how many; 0 is the end.
using EntryReader = std::function<std::expected<std::size_t, ExchangeError>(char* buffer, std::size_t capacity)>;
using EntryWriter = std::function<std::expected<void, ExchangeError>(const char* bytes, std::size_t size)>;

struct CopiedEntry {
    std::uint64_t byte_count = 0;
    std::string sha256;  // 64 lower-case hexadecimal digits
};

std::expected<CopiedEntry, ExchangeError> copy_package_entry_checked(const EntryReader& reader,
                                                                     const EntryWriter& writer,
                                                                     std::optional<std::uint64_t> declared_size);

// Readers and writers over plain file descriptors, failing with the system's errors.
EntryReader file_descriptor_reader(int fd);
EntryWriter file_descriptor_writer(int fd);

}  // namespace recording_exchange

namespace recording_exchange {
// The whole file, or the system's error.
std::expected<std::string, ExchangeError> read_whole_file(const std::filesystem::path& path);
}  // namespace recording_exchange

namespace recording_exchange {
// Whether `path` exists, without following a link; only "not found" means
// absent, any other failure is the system's error.
std::expected<bool, ExchangeError> path_exists(const std::filesystem::path& path);
// The platform's full form of a path: absolute and lexically normal.
std::expected<std::filesystem::path, ExchangeError> full_path(const std::filesystem::path& path);
// Whether `path` is `folder` or lies below it, compared component by component.
bool path_lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder);
}  // namespace recording_exchange
