#include "plorimeth-replay-viewer/startup/startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <thread>
#include <utility>

#include "plorimeth-replay-viewer/assets/front_end_asset.h"
#include "plorimeth-replay-viewer/common/text.h"
#include "plorimeth-replay-viewer/viewer/worker.h"

namespace viewer {
namespace {

constexpr std::string_view kVerifyArgument = "--verify";

std::unexpected<StartupError> own_failure(std::string text) {
    return std::unexpected(StartupError{std::move(text), true});
}

std::optional<std::string> non_empty(const std::optional<std::string>& value) {
    if (value && !value->empty()) return value;
    return std::nullopt;
}

// The local application-data folder: LOCALAPPDATA, else XDG_DATA_HOME, else
// HOME/.local/share; an empty value counts as unset.
std::optional<std::filesystem::path> user_data_folder(const StartupEnvironment& environment) {
    if (auto value = non_empty(environment.local_app_data)) return std::filesystem::path(*value);
    if (auto value = non_empty(environment.xdg_data_home)) return std::filesystem::path(*value);
    if (auto value = non_empty(environment.home)) return std::filesystem::path(*value) / ".local" / "share";
    return std::nullopt;
}

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// What the event loop's handler holds for the life of the loop.
struct EventLoopState {
    platform::Shell& shell;
    RequestSender sender;
    std::optional<std::thread> worker;
};

void handle_window_event(EventLoopState& state, const platform::WindowEvent& event) {
    const int code = event.kind == platform::WindowEvent::Kind::close_requested ? 0 : event.exit_code;
    // The window goes before anything is waited for: the worker first
    // answers what is queued (an open of a long recording among it), and
    // the session folders, tens of thousands of files each, are removed
    // before it ends. A closed window must not stay on screen meanwhile.
    state.shell.hide_window();
    // Queued behind every request already sent, so those are answered first.
    // A send that fails because the worker has ended is of no concern.
    state.sender.send(WorkerMessage{StopWorker{}});
    if (state.worker) {
        std::thread worker = std::move(*state.worker);
        state.worker.reset();
        if (worker.joinable()) worker.join();
    }
    state.shell.exit_loop(code);
}

void handle_ipc_message(platform::Shell& shell, bool self_test, std::FILE* output, std::string_view body) {
    if (!self_test) return;
    std::fwrite(body.data(), 1, body.size(), output);
    std::fputc('\n', output);
    std::fflush(output);
    if (std::optional<int> code = ipc_exit_code(body)) shell.post_user_event(*code);
}

// The worker's thread body. A failure that escapes it ends only the thread;
// later requests then stay unanswered and the exit path still works.
void worker_thread(WorkerContext context) {
    try {
        run_protocol_worker(std::move(context));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plorimeth-replay: the protocol worker failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "plorimeth-replay: the protocol worker failed\n");
    }
}

}  // namespace

std::string StartupError::diagnostic() const { return own_message ? debug_quoted(text) : text; }

void report_startup_failure(const StartupError& error, std::FILE* stream) {
    std::fprintf(stream, "Error: %s\n", error.diagnostic().c_str());
    std::fflush(stream);
}

std::optional<int> ipc_exit_code(std::string_view body) {
    if (body == "PASS") return 0;
    if (body.size() >= 5 && body.starts_with("FAIL ")) return 1;
    return std::nullopt;
}

std::expected<StartupValues, StartupError> compute_startup_values(
    const std::expected<std::filesystem::path, std::string>& executable_path, std::span<const std::string> arguments,
    const StartupEnvironment& environment) {
    if (!executable_path) return std::unexpected(StartupError{executable_path.error(), false});
    StartupValues values;
    values.executable_folder = executable_path->parent_path();
    if (values.executable_folder.empty()) return own_failure("Missing executable directory");

    for (const std::string& argument : arguments) {
        if (argument == kVerifyArgument) {
            values.self_test = true;
        } else {
            values.inputs.emplace_back(argument);
        }
    }
    if (values.inputs.empty()) {
        values.inputs = {values.executable_folder / "Spatial.rcrd", values.executable_folder / "Raster.rcrd"};
    }

    std::optional<std::filesystem::path> data_folder = user_data_folder(environment);
    if (!data_folder) return own_failure("Missing user data directory");
    // Absolute from the start: imports and exports refuse relative paths,
    // and the folders must not move if the current folder changes.
    if (data_folder->is_relative()) data_folder = environment.current_folder / *data_folder;
    const std::filesystem::path viewer_folder = *data_folder / "Plorimeth Replay";
    values.library_folder = viewer_folder / "Library";

    if (values.self_test && environment.library_test && is_valid_utf8(*environment.library_test)) {
        values.test_stage = *environment.library_test;
    }

    const std::filesystem::path beside_executable = values.executable_folder / "WebView2";
    values.web_view_data_folder = environment.is_folder && environment.is_folder(beside_executable)
                                      ? beside_executable
                                      : viewer_folder / "WebView2";
    return values;
}

ProcessStart read_process_start(int argc, char** argv) {
    ProcessStart start;
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        start.executable_path = std::unexpected(error.message());
    } else {
        start.executable_path = std::move(executable);
    }
    for (int i = 1; i < argc; ++i) start.arguments.emplace_back(argv[i]);
    start.environment.local_app_data = environment_value("LOCALAPPDATA");
    start.environment.xdg_data_home = environment_value("XDG_DATA_HOME");
    start.environment.home = environment_value("HOME");
    start.environment.library_test = environment_value("PLORIMETH_LIBRARY_TEST");
    start.environment.current_folder = std::filesystem::current_path(error);
    start.environment.is_folder = [](const std::filesystem::path& path) {
        std::error_code ignored;
        return std::filesystem::is_directory(path, ignored);
    };
    return start;
}

std::expected<int, StartupError> run_viewer(platform::Shell& shell, const ProcessStart& start) {
    auto values = compute_startup_values(start.executable_path, start.arguments, start.environment);
    if (!values) return std::unexpected(std::move(values.error()));

    RequestChannel channel = make_request_channel();
    EventLoopState loop{shell, channel.sender, std::nullopt};
    const auto fail = [](std::string text) { return std::unexpected(StartupError{std::move(text), false}); };

    if (auto made =
            shell.create_event_loop([&loop](const platform::WindowEvent& event) { handle_window_event(loop, event); });
        !made) {
        return fail(std::move(made.error()));
    }
    if (auto made = shell.create_window({"Plorimeth Replay", 1000, 750, front_end_icon()}); !made) {
        return fail(std::move(made.error()));
    }
    if (auto made = shell.create_web_context(values->web_view_data_folder); !made) return fail(std::move(made.error()));

    try {
        loop.worker.emplace(worker_thread,
                            WorkerContext{std::move(channel.receiver), values->test_stage, values->inputs,
                                          values->library_folder, values->self_test, start.worker_session_started});
    } catch (const std::system_error& error) {
        return fail(std::string("could not start the protocol worker: ") + error.what());
    }

    platform::WebViewSettings web_view;
    web_view.scheme = "viewer";
    web_view.start_uri = "viewer://app/index.html";
    web_view.protocol_request = [sender = channel.sender](ViewerRequest request, Responder responder) {
        forward_protocol_request(sender, std::move(request), std::move(responder));
    };
    web_view.message = [&shell, self_test = values->self_test, output = start.self_test_output](std::string body) {
        handle_ipc_message(shell, self_test, output, body);
    };
    // A self-test run ends with the failure at once instead of waiting for a
    // page that is gone; a user gets the start page back, and with it the
    // Library, rather than a blank window.
    web_view.page_ended = [&shell, self_test = values->self_test, output = start.self_test_output](std::string why) {
        if (self_test) {
            handle_ipc_message(shell, true, output, "FAIL The page's web process ended: " + why);
        } else {
            shell.reload_web_view();
        }
    };
    // The page's background in its stored theme (index.html: `--background`
    // of the dark and the light set, the choice under "plorimeth-replay.theme").
    web_view.background_script =
        "(() => { try { return localStorage.getItem('plorimeth-replay.theme') === 'light' ? '#eff3f5' : '#131a20'; }"
        " catch (_) { return '#131a20'; } })()";
    web_view.background = "#131a20";
    if (auto made = shell.create_web_view(std::move(web_view)); !made) {
        // The worker would end once every sender is gone; a stop item makes
        // that independent of what the shell still holds.
        channel.sender.send(WorkerMessage{StopWorker{}});
        loop.worker->join();
        return fail(std::move(made.error()));
    }
    const int code = shell.run();
    // A loop that ended without an exit event still leaves the worker joined.
    if (loop.worker) handle_window_event(loop, {platform::WindowEvent::Kind::user_exit, code});
    return code;
}

}  // namespace viewer
