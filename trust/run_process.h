// Runs a helper program (gpgv): what it is given on its standard input,
// piece by piece or whole, what it writes on its output, its errors and a
// status channel of its own. Never on the window's thread: its input may
// wait on the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TProcessResult {
    bool Ran = false; // it could be started, and ended in time
    bool Late = false; // it was killed at the time limit
    int Status = -1;  // its exit status
    std::string Out;
    std::string Err;
    std::string StatusLines; // what it wrote on the status channel
};

// An argument that stands for the status channel: replaced by the number
// the program is to write it to (a descriptor on POSIX systems, a handle
// on Windows, as GnuPG's programs take it with --status-fd).
inline constexpr std::string_view StatusChannel = "\x01status-channel";

// Asked now and then while Orvenne waits on the program: true ends the wait.
using TStopAsked = std::function<bool()>;

// A program started with its input open. `environment`: its whole
// environment, "NAME=value" each; nothing of Orvenne's own is passed on
// (on Windows, the system's folder is added, which its libraries need).
// Ending it before Finish, or dropping it, kills it: none outlives its
// caller's wish.
class TProcess {
public:
    TProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
    ~TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    bool Started() const;
    // Hands over the next bytes of its input. False once it takes no more
    // (it stopped reading, or ended), or once `stop` asked: what it has
    // is then what it gets.
    bool Write(const std::uint8_t* bytes, std::size_t length, const TStopAsked& stop = {});
    // No more input.
    void CloseInput();
    // Waits for its end, at most `limit`; past that, or once `stop` asks,
    // it is killed and Ran stays false. Its input stays as it is: another
    // thread may be writing it.
    TProcessResult Wait(std::chrono::milliseconds limit, const TStopAsked& stop = {});
    // Closes its input, and waits for its end.
    TProcessResult Finish(std::chrono::milliseconds limit, const TStopAsked& stop = {})
    {
        CloseInput();
        return Wait(limit, stop);
    }

    // What each system keeps of it.
    struct TState;

private:
    std::unique_ptr<TState> State;
};

// Runs the program to its end with `input` whole.
TProcessResult RunProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          std::string_view input, std::chrono::milliseconds limit);
