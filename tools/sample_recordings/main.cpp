// sample-recordings: writes the recordings that ship beside the viewer.
//
//   sample-recordings <folder>
//
// The packages are written into <folder>; the scratch storage they are made
// in lies inside it while the command runs and is removed afterwards.
// "--help" or "-h" prints the usage; any other argument that starts with "-"
// is refused (exit status 2) and nothing is written.

#include <cstdio>
#include <string_view>
#include <vector>

#include "tools/sample_recordings/command_line.h"
#include "tools/sample_recordings/sample_recordings.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto command = sample_recordings::read_command_line(arguments);
    if (command.action != sample_recordings::CommandLine::Action::write) {
        const bool help = command.action == sample_recordings::CommandLine::Action::help;
        std::fwrite(sample_recordings::kUsage.data(), 1, sample_recordings::kUsage.size(), help ? stdout : stderr);
        return help ? 0 : 2;
    }
    auto written = sample_recordings::write_shipped_recordings(command.folder, command.folder);
    if (!written) {
        std::fprintf(stderr, "sample-recordings: %s\n", written.error().c_str());
        return 1;
    }
    for (const auto& name : *written) std::printf("%s\n", name.c_str());
    return 0;
}
