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

TProcessResult RunProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          std::string_view input, std::chrono::milliseconds limit)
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
    // Output, errors and status, each read into its own text.
    constexpr int Channels = 3;
    TDescriptor mine[Channels], theirs[Channels];
    for (int i = 0; i < Channels; ++i)
        if (!Pipe(mine[i], theirs[i]))
            return result;
    std::string* const into[Channels] = {&result.Out, &result.Err, &result.StatusLines};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inTheirs.Value, 0);
    for (int i = 0; i < Channels; ++i)
        posix_spawn_file_actions_adddup2(&actions, theirs[i].Value, i + 1);
    std::vector<std::string> words = arguments;
    for (std::string& word : words)
        if (word == StatusChannel)
            word = "3";
    std::vector<char*> argv, envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    inTheirs.Close();
    for (TDescriptor& end : theirs)
        end.Close();

    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t sent = 0;
    if (input.empty())
        shutdown(inMine.Value, SHUT_WR);
    bool late = false;
    const auto open = [&] {
        for (const TDescriptor& end : mine)
            if (end.Value >= 0)
                return true;
        return false;
    };
    while (open()) {
        pollfd watched[Channels + 1];
        for (int i = 0; i < Channels; ++i)
            watched[i] = {mine[i].Value, POLLIN, 0};
        watched[Channels] = {sent < input.size() ? inMine.Value : -1, POLLOUT, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        if (poll(watched, Channels + 1, int(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < Channels; ++i) {
            if (watched[i].fd < 0 || !(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t got = read(watched[i].fd, buffer, sizeof buffer);
            if (got > 0)
                into[i]->append(buffer, std::size_t(got));
            else if (got == 0 || errno != EINTR)
                mine[i].Close();
        }
        if (watched[Channels].fd >= 0 && (watched[Channels].revents & (POLLOUT | POLLHUP | POLLERR))) {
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
