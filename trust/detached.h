// A thread left to end on its own (a read the kernel may hold, a killed
// program's last wait), that nobody joins.
#pragma once

#include <functional>
#include <memory>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#endif

// Runs `work` on a thread of its own, never joined. On Windows the thread
// is the system's own: the mingw-w64 threads' detach of a thread that has
// already ended may crash or hang it (seen under wine, a few times in a
// thousand quick reads).
inline void StartDetached(std::function<void()> work)
{
#ifdef _WIN32
    auto* handed = new std::function<void()>(std::move(work));
    const HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* given) -> DWORD {
            std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(given));
            (*work)();
            return 0;
        },
        handed, 0, nullptr);
    if (thread)
        CloseHandle(thread);
    else
        (*std::unique_ptr<std::function<void()>>(handed))(); // no thread to be had: done here and now
#else
    std::thread(std::move(work)).detach();
#endif
}
