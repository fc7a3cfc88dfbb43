#pragma once
// File helpers every test program shares: whole files in and out, gzip
// members built in memory, the process's resident memory, and a fresh
// temporary folder per test.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// Writes exactly `bytes`, creating the parent folders and replacing any
// earlier file.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// The whole file as bytes; "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// One gzip member holding `bytes`, compressed at level 6.
std::string gzip(std::string_view bytes);

// How much of this process's own memory (not files', not shared) is
// resident now (its status file's RssAnon), in bytes.
std::uint64_t resident_anonymous_bytes();

// Whether that is the program's memory alone: under a sanitizer, the shadow
// it keeps of every byte the program touches is counted too, and grows with
// every read, so a bound on the program's memory cannot be checked there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kResidentMemoryIsTheProgramsOwn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kResidentMemoryIsTheProgramsOwn = false;
#else
inline constexpr bool kResidentMemoryIsTheProgramsOwn = true;
#endif
#else
inline constexpr bool kResidentMemoryIsTheProgramsOwn = true;
#endif

// A fresh, uniquely named folder below the system's temporary folder,
// removed with everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "plorimeth-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path / relative; }

    std::filesystem::path path;
};

}  // namespace test_support
