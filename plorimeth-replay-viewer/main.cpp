// The viewer application: the GTK shell around the toolkit-free viewer.
#include <cstdio>

#include "plorimeth-replay-viewer/platform/gtk_shell.h"
#include "plorimeth-replay-viewer/startup/startup.h"

int main(int argc, char** argv) {
    const viewer::ProcessStart start = viewer::read_process_start(argc, argv);
    auto shell = viewer::platform::create_gtk_shell();
    auto code = viewer::run_viewer(*shell, start);
    if (!code) {
        viewer::report_startup_failure(code.error(), stderr);
        return 1;
    }
    std::fflush(stdout);
    return *code;
}
