#pragma once
// Start-up and shutdown: the folders and inputs of a run, the order in which
// the window, the web view and the protocol worker come up, and how the
// window's close request or the self-test's verdict ends the process.

#include <cstdio>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plorimeth-replay-viewer/platform/shell.h"

namespace viewer {

struct ReplaySession;

struct StartupError {
    std::string text;
    // The start-up's own messages print quoted; errors of the system, the
    // window or the web view print as their own text.
    bool own_message = false;

    std::string diagnostic() const;
};

// What the process was started with.
struct StartupEnvironment {
    std::optional<std::string> local_app_data;  // LOCALAPPDATA
    std::optional<std::string> xdg_data_home;   // XDG_DATA_HOME
    std::optional<std::string> home;            // HOME
    std::optional<std::string> library_test;    // PLORIMETH_LIBRARY_TEST
    std::filesystem::path current_folder;
    std::function<bool(const std::filesystem::path&)> is_folder;
};

struct StartupValues {
    std::filesystem::path executable_folder;
    bool self_test = false;
    std::vector<std::filesystem::path> inputs;
    std::filesystem::path library_folder;  // always absolute
    std::string test_stage;
    std::filesystem::path web_view_data_folder;
};

// The values of a run, computed once, in this order: executable folder,
// arguments, user data folder, test stage, web view data folder.
std::expected<StartupValues, StartupError> compute_startup_values(
    const std::expected<std::filesystem::path, std::string>& executable_path, std::span<const std::string> arguments,
    const StartupEnvironment& environment);

// The exit code that a self-test message asks for: "PASS" 0, "FAIL " and a
// reason 1, anything else none.
std::optional<int> ipc_exit_code(std::string_view body);

// "Error: " and the error's diagnostic form, one line.
void report_startup_failure(const StartupError& error, std::FILE* stream);

struct ProcessStart {
    std::expected<std::filesystem::path, std::string> executable_path;
    std::vector<std::string> arguments;  // after the program name
    StartupEnvironment environment;
    // Where the self-test's messages are printed, one per line.
    std::FILE* self_test_output = stdout;
    // Handed to the worker (WorkerContext::session_started).
    std::function<void(ReplaySession&)> worker_session_started = nullptr;
};

// The path of the running executable and the process's environment.
ProcessStart read_process_start(int argc, char** argv);

// Brings the viewer up on `shell` and runs its event loop. Gives the exit
// code the loop ended with, or the first start-up failure.
std::expected<int, StartupError> run_viewer(platform::Shell& shell, const ProcessStart& start);

}  // namespace viewer
