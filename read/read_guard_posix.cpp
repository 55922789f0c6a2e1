#include "read_guard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace {

struct TArmedRange {
    const std::uint8_t* Begin;
    const std::uint8_t* End;
    TArmedRange* Outer;
    sigjmp_buf Jump;
};

// Per thread, so that a fault is only ever taken back by the thread that
// armed the range it fell in.
thread_local TArmedRange* ArmedRange = nullptr;
struct sigaction PreviousAction;

void HandOn(int signal, siginfo_t* info, void* context)
{
    const bool fromKernel = info->si_code > 0;
    if (PreviousAction.sa_flags & SA_SIGINFO) {
        PreviousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (PreviousAction.sa_handler != SIG_DFL && PreviousAction.sa_handler != SIG_IGN) {
        PreviousAction.sa_handler(signal);
        return;
    }
    if (PreviousAction.sa_handler == SIG_IGN && !fromKernel)
        return;
    // The default ends the process. A fault strikes again as the instruction
    // is retried; a signal that was sent is sent again.
    sigaction(SIGBUS, &PreviousAction, nullptr);
    if (!fromKernel)
        raise(signal);
}

void OnSigbus(int signal, siginfo_t* info, void* context)
{
    TArmedRange* range = ArmedRange;
    const auto* address = static_cast<const std::uint8_t*>(info->si_addr);
    if (range && info->si_code > 0 && address >= range->Begin && address < range->End)
        siglongjmp(range->Jump, 1);
    HandOn(signal, info, context);
}

void InstallOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action = {};
        action.sa_sigaction = OnSigbus;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &PreviousAction);
    });
}

} // namespace

// Between sigsetjmp and the engine lie only frames with nothing to destroy
// (the feed's call and the engine's), so jumping over them loses nothing.
bool FeedGuarded(const TFeed& feed, const std::uint8_t* input, std::uint32_t length)
{
    InstallOnce();
    TArmedRange range;
    range.Begin = input;
    range.End = input + length;
    range.Outer = ArmedRange;
    if (sigsetjmp(range.Jump, 1) != 0) {
        ArmedRange = range.Outer;
        return false;
    }
    ArmedRange = &range;
    feed(input, length);
    ArmedRange = range.Outer;
    return true;
}
