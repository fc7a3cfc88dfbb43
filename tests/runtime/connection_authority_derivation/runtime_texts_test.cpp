/*
 * Checks two helpers: one decides whether a log under workflow/runtime opens with the run line of
 * a given run, the other puts presentation references in order. The log test works on real files
 * in a temporary folder and reuses the name verify.log for one unsuitable file after another, so
 * each step has to clear the previous one away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/connection_authority_derivation/runtime_texts.h"

namespace {

namespace fs = std::filesystem;

class RuntimeLogCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs side by side out of each other's folder.
        root_ = fs::temp_directory_path() / ("runtime-log-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "workflow" / "runtime");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string log(const char* name) const { return (root_ / "workflow" / "runtime" / name).string(); }
    void write(const std::string& path, const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before a check reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path root_;
};

TEST_F(RuntimeLogCheck, Cases) {
    write(log("flash.log"), "Run: run-7\nflashing...\n");
    write(log("verify.log"), "Run: run-7");  // one byte short of the line
    EXPECT_TRUE(runtime_log_matches_run(log("flash.log"), "run-7")) << "the run line, then anything";
    EXPECT_FALSE(runtime_log_matches_run(log("flash.log"), "run-8")) << "another run";
    EXPECT_FALSE(runtime_log_matches_run(log("verify.log"), "run-7")) << "short file";
    fs::remove(log("verify.log"));
    EXPECT_FALSE(runtime_log_matches_run(log("verify.log"), "run-7")) << "missing file";

    // A FIFO without a writer would block an ordinary open for ever; this
    // returns at once.
    ASSERT_EQ(::mkfifo(log("verify.log").c_str(), 0600), 0);
    EXPECT_FALSE(runtime_log_matches_run(log("verify.log"), "run-7")) << "FIFO";
    // The name has to be free again, since create_symlink fails on an existing path.
    fs::remove(log("verify.log"));

    // The target passes on its own above, so the refusal comes from the link itself.
    fs::create_symlink(log("flash.log"), log("verify.log"));
    EXPECT_FALSE(runtime_log_matches_run(log("verify.log"), "run-7")) << "symlink to a matching log";

    EXPECT_FALSE(runtime_log_matches_run("workflow/runtime/flash.log", "run-7")) << "relative runtime-log path";
    EXPECT_FALSE(runtime_log_matches_run("workflow\\runtime\\flash.log", "run-7")) << "either separator";
    EXPECT_TRUE(runtime_log_matches_run((root_ / "missing" / "other.log").string(), "run-7"))
        << "a path naming no runtime log is not opened";
    // The file name alone does not make a runtime log; outside workflow/runtime the answer is
    // true.
    EXPECT_TRUE(runtime_log_matches_run("relative/flash.log", "run-7"));
}

TEST(PresentationReferenceOrder, Cases) {
    using Kind = ConnectionPresentationSubstitutionKind;
    // The id decides first, then the substitutions: none sorts before some, text before
    // identifier, and v before vv. So q without substitutions still follows p with one.
    const ConnectionPresentationReference bare{"p", {}};
    const ConnectionPresentationReference text{"p", {{"k", Kind::text, "v"}}};
    const ConnectionPresentationReference ident{"p", {{"k", Kind::identifier, "v"}}};
    const ConnectionPresentationReference longer_value{"p", {{"k", Kind::text, "vv"}}};
    EXPECT_EQ(compare_presentation_references(bare, text), std::strong_ordering::less);
    EXPECT_EQ(compare_presentation_references(text, ident), std::strong_ordering::less);
    EXPECT_EQ(compare_presentation_references(text, longer_value), std::strong_ordering::less);
    EXPECT_EQ(compare_presentation_references({"p", {}}, {"pa", {}}), std::strong_ordering::less);
    EXPECT_EQ(compare_presentation_references({"q", {}}, text), std::strong_ordering::greater);
    EXPECT_EQ(compare_presentation_references(ident, ident), std::strong_ordering::equal);
}

}  // namespace
