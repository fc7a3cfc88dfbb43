/*
 * Runs a table of argument lists through the command-line reader and compares the action and the
 * folder it returns. A single argument that does not begin with a dash is a folder to write to, a
 * lone --help or -h asks for help, and the other lists in the table are misuse and leave the
 * folder empty.
 */
#include "tools/sample_recordings/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sample_recordings::CommandLine;
using sample_recordings::read_command_line;

// The arguments are views of string literals, which live as long as the program, so the cases can
// be copied freely. They leave out the program name.
struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    CommandLine::Action action;
    std::string folder;
};

TEST(SampleRecordingsCommandLine, AnOptionIsNeverTakenAsTheFolder) {
    const std::vector<Case> cases = {
        {"a folder", {"out"}, CommandLine::Action::write, "out"},
        {"a folder spelt past the option rule", {"./--help"}, CommandLine::Action::write, "./--help"},
        {"a single-dash folder spelt past it", {"./-h"}, CommandLine::Action::write, "./-h"},
        {"help alone", {"--help"}, CommandLine::Action::help, ""},
        {"short help alone", {"-h"}, CommandLine::Action::help, ""},
        {"an unknown option", {"--verbose"}, CommandLine::Action::misuse, ""},
        {"an unknown short option", {"-x"}, CommandLine::Action::misuse, ""},
        {"a word after a single dash", {"-out"}, CommandLine::Action::misuse, ""},
        {"a dash alone", {"-"}, CommandLine::Action::misuse, ""},
        {"short help with a folder", {"-h", "out"}, CommandLine::Action::misuse, ""},
        {"two dashes alone", {"--"}, CommandLine::Action::misuse, ""},
        {"help with a folder", {"--help", "out"}, CommandLine::Action::misuse, ""},
        {"a folder and an option", {"out", "--force"}, CommandLine::Action::misuse, ""},
        {"nothing", {}, CommandLine::Action::misuse, ""},
        {"two folders", {"a", "b"}, CommandLine::Action::misuse, ""},
    };
    for (const auto& c : cases) {
        const CommandLine got = read_command_line(c.arguments);
        // The case name is added to the message because the loop alone would not show which row
        // failed.
        EXPECT_EQ(got.action, c.action) << c.name;
        EXPECT_EQ(got.folder, c.folder) << c.name;
    }
}

}  // namespace
