// The code base relies on C++23 library features that g++ 12 only offers in
// its c++2b mode; if the standard setting is lost these stop compiling or
// fail here first, instead of deep inside some library.
#include <expected>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#if !defined(__cpp_lib_expected) || __cpp_lib_expected < 202202L
#error "std::expected is not available: the C++23 standard setting is not in effect"
#endif

namespace {

std::expected<int, std::string> parse_digit(char c) {
    if (c < '0' || c > '9') {
        return std::unexpected(std::string("not a digit: ") + c);
    }
    return c - '0';
}

TEST(Language, ExpectedCarriesValueOrError) {
    auto good = parse_digit('7');
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(*good, 7);

    auto bad = parse_digit('x');
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error(), "not a digit: x");
    EXPECT_EQ(bad.value_or(-1), -1);
}

// Tests locate their data through this path, whatever directory ctest runs
// them in.
TEST(Language, SourceDirectoryIsTheRepositoryRoot) {
    const std::filesystem::path root = PLORIMETH_SOURCE_DIR;
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "CMakeLists.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "tests" / "toolchain"));
}

}  // namespace
