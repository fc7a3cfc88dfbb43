/*
 * Starts each command with its output piped to the next one's input, then waits for all that
 * started. The loop carries one descriptor forward, the read end of the newest pipe; a failure
 * stops further starts but not the waiting.
 */
#include "bench/process_floor.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench_floor {

bool run_pipeline(const std::vector<std::vector<std::string>>& commands) {
    std::vector<pid_t> started;
    int input = -1;
    bool ok = !commands.empty();
    for (std::size_t i = 0; ok && i < commands.size(); ++i) {
        int output = -1;
        int next_input = -1;
        if (i + 1 < commands.size()) {
            int ends[2];
            // Close-on-exec keeps a child from holding the read end of its own output pipe, which
            // would hide its reader's exit; the dup2 copies stay open.
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                ok = false;
                break;
            }
            next_input = ends[0];
            output = ends[1];
        } else {
            output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (output < 0) {
                ok = false;
                break;
            }
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const auto& arg : commands[i]) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
            started.push_back(pid);
        else
            ok = false;
        posix_spawn_file_actions_destroy(&actions);
        ::close(output);
        if (input >= 0) ::close(input);
        input = next_input;
    }
    // Open here only when the loop stopped early; closing it before the waits keeps an earlier
    // command from blocking on a full pipe.
    if (input >= 0) ::close(input);
    for (const pid_t pid : started) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    return ok;
}

}  // namespace bench_floor
