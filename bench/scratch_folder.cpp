#include "bench/scratch_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

extern char** environ;

namespace bench_scratch {

namespace {

namespace fs = std::filesystem;

// The keeper reads a folder a line from its standard input, one end of a
// socket pair whose other end only this program holds: the system closes
// that end when the program ends, however it ends, and the keeper then
// removes what it was told of.  (A socket, not a pipe, so that a keeper gone
// early costs a failed send, not the program's end by SIGPIPE.)  It runs in a session of its own, so
// that a Ctrl+C or a test runner's end of the program's group leaves it
// its work, and holds none of the program's outputs, so that nobody waiting
// for them waits for it.
constexpr const char* kKeeperScript =
    "while IFS= read -r folder; do set -- \"$@\" \"$folder\"; done; exec rm -rf -- \"$@\"";

std::mutex g_mutex;
int g_keeper_input = -1;  // this program's end, once the keeper runs

bool start_keeper() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char sh[] = "sh", dash_c[] = "-c";
    std::string script = kKeeperScript;
    char* argv[] = {sh, dash_c, script.data(), nullptr};
    pid_t keeper = 0;
    const int spawned = ::posix_spawn(&keeper, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (spawned != 0) {
        ::close(ends[1]);
        return false;
    }
    g_keeper_input = ends[1];
    return true;
}

}  // namespace

void remove_when_program_ends(const fs::path& folder) {
    const std::string line = fs::absolute(folder).string() + "\n";
    // A name the keeper would read as two is left to the program's own
    // removal.
    if (line.find('\n') != line.size() - 1) return;
    const std::lock_guard lock(g_mutex);
    if (g_keeper_input < 0 && !start_keeper()) return;
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t wrote = ::send(g_keeper_input, line.data() + done, line.size() - done, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

fs::path new_scratch_folder(std::string_view name) {
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path folder = pattern;
    remove_when_program_ends(folder);
    return folder;
}

}  // namespace bench_scratch
