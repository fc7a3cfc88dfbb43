// sample-recordings: writes the recordings that ship beside the viewer.
//
//   sample-recordings <folder>
//
// The packages are written into <folder>; the scratch storage they are made
// in lies inside it while the command runs and is removed afterwards.

#include <cstdio>

#include "tools/sample_recordings/sample_recordings.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample-recordings <folder>\n");
        return 2;
    }
    auto written = sample_recordings::write_shipped_recordings(argv[1], argv[1]);
    if (!written) {
        std::fprintf(stderr, "sample-recordings: %s\n", written.error().c_str());
        return 1;
    }
    for (const auto& name : *written) std::printf("%s\n", name.c_str());
    return 0;
}
