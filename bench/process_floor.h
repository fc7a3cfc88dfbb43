#pragma once
// Tools run as the floor of a benchmark, started directly rather than
// through a shell, so what is timed is the tools' own work and their start.

#include <string>
#include <vector>

namespace bench_floor {

// Runs the commands as one pipeline (each one's output the next one's
// input, the last one's output to /dev/null) and waits for all of them;
// true when every command exited with 0.
bool run_pipeline(const std::vector<std::vector<std::string>>& commands);

}  // namespace bench_floor
