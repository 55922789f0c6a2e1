#include "run_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// How long one wait lasts before `stop` is asked again.
constexpr int PollMilliseconds = 50;

} // namespace

// Output, errors and status, each read into its own text.
constexpr int Channels = 3;

struct TProcess::TState {
    pid_t Child = -1;
    bool Ended = false;
    // The input goes through a socket: a program that stops reading early
    // makes a send fail, where a pipe's write would raise SIGPIPE and end
    // Orvenne.
    TDescriptor In;
    TDescriptor Mine[Channels];
    TProcessResult Result;

    bool Open() const
    {
        for (const TDescriptor& end : Mine)
            if (end.Value >= 0)
                return true;
        return false;
    }
    // Waits up to `milliseconds` for what it writes, and for room in its
    // input when `writing`; reads what came. False on a failure of poll.
    bool Drain(int milliseconds, bool writing, bool& writable)
    {
        pollfd watched[Channels + 1];
        std::string* const into[Channels] = {&Result.Out, &Result.Err, &Result.StatusLines};
        for (int i = 0; i < Channels; ++i)
            watched[i] = {Mine[i].Value, POLLIN, 0};
        watched[Channels] = {writing ? In.Value : -1, POLLOUT, 0};
        if (poll(watched, Channels + 1, milliseconds) < 0)
            return errno == EINTR;
        for (int i = 0; i < Channels; ++i) {
            if (watched[i].fd < 0 || !(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t got = read(watched[i].fd, buffer, sizeof buffer);
            if (got > 0)
                into[i]->append(buffer, std::size_t(got));
            else if (got == 0 || errno != EINTR)
                Mine[i].Close();
        }
        writable = watched[Channels].fd >= 0 && (watched[Channels].revents & (POLLOUT | POLLHUP | POLLERR));
        return true;
    }
    // Killed, it ends at once, unless the kernel holds it in a read that
    // does not answer (a stalled share): then a thread of its own waits
    // for its end, and Orvenne does not.
    void Kill()
    {
        if (Child < 0 || Ended)
            return;
        kill(Child, SIGKILL);
        for (int tries = 0; tries < 20; ++tries) {
            int status = 0;
            const pid_t ended = waitpid(Child, &status, WNOHANG);
            if (ended == Child || (ended < 0 && errno != EINTR)) {
                Ended = true;
                Result.Ran = false;
                return;
            }
            usleep(10000);
        }
        std::thread([child = Child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        Ended = true;
        Result.Ran = false;
    }
    void Reap()
    {
        int status = 0;
        while (waitpid(Child, &status, 0) < 0 && errno == EINTR) {
        }
        Ended = true;
        Result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        Result.Ran = WIFEXITED(status);
    }
};

TProcess::TProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    : State(std::make_unique<TState>())
{
    if (arguments.empty())
        return;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    TDescriptor inTheirs(pair[1]);
    State->In.Value = pair[0];
    TDescriptor theirs[Channels];
    for (int i = 0; i < Channels; ++i)
        if (!Pipe(State->Mine[i], theirs[i]))
            return;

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
    if (spawned == 0)
        State->Child = child;
}

TProcess::~TProcess()
{
    State->Kill();
}

bool TProcess::Started() const
{
    return State->Child >= 0;
}

bool TProcess::Write(const std::uint8_t* bytes, std::size_t length, const TStopAsked& stop)
{
    TState& state = *State;
    if (state.Child < 0 || state.In.Value < 0)
        return false;
    std::size_t sent = 0;
    while (sent < length) {
        if (stop && stop())
            return false;
        bool writable = false;
        if (!state.Drain(PollMilliseconds, true, writable))
            return false;
        if (!writable)
            continue;
        const ssize_t put = send(state.In.Value, bytes + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) {
            sent += std::size_t(put);
        } else if (errno != EINTR && errno != EAGAIN) {
            state.In.Close(); // it reads no more
            return false;
        }
    }
    return true;
}

void TProcess::CloseInput()
{
    if (State->In.Value >= 0)
        shutdown(State->In.Value, SHUT_WR);
}

TProcessResult TProcess::Wait(std::chrono::milliseconds limit, const TStopAsked& stop)
{
    TState& state = *State;
    if (state.Child < 0)
        return state.Result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool late = false;
    while (state.Open()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (stop && stop())) {
            late = true;
            break;
        }
        bool writable = false;
        if (!state.Drain(int(std::min<long long>(left.count(), PollMilliseconds)), false, writable))
            break;
    }
    if (late)
        state.Kill();
    else
        state.Reap();
    state.Result.Ran = state.Result.Ran && !late;
    state.Result.Late = late && !(stop && stop());
    return state.Result;
}

TProcessResult RunProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          std::string_view input, std::chrono::milliseconds limit)
{
    TProcess process(arguments, environment);
    if (!process.Started())
        return {};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const TStopAsked late = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
    process.Write(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), late);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return process.Finish(std::max(left, std::chrono::milliseconds(0)));
}
