#pragma once
// What the command line of sample-recordings asks for. Its one argument is
// the folder to write into; an argument that starts with "-" is an option,
// never a folder name, so a mistyped option cannot leave a folder named
// after it (a folder whose name starts with "-" is given as "./-name").

#include <span>
#include <string>
#include <string_view>

namespace sample_recordings {

inline constexpr std::string_view kUsage = "usage: sample-recordings <folder>\n";

struct CommandLine {
    enum class Action {
        write,   // write the recordings into `folder`
        help,    // "--help" or "-h": print the usage on standard output, exit 0
        misuse,  // print the usage on standard error, exit 2, write nothing
    };
    Action action = Action::misuse;
    std::string folder;
};

// `arguments` are those after the program name.
CommandLine read_command_line(std::span<const std::string_view> arguments);

}  // namespace sample_recordings
