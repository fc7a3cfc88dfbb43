// Start-up values, the self-test messages and the order of start-up and
// shutdown, driven through a shell without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "plorimeth-replay-viewer/replay/replay_session.h"
#include "plorimeth-replay-viewer/startup/startup.h"
#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

using viewer::StartupEnvironment;
using viewer::platform::WindowEvent;

// Leaves xdg_data_home and home for the caller to set, and answers no to each folder question, so
// the WebView2 data goes to the user data folder unless a test replaces is_folder.
StartupEnvironment environment_with(std::optional<std::string> local_app_data) {
    StartupEnvironment environment;
    environment.local_app_data = std::move(local_app_data);
    environment.current_folder = "/work/here";
    environment.is_folder = [](const std::filesystem::path&) { return false; };
    return environment;
}

// With no inputs given, two default packages beside the executable are used. They are listed
// although is_folder says no to everything and /opt/viewer need not exist.
TEST(StartupValues, DefaultsWithoutArguments) {
    auto values = viewer::compute_startup_values(std::filesystem::path("/opt/viewer/plorimeth-replay"), {},
                                                 environment_with("/home/u/AppData"));
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->executable_folder, "/opt/viewer");
    EXPECT_FALSE(values->self_test);
    EXPECT_EQ(values->inputs,
              (std::vector<std::filesystem::path>{"/opt/viewer/Spatial.rcrd", "/opt/viewer/Raster.rcrd"}));
    EXPECT_EQ(values->library_folder, "/home/u/AppData/Plorimeth Replay/Library");
    EXPECT_EQ(values->test_stage, "");
    EXPECT_EQ(values->web_view_data_folder, "/home/u/AppData/Plorimeth Replay/WebView2");
}

TEST(StartupValues, VerifyFlagAndInputsComeFromTheArguments) {
    StartupEnvironment environment = environment_with("/data");
    environment.library_test = "save";
    // Just the exact text "--verify" is the flag, and its second occurrence is dropped too.
    // "--Verify" and "-verify" differ from it and stay in the list as inputs, in their order and
    // without being made absolute.
    const std::vector<std::string> arguments = {"--verify", "b.rcrd", "--Verify", "-verify", "--verify", "/x/a.zip"};
    auto values = viewer::compute_startup_values(std::filesystem::path("/opt/v/app"), arguments, environment);
    ASSERT_TRUE(values.has_value());
    EXPECT_TRUE(values->self_test);
    EXPECT_EQ(values->inputs, (std::vector<std::filesystem::path>{"b.rcrd", "--Verify", "-verify", "/x/a.zip"}));
    EXPECT_EQ(values->test_stage, "save");

    // The stage is read only in self-test mode, and only as valid text.
    const std::vector<std::string> plain = {"a.rcrd"};
    // The environment still says "save" here, but without --verify the stage stays empty.
    EXPECT_EQ(viewer::compute_startup_values(std::filesystem::path("/opt/v/app"), plain, environment)->test_stage, "");
    // The byte 0xff cannot occur in UTF-8, so the value is treated as if no stage were set. The
    // escape ends before the v, which is not a hex digit.
    environment.library_test = std::string("sa\xffve");
    const std::vector<std::string> verify = {"--verify"};
    EXPECT_EQ(viewer::compute_startup_values(std::filesystem::path("/opt/v/app"), verify, environment)->test_stage, "");
}

TEST(StartupValues, UserDataFolderFallsBackAndIsMadeAbsolute) {
    struct Case {
        std::optional<std::string> local_app_data, xdg_data_home, home;
        std::string library;  // empty: "Missing user data directory"
    };
    // The rows go through the fallback in order: local_app_data, then xdg_data_home, then home
    // with .local/share added. An empty string counts as unset, as the third and last rows show. A
    // relative folder is joined to current_folder, so "relative" becomes /work/here/relative.
    const Case cases[] = {
        {"/appdata", "/xdg", "/home/u", "/appdata/Plorimeth Replay/Library"},
        {std::nullopt, "/xdg", "/home/u", "/xdg/Plorimeth Replay/Library"},
        {"", "", "/home/u", "/home/u/.local/share/Plorimeth Replay/Library"},
        {"relative", std::nullopt, std::nullopt, "/work/here/relative/Plorimeth Replay/Library"},
        {std::nullopt, std::nullopt, std::nullopt, ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        StartupEnvironment environment = environment_with(c.local_app_data);
        environment.xdg_data_home = c.xdg_data_home;
        environment.home = c.home;
        auto values = viewer::compute_startup_values(std::filesystem::path("/opt/v/app"), {}, environment);
        if (c.library.empty()) {
            ASSERT_FALSE(values.has_value());
            // The inner quotes are part of the diagnostic: this message is reported in quoted
            // form.
            EXPECT_EQ(values.error().diagnostic(), "\"Missing user data directory\"");
        } else {
            ASSERT_TRUE(values.has_value()) << c.library;
            EXPECT_EQ(values->library_folder, c.library);
        }
    }
}

TEST(StartupValues, WebViewDataBesideTheExecutableWhenThatFolderExists) {
    StartupEnvironment environment = environment_with("/data");
    // Says yes to exactly one path, the WebView2 folder next to /opt/v/app. That is enough to win
    // over the one under /data.
    environment.is_folder = [](const std::filesystem::path& path) { return path == "/opt/v/WebView2"; };
    auto values = viewer::compute_startup_values(std::filesystem::path("/opt/v/app"), {}, environment);
    EXPECT_EQ(values->web_view_data_folder, "/opt/v/WebView2");
}

// Two different failures: the system could not tell the path, whose error text passes through
// unquoted, and a bare file name, which has no parent folder to take and gives a quoted message.
TEST(StartupValues, ExecutablePathFailures) {
    auto unknown = viewer::compute_startup_values(std::unexpected(std::string("No such file or directory")), {},
                                                  environment_with("/data"));
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().diagnostic(), "No such file or directory");
    auto no_parent =
        viewer::compute_startup_values(std::filesystem::path("plorimeth-replay"), {}, environment_with("/data"));
    ASSERT_FALSE(no_parent.has_value());
    EXPECT_EQ(no_parent.error().diagnostic(), "\"Missing executable directory\"");
}

// The flag in each failure chooses the form. With true, the message is put in quotes and its
// quotes and backslashes are escaped; with false, it is printed as it is.
TEST(StartupFailure, ReportsOneErrorLineWithTheQuotedMessage) {
    std::FILE* out = std::tmpfile();
    viewer::report_startup_failure({"Missing user data directory", true}, out);
    viewer::report_startup_failure({"a \"quoted\" C:\\path", true}, out);
    viewer::report_startup_failure({"cannot open a display for the window", false}, out);
    // A stream that was written to must be repositioned before it is read, and the reading has to
    // start at the first line.
    std::rewind(out);
    char buffer[512] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, n),
              "Error: \"Missing user data directory\"\n"
              "Error: \"a \\\"quoted\\\" C:\\\\path\"\n"
              "Error: cannot open a display for the window\n");
}

// PASS must match exactly, so "PASS " with a space is no verdict. FAIL needs the space after it,
// but not a reason: "FAIL " gives 1 while "FAIL" gives nothing. Case matters as well.
TEST(SelfTestMessages, OnlyTheVerdictsEndTheProcess) {
    struct Case {
        const char* body;
        std::optional<int> code;
    };
    const Case cases[] = {{"PASS", 0},
                          {"FAIL timeout", 1},
                          {"FAIL ", 1},
                          {"PASS ", std::nullopt},
                          {"FAIL", std::nullopt},
                          {"pass", std::nullopt},
                          {"STATE {}", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(viewer::ipc_exit_code(c.body), c.code) << c.body;
}

// A shell whose "event loop" runs a script, then delivers the queued user
// events until the viewer leaves the loop.
class ScriptedShell final : public viewer::platform::Shell {
public:
    // Like the other creation steps, it records the call before it returns the result, so a
    // failing step is still the last entry in calls. The handler is kept for run() to deliver
    // events to.
    std::expected<void, std::string> create_event_loop(std::function<void(const WindowEvent&)> handler) override {
        calls.push_back("event loop");
        handler_ = std::move(handler);
        return step_result("event loop");
    }
    std::expected<void, std::string> create_window(const viewer::platform::WindowSettings& s) override {
        calls.push_back("window " + s.title + " " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                        (s.icon_png.starts_with("\x89PNG") ? " with icon" : " without icon"));
        return step_result("window");
    }
    std::expected<void, std::string> create_web_context(const std::filesystem::path& folder) override {
        calls.push_back("web context " + folder.string());
        return step_result("web context");
    }
    // The address is recorded before s is moved from. The kept settings hold the viewer's
    // callbacks, through which scripts send messages and requests as a page would.
    std::expected<void, std::string> create_web_view(viewer::platform::WebViewSettings s) override {
        calls.push_back("web view " + s.start_uri);
        web_view = std::move(s);
        return step_result("web view");
    }
    void reload_web_view() override { calls.push_back("reload"); }
    // on_hide runs inside the call, so a test can look at the disk at the moment the window
    // disappears, before the viewer goes on to shut down.
    void hide_window() override {
        calls.push_back("hide window");
        if (on_hide) on_hide();
    }
    // The lock lets another thread post while run() takes events from the queue.
    void post_user_event(int code) override {
        std::lock_guard lock(mutex_);
        user_events_.push_back(code);
    }
    // The first code wins. A later call cannot change the result that run() returns.
    void exit_loop(int code) override {
        if (!exit_code) exit_code = code;
    }
    // The script runs to its end before the first event is delivered, so what it posts waits in
    // the queue. The exit code is checked before each event, and once it is set the events still
    // queued are not delivered.
    int run() override {
        calls.push_back("run");
        if (script) script(*this);
        for (;;) {
            if (exit_code) return *exit_code;
            std::unique_lock lock(mutex_);
            if (user_events_.empty()) break;
            const int code = user_events_.front();
            user_events_.pop_front();
            // Released before the handler is called, because a handler that posts an event would
            // lock the same mutex again and block. On the break above, the lock goes with the
            // loop's scope.
            lock.unlock();
            handler_({WindowEvent::Kind::user_exit, code});
        }
        // Nothing ended the loop: the user closes the window.
        handler_({WindowEvent::Kind::close_requested, 0});
        // -1 marks a close request that did not make the viewer leave the loop, so it cannot pass
        // for a normal end with 0.
        return exit_code.value_or(-1);
    }

    // Sends a request as the web view would; the answer arrives on the worker thread.
    std::future<viewer::ViewerResponse> request(std::string uri, std::string method = "GET", std::string body = "") {
        // Shared, because a promise cannot be copied and the callback holding it may need to be.
        // If the last copy of the callback goes without being called, the promise is broken and
        // get() on the future throws instead of waiting for good.
        auto answered = std::make_shared<std::promise<viewer::ViewerResponse>>();
        auto answer = answered->get_future();
        web_view.protocol_request(
            {std::move(method), std::move(uri), {}, std::move(body)},
            [answered](viewer::ViewerResponse response) { answered->set_value(std::move(response)); });
        return answer;
    }

    std::vector<std::string> calls;
    // Names the step that should fail, spelled as in step_result. Left empty, it matches no step
    // and all of them succeed.
    std::string fail_step;
    viewer::platform::WebViewSettings web_view;
    std::function<void(ScriptedShell&)> script;
    std::function<void()> on_hide;
    std::optional<int> exit_code;

private:
    std::expected<void, std::string> step_result(const std::string& step) {
        if (step == fail_step) return std::unexpected(step + " failed");
        return {};
    }
    std::function<void(const WindowEvent&)> handler_;
    std::mutex mutex_;
    std::deque<int> user_events_;
};

class RunViewer : public testing::Test {
protected:
    void SetUp() override {
        start.executable_path = std::filesystem::path("/opt/viewer/plorimeth-replay");
        // A user data folder that does not exist. Tests that open recordings replace it with a
        // real one.
        start.environment = environment_with("/nonexistent/appdata");
        start.self_test_output = std::tmpfile();
    }
    void TearDown() override { std::fclose(start.self_test_output); }
    // Returns everything printed so far, from the start of the file, so it can be compared as a
    // whole after the viewer has ended.
    std::string printed() {
        std::fflush(start.self_test_output);
        std::rewind(start.self_test_output);
        std::string text;
        // c is an int so that EOF stays distinct from each possible byte value.
        for (int c; (c = std::fgetc(start.self_test_output)) != EOF;) text += static_cast<char>(c);
        return text;
    }

    viewer::ProcessStart start;
    ScriptedShell shell;
};

// Of the five messages, "PASS" is the first real verdict and decides the code 0. "FAIL late"
// arrives after it and is still printed, but does not change the result. The calls show the window
// being hidden once, after the loop.
TEST_F(RunViewer, StartsInOrderAndEndsWithThePageVerdictAfterTheQueueDrains) {
    start.arguments = {"--verify", "a.rcrd"};
    std::future<viewer::ViewerResponse> inputs;
    shell.script = [&](ScriptedShell& s) {
        inputs = s.request("viewer://app/inputs");
        s.web_view.message("progress: opened a.rcrd");
        s.web_view.message("PASS ");
        s.web_view.message("FAIL");
        s.web_view.message("PASS");
        s.web_view.message("FAIL late");
    };
    auto code = viewer::run_viewer(shell, start);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"event loop", "window Plorimeth Replay 1000x750 with icon",
                                                     "web context /nonexistent/appdata/Plorimeth Replay/WebView2",
                                                     "web view viewer://app/index.html", "run", "hide window"}));
    // The request sent before the verdict was answered before the worker ended.
    ASSERT_EQ(inputs.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    // The future was ready just above, so get() does not block. testStage is empty although this
    // is a self-test, because the environment sets no library_test.
    EXPECT_EQ(inputs.get().body, "{\"names\":[\"a.rcrd\"],\"testStage\":\"\",\"verify\":true}");
    EXPECT_EQ(printed(), "progress: opened a.rcrd\nPASS \nFAIL\nPASS\nFAIL late\n");
}

// Closing right after switching recordings: the window goes while the
// replaced recording's folder still waits for the remover (held here), and
// the viewer ends only once that folder, and the open one, are gone.
TEST_F(RunViewer, ClosingHidesTheWindowBeforeWaitingForTheReplacedFolderAndEndsWithItRemoved) {
    // A real user data folder, since this test opens recordings and looks at what is on disk.
    viewer_test::TestFolder data;
    start.environment = environment_with(data.path.string());
    const std::filesystem::path sessions = data / "Plorimeth Replay" / "Sessions";
    recording_fixture::RecordingFixtureSpec spec;
    spec.sample_streams.push_back({});
    spec.sample_streams.back().frame_count = 1000;
    // Writes a recording to storage, exports it as a package and keeps the bytes, which serve as
    // the body of both open requests.
    auto built = recording_fixture::write_recording_fixture(data / "storage", spec);
    ASSERT_TRUE(built) << built.error();
    ASSERT_TRUE(recording_fixture::export_recording_fixture(data / "storage", built->capture_id, data / "a.rcrd"));
    const std::string package = test_support::read_file(data / "a.rcrd");

    std::optional<viewer::FolderRemover::Hold> held;
    // Takes the hold when the worker's session starts, before a recording has been opened. It is
    // kept outside the callback so that it lasts until on_hide lets it go.
    start.worker_session_started = [&](viewer::ReplaySession& session) { held.emplace(session.remover); };
    std::string replaced;
    shell.script = [&](ScriptedShell& s) {
        // get() waits for the answer, so the listing that follows has exactly one name in it, the
        // folder that the second open will replace.
        EXPECT_EQ(s.request("viewer://app/replay/open", "POST", package).get().status, 200);
        replaced = viewer_test::folder_listing(sessions);
        EXPECT_EQ(s.request("viewer://app/replay/open", "POST", package).get().status, 200);
    };
    shell.on_hide = [&] {
        const std::string listed = viewer_test::folder_listing(sessions);
        // Names in the listing are separated by a space, so one space means two folders: the
        // replaced one and the open one.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), ' '), 1) << listed;
        EXPECT_TRUE(std::filesystem::exists(sessions / replaced / "replays" / "catalog.json")) << replaced;
        // Has to happen here. The viewer waits for the folders after hiding the window, and would
        // not finish with the remover still held.
        held.reset();
    };
    EXPECT_EQ(viewer::run_viewer(shell, start).value(), 0);
    EXPECT_EQ(shell.calls.back(), "hide window");
    EXPECT_EQ(viewer_test::folder_listing(sessions), "");
}

TEST_F(RunViewer, FailVerdictEndsWithOne) {
    start.arguments = {"--verify"};
    // The text after "FAIL " is free and does not affect the code; the whole line is printed.
    shell.script = [](ScriptedShell& s) { s.web_view.message("FAIL Timeout waiting"); };
    EXPECT_EQ(viewer::run_viewer(shell, start).value(), 1);
    EXPECT_EQ(printed(), "FAIL Timeout waiting\n");
}

// In a self-test, the end of the page's process becomes a FAIL line and the code 1, with no
// reload. Without --verify the page is reloaded and the viewer runs on until the window is closed.
TEST_F(RunViewer, APageWhoseProcessEndedFailsTheSelfTestAndIsLoadedAgainForAUser) {
    shell.script = [](ScriptedShell& s) { s.web_view.page_ended("it crashed"); };
    start.arguments = {"--verify"};
    EXPECT_EQ(viewer::run_viewer(shell, start).value(), 1);
    EXPECT_EQ(printed(), "FAIL The page's web process ended: it crashed\n");
    EXPECT_EQ(std::count(shell.calls.begin(), shell.calls.end(), "reload"), 0);

    // A fresh shell, because the first one still has its recorded calls and its exit code, which
    // would end a second run at once.
    ScriptedShell user_shell;
    user_shell.script = [](ScriptedShell& s) { s.web_view.page_ended("it crashed"); };
    start.arguments = {};
    EXPECT_EQ(viewer::run_viewer(user_shell, start).value(), 0);
    EXPECT_EQ(std::vector<std::string>(user_shell.calls.end() - 2, user_shell.calls.end()),
              (std::vector<std::string>{"reload", "hide window"}));
}

TEST_F(RunViewer, WithoutSelfTestMessagesAreIgnoredAndClosingEndsWithZero) {
    // The same text would be a verdict with --verify. Here it is neither printed nor turned into a
    // code, and the 0 comes from closing the window.
    shell.script = [](ScriptedShell& s) { s.web_view.message("FAIL not for us"); };
    EXPECT_EQ(viewer::run_viewer(shell, start).value(), 0);
    EXPECT_EQ(printed(), "");
}

TEST_F(RunViewer, LaterRequestsAfterTheWorkerEndedAreReleasedUnanswered) {
    std::future<viewer::ViewerResponse> late;
    shell.script = [](ScriptedShell&) {};
    EXPECT_EQ(viewer::run_viewer(shell, start).value(), 0);
    // The shell still holds the request callback after run_viewer has returned. The request is
    // dropped without an answer, which breaks the promise, so get() throws rather than hanging.
    late = shell.request("viewer://app/inputs");
    EXPECT_THROW(late.get(), std::future_error);
}

TEST_F(RunViewer, StartupFailuresOfTheShellAreReturned) {
    for (const char* step : {"event loop", "window", "web context", "web view"}) {
        // A new shell for each step, so that calls ends with the step that failed. The check on
        // its last entry shows that no later step was tried.
        ScriptedShell failing;
        failing.fail_step = step;
        auto result = viewer::run_viewer(failing, start);
        ASSERT_FALSE(result.has_value()) << step;
        EXPECT_EQ(result.error().diagnostic(), std::string(step) + " failed");
        EXPECT_EQ(failing.calls.back().starts_with(step), true) << failing.calls.back();
    }
}

TEST_F(RunViewer, MissingUserDataFolderFailsBeforeAnyWindow) {
    // With none of the three user data sources set, the start-up values fail first, and the shell
    // is not called at all.
    start.environment = environment_with(std::nullopt);
    auto result = viewer::run_viewer(shell, start);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().diagnostic(), "\"Missing user data directory\"");
    EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
