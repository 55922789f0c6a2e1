/*
 * Reads a small file on a detached thread while the caller waits a limited time for the result.
 * Both sides share one pending record, so whichever leaves last frees it. A read that outlasts the
 * wait puts its folder on a list, and later calls for that folder return Stalled without starting
 * a thread until the hung read ends.
 */
#include "side_file.h"

#include "detached.h"
#include "text.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<long long> LimitMilliseconds{10000};

// One read, shared by the thread that reads and the one that waits: the
// waiter may leave, the reader ends when the kernel lets it.
struct TPending {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    TSideFile File;
};

// The folders where a read still hangs.
std::mutex StalledLock;
std::vector<std::pair<std::filesystem::path, std::weak_ptr<TPending>>> Stalled;

bool FolderStalled(const std::filesystem::path& folder)
{
    const std::lock_guard<std::mutex> lock(StalledLock);
    // The reader's thread holds the last strong reference once the waiter has left, so an expired
    // entry means that read has ended and its folder may be tried again.
    std::erase_if(Stalled, [](const auto& stalled) { return stalled.second.expired(); });
    return std::any_of(Stalled.begin(), Stalled.end(), [&](const auto& stalled) { return stalled.first == folder; });
}

TSideFile ReadNow(const std::filesystem::path& path, std::uintmax_t largest, TLinks links)
{
    TSideFile file;
    std::error_code error;
    const auto status = links == TLinks::Followed ? std::filesystem::status(path, error)
                                                  : std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::exists(status))
        return file;
    // Tested before the open, since opening a FIFO could block; an unfollowed link also ends here.
    if (!std::filesystem::is_regular_file(status)) {
        file.Outcome = TSideRead::NotAFile;
        return file;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.Outcome = TSideRead::Unreadable;
        return file;
    }
    // In pieces, up to one byte past the largest: a list of some hundred
    // bytes costs no sixteen megabytes of memory to fill.
    char piece[1 << 16];
    // The last, short read sets the stream's fail state but still counts its bytes. With largest
    // at 100000, a 200000-byte file stops after two pieces, at 131072, and is TooLarge.
    while (file.Bytes.size() <= largest && in.read(piece, sizeof piece).gcount() > 0)
        file.Bytes.append(piece, std::size_t(in.gcount()));
    if (in.bad()) {
        file.Bytes.clear();
        file.Outcome = TSideRead::Unreadable;
        return file;
    }
    file.Outcome = file.Bytes.size() > largest ? TSideRead::TooLarge : TSideRead::Read;
    if (file.Outcome == TSideRead::TooLarge)
        file.Bytes.clear();
    return file;
}

} // namespace

TSideFile ReadSideFile(const std::string& path, std::uintmax_t largest, TLinks links)
{
    const std::filesystem::path native = NativePath(path);
    const std::filesystem::path folder = native.parent_path();
    if (FolderStalled(folder))
        return {TSideRead::Stalled, {}};
    auto pending = std::make_shared<TPending>();
    // Captures copies, because the caller may have returned before the read ends.
    StartDetached([pending, native, largest, links] {
        TSideFile file = ReadNow(native, largest, links);
        const std::lock_guard<std::mutex> lock(pending->Lock);
        pending->File = std::move(file);
        pending->Finished = true;
        pending->Done.notify_all();
    });
    std::unique_lock<std::mutex> lock(pending->Lock);
    // The predicate covers a reader that finished before the wait began, and spurious wakeups.
    if (pending->Done.wait_for(lock, std::chrono::milliseconds(LimitMilliseconds.load()),
                               [&] { return pending->Finished; }))
        return std::move(pending->File);
    // Released first, so the reader can still store its result and the two locks are never held
    // together.
    lock.unlock();
    const std::lock_guard<std::mutex> stalled(StalledLock);
    Stalled.emplace_back(folder, pending);
    return {TSideRead::Stalled, {}};
}

void SetSideFileLimit(std::chrono::milliseconds limit)
{
    LimitMilliseconds = limit.count();
}
