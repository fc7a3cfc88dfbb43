/*
 * Sorts the arguments into help, misuse or a folder to write; help is tested first because its
 * flags also start with a dash.
 */
#include "tools/sample_recordings/command_line.h"

namespace sample_recordings {

CommandLine read_command_line(std::span<const std::string_view> arguments) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))
        return {CommandLine::Action::help, {}};
    if (arguments.size() != 1 || arguments[0].starts_with("-")) return {CommandLine::Action::misuse, {}};
    return {CommandLine::Action::write, std::string(arguments[0])};
}

}  // namespace sample_recordings
