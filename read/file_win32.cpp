// FileFingerprint on Windows: the file is read in large blocks with the
// sequential-scan hint, a helper thread reading ahead of the engine. A
// mapped view of a file that shrinks or whose share fails raises an in-page
// error that mingw cannot catch; a read just fails.
#include "file_read.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Strict: a name that is not valid UTF-8 converts to nothing, so that it
// can never name another file.
std::wstring Wide(const std::string& utf8)
{
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

// A whole number of blocks, so that nothing waits in Pending between them,
// and small enough to stay in the processor's cache between the copy and
// the hashing (1 MiB blocks measured 0.92 of the engine under wine).
constexpr DWORD ReadBlock = 256 << 10;

TFileFailure FailureOf(DWORD error)
{
    return FailureOfError(long(error));
}

// Pipes and devices: "\\.\...", "\\?\GLOBALROOT\...", and the names
// DOS kept for its devices (CON, NUL, COM1, ...), whatever follows a dot.
// Opening one can act on it, so none is opened.
bool IsDevice(const std::wstring& path)
{
    if (path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0 || path.rfind(L"\\\\?\\GLOBALROOT", 0) == 0)
        return true;
    const auto slash = path.find_last_of(L"\\/:");
    std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ')
        name.pop_back();
    for (wchar_t& c : name)
        if (c >= L'a' && c <= L'z')
            c = wchar_t(c - L'a' + L'A');
    if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" || name == L"CONOUT$")
        return true;
    return name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) && name[3] >= L'1' &&
           name[3] <= L'9';
}

class TFile {
public:
    explicit TFile(const std::wstring& path)
        : Handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr))
    {
    }
    ~TFile()
    {
        if (Handle != INVALID_HANDLE_VALUE)
            CloseHandle(Handle);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    const HANDLE Handle;
};

std::int64_t SizeNow(HANDLE handle)
{
    LARGE_INTEGER size;
    return GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
}

// The blocks of a file, read by a helper thread a few blocks ahead of the
// engine, so that copying them out of the system's cache (or waiting for the
// disk) overlaps the hashing. No more than the length the file had when
// opened is read, as with a mapping; a read that ends early ends the blocks.
struct TBlock {
    std::unique_ptr<std::uint8_t[]> Bytes{new std::uint8_t[ReadBlock]};
    DWORD Got = 0;
    bool Failed = false;
    DWORD Error = 0; // with Failed
};

class TBlockRing {
public:
    // `trailing`: how many blocks handed out the digests on another thread
    // may still be reading.
    TBlockRing(HANDLE file, std::uint64_t length, std::size_t trailing)
        : File(file), Length(length), Ring(Ahead - 1 + BlocksHeld(trailing))
    {
        try {
            Reader = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            Alone = true; // no thread to be had: the engine's thread reads
        }
    }
    ~TBlockRing()
    {
        AcquireSRWLockExclusive(&Lock);
        Stop = true;
        ReleaseSRWLockExclusive(&Lock);
        WakeConditionVariable(&ReaderMoved);
        if (Reader.joinable())
            Reader.join();
    }
    TBlockRing(const TBlockRing&) = delete;
    TBlockRing& operator=(const TBlockRing&) = delete;

    // The next block, or null after the last one.
    const TBlock* Next()
    {
        if (Alone)
            return ReadOne(Ring[0]) ? &Ring[0] : nullptr;
        AcquireSRWLockExclusive(&Lock);
        while (Filled == Taken && !Ended) {
            EngineWaiting = true;
            SleepConditionVariableSRW(&EngineMoved, &Lock, INFINITE, 0);
        }
        EngineWaiting = false;
        const TBlock* block = Filled > Taken ? &Ring[Taken % Ring.size()] : nullptr;
        ReleaseSRWLockExclusive(&Lock);
        return block;
    }

    // The engine is done with the block Next gave.
    void Release()
    {
        if (Alone)
            return;
        AcquireSRWLockExclusive(&Lock);
        ++Taken;
        const bool wake = ReaderWaiting && Filled - Taken <= Refill;
        ReleaseSRWLockExclusive(&Lock);
        if (wake)
            WakeConditionVariable(&ReaderMoved);
    }

private:
    // Reads the next block into `block`; false at the end.
    bool ReadOne(TBlock& block)
    {
        if (Read >= Length || block.Failed)
            return false;
        const auto wanted = DWORD(std::min<std::uint64_t>(ReadBlock, Length - Read));
        block.Got = 0;
        if (!ReadFile(File, block.Bytes.get(), wanted, &block.Got, nullptr)) {
            block.Failed = true;
            block.Error = GetLastError();
            return true;
        }
        Read += block.Got;
        return block.Got > 0;
    }

    void Run()
    {
        for (std::uint64_t next = 0;; ++next) {
            AcquireSRWLockExclusive(&Lock);
            // A full ring waits until it is half empty: a wait and a wake
            // cross between processors, and cost more than a block's copy.
            if (next - Taken >= Ahead) {
                ReaderWaiting = true;
                while (next - Taken > Refill && !Stop)
                    SleepConditionVariableSRW(&ReaderMoved, &Lock, INFINITE, 0);
                ReaderWaiting = false;
            }
            const bool stop = Stop;
            ReleaseSRWLockExclusive(&Lock);
            if (stop)
                return;

            TBlock& block = Ring[next % Ring.size()];
            const bool more = ReadOne(block);
            const bool last = !more || block.Failed || Read >= Length;
            AcquireSRWLockExclusive(&Lock);
            if (more)
                Filled = next + 1;
            Ended = last;
            const bool wake = EngineWaiting;
            ReleaseSRWLockExclusive(&Lock);
            if (wake)
                WakeConditionVariable(&EngineMoved);
            if (last)
                return;
        }
    }

    const HANDLE File;
    const std::uint64_t Length;
    std::uint64_t Read = 0; // by whichever thread reads
    // Blocks read ahead of the engine at most, the one it is fed
    // included; the ring's other blocks are those fed before it that the
    // digests on another thread may still be reading.
    static constexpr std::uint64_t Ahead = 16;
    static_assert((Ahead - 1 + BlocksHeld(BlocksKept)) * ReadBlock <= 20 << 20, "a read keeps at most 20 MiB of blocks");
    static constexpr std::uint64_t Refill = Ahead / 2; // blocks left when the reader goes on
    std::vector<TBlock> Ring;
    SRWLOCK Lock = SRWLOCK_INIT;
    CONDITION_VARIABLE ReaderMoved = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE EngineMoved = CONDITION_VARIABLE_INIT;
    std::uint64_t Filled = 0; // blocks read
    std::uint64_t Taken = 0;  // blocks the engine is done with
    bool Ended = false;
    bool Stop = false;
    bool ReaderWaiting = false;
    bool EngineWaiting = false;
    bool Alone = false;
    std::thread Reader;
};

// The blocks of the ring, as the loop takes them.
class TRingBlocks : public TFileBlocks {
public:
    TRingBlocks(std::unique_ptr<TFile> file, std::uint64_t length, std::size_t trailing)
        : File(std::move(file)), Length(length), Trailing(trailing)
    {
    }

    std::uint32_t Next(const TFeed& feed, TFileFailure& failure) override
    {
        // Nothing is read before the first block is asked for: the caller
        // may stop before it.
        if (!Ring)
            Ring = std::make_unique<TBlockRing>(File->Handle, Length, Trailing);
        const TBlock* block = Ring->Next();
        if (!block)
            return 0;
        if (block->Failed) {
            failure = FailureOf(block->Error) == TFileFailure::Network ? TFileFailure::Network : TFileFailure::ReadFault;
            return 0;
        }
        feed(block->Bytes.get(), block->Got);
        const DWORD got = block->Got;
        Ring->Release();
        return got;
    }

    // Ended early: it shrank while it was read.
    TFileFailure Ended(std::uint64_t done) override
    {
        return done < Length ? TFileFailure::ReadFault : TFileFailure::None;
    }

private:
    const std::unique_ptr<TFile> File;
    const std::uint64_t Length;
    const std::size_t Trailing;
    std::unique_ptr<TBlockRing> Ring; // last: its thread stops before the file closes
};

std::int64_t Ticks(const LARGE_INTEGER& time)
{
    return time.QuadPart;
}

bool StampOf(HANDLE handle, TFileStamp& stamp)
{
    BY_HANDLE_FILE_INFORMATION information;
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandle(handle, &information) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        return false;
    stamp.Device = information.dwVolumeSerialNumber;
    stamp.Identity = std::uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    stamp.Length = std::uint64_t(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    stamp.Modified = Ticks(basic.LastWriteTime);
    stamp.Changed = Ticks(basic.ChangeTime);
    return true;
}

} // namespace

TOpenedFile OpenFileBlocks(const std::string& path, std::size_t trailing)
{
    TOpenedFile opened;
    const std::wstring wide = Wide(path);
    if (wide.empty()) {
        opened.Failure = TFileFailure::NotFound;
        return opened;
    }
    if (IsDevice(wide)) {
        opened.Failure = TFileFailure::NotRegularFile;
        return opened;
    }
    // Looked at before it is opened: it may be a folder.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        opened.Failure = FailureOf(GetLastError());
        return opened;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        opened.Failure = TFileFailure::Folder;
        return opened;
    }
    auto file = std::make_unique<TFile>(wide);
    if (file->Handle == INVALID_HANDLE_VALUE) {
        opened.Failure = FailureOf(GetLastError());
        return opened;
    }
    if (GetFileType(file->Handle) != FILE_TYPE_DISK) {
        opened.Failure = TFileFailure::NotRegularFile;
        return opened;
    }
    const std::int64_t size = SizeNow(file->Handle);
    if (size < 0 || !StampOf(file->Handle, opened.Stamp)) {
        opened.Failure = TFileFailure::ReadFault;
        return opened;
    }
    opened.Length = std::uint64_t(size);
    opened.Blocks = std::make_unique<TRingBlocks>(std::move(file), opened.Length, trailing);
    return opened;
}

bool BeingWritten(const std::string&)
{
    return false;
}

std::optional<TFileStamp> FileStampNow(const std::string& path)
{
    const std::wstring wide = Wide(path);
    if (wide.empty() || IsDevice(wide))
        return std::nullopt;
    // No access asked: looking needs none, and a file open elsewhere
    // without sharing can still be looked at.
    const HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    TFileStamp stamp;
    const bool looked = StampOf(handle, stamp);
    CloseHandle(handle);
    return looked ? std::optional(stamp) : std::nullopt;
}

TFileFailure FailureOfError(long error)
{
    switch (DWORD(error)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
        return TFileFailure::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
        return TFileFailure::AccessDenied;
    // Held by the program that writes it: a browser still downloading it
    // keeps others from reading, which is no matter of permissions.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return TFileFailure::InUse;
    // A share whose server is gone, or was never there.
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_CONNECTION_ABORTED:
    case ERROR_SEM_TIMEOUT:
    case ERROR_NO_NET_OR_BAD_PATH:
    case ERROR_NET_WRITE_FAULT:
        return TFileFailure::Network;
    default:
        // The network's own errors, from ERROR_REM_NOT_LIST (51) through
        // ERROR_BAD_NETPATH and ERROR_BAD_NET_NAME to ERROR_REDIR_PAUSED (72).
        return error >= long(ERROR_REM_NOT_LIST) && error <= long(ERROR_REDIR_PAUSED) ? TFileFailure::Network
                                                                                     : TFileFailure::ReadFault;
    }
}
