#include "run_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class TDescriptor {
public:
    TDescriptor() = default;
    explicit TDescriptor(int descriptor)
        : Value(descriptor)
    {
    }
    ~TDescriptor() { Close(); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    void Close()
    {
        if (Value >= 0)
            close(Value);
        Value = -1;
    }
    int Value = -1;
};

// Both ends close when a program is started: only the child's copies,
// made by dup2, stay open in it.
bool Pipe(TDescriptor& read, TDescriptor& write)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    read.Value = ends[0];
    write.Value = ends[1];
    return true;
}

} // namespace

TProcessResult RunProcess(const std::vector<std::string>& arguments, std::string_view input,
                          std::chrono::milliseconds limit)
{
    TProcessResult result;
    if (arguments.empty())
        return result;
    // The input goes through a socket: a program that stops reading early
    // makes a send fail, where a pipe's write would raise SIGPIPE and end
    // Orvenne.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return result;
    TDescriptor inMine(pair[0]), inTheirs(pair[1]);
    TDescriptor outMine, outTheirs, errMine, errTheirs;
    if (!Pipe(outMine, outTheirs) || !Pipe(errMine, errTheirs))
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inTheirs.Value, 0);
    posix_spawn_file_actions_adddup2(&actions, outTheirs.Value, 1);
    posix_spawn_file_actions_adddup2(&actions, errTheirs.Value, 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    inTheirs.Close();
    outTheirs.Close();
    errTheirs.Close();

    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t sent = 0;
    if (input.empty())
        shutdown(inMine.Value, SHUT_WR);
    bool late = false;
    while (outMine.Value >= 0 || errMine.Value >= 0) {
        pollfd watched[3] = {{outMine.Value, POLLIN, 0}, {errMine.Value, POLLIN, 0},
                             {sent < input.size() ? inMine.Value : -1, POLLOUT, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        if (poll(watched, 3, int(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || !(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t got = read(watched[i].fd, buffer, sizeof buffer);
            if (got > 0)
                (i == 0 ? result.Out : result.Err).append(buffer, std::size_t(got));
            else if (got == 0 || errno != EINTR)
                (i == 0 ? outMine : errMine).Close();
        }
        if (watched[2].fd >= 0 && (watched[2].revents & (POLLOUT | POLLHUP | POLLERR))) {
            const ssize_t put = send(inMine.Value, input.data() + sent, input.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put > 0)
                sent += std::size_t(put);
            else if (errno != EINTR && errno != EAGAIN)
                sent = input.size(); // it read no more: what it has is what it gets
            if (sent == input.size())
                shutdown(inMine.Value, SHUT_WR);
        }
    }
    if (late)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.Ran = !late && WIFEXITED(status);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
