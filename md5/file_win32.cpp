// FileFingerprint on Windows: the file is read in large blocks with the
// sequential-scan hint. A mapped view of a file that shrinks or whose share
// fails raises an in-page error that mingw cannot catch; a read just fails.
#include "fingerprint.h"
#include "win32_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A whole number of blocks, so that nothing waits in Pending between them,
// and small enough to stay in the processor's cache between the copy and
// the hashing (1 MiB measured 0.92 of the engine under wine).
constexpr DWORD ReadBlock = 256 << 10;

TFileFailure FailureOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return TFileFailure::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return TFileFailure::AccessDenied;
    default:
        return TFileFailure::ReadFault;
    }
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

bool Continue(const TReadProgress& progress, std::uint64_t done, std::uint64_t total)
{
    return !progress || progress(done, total);
}

TFileFailure FeedFile(TMd5Work& work, const std::string& path, const TReadProgress& progress, std::uint64_t& done)
{
    const std::wstring wide = Wide(path);
    if (wide.empty())
        return TFileFailure::NotFound;
    if (IsDevice(wide))
        return TFileFailure::NotRegularFile;
    // Looked at before it is opened: it may be a folder.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FailureOf(GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return TFileFailure::Folder;

    TFile file(wide);
    if (file.Handle == INVALID_HANDLE_VALUE)
        return FailureOf(GetLastError());
    if (GetFileType(file.Handle) != FILE_TYPE_DISK)
        return TFileFailure::NotRegularFile;
    const std::int64_t size = SizeNow(file.Handle);
    if (size < 0)
        return TFileFailure::ReadFault;
    const auto length = std::uint64_t(size);

    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[ReadBlock]);
    if (!Continue(progress, 0, length))
        return TFileFailure::Cancelled;
    // No more than the length it had when opened, as with a mapping.
    while (done < length) {
        const auto wanted = DWORD(std::min<std::uint64_t>(ReadBlock, length - done));
        DWORD got = 0;
        if (!ReadFile(file.Handle, buffer.get(), wanted, &got, nullptr))
            return TFileFailure::ReadFault;
        if (got == 0)
            break;
        Md5Feed(work, buffer.get(), got);
        done += got;
        if (!Continue(progress, done, length))
            return TFileFailure::Cancelled;
    }
    // Ended early: it shrank while it was read.
    if (done < length)
        return TFileFailure::ReadFault;
    return TFileFailure::None;
}

} // namespace

// Windows has only one way here: reading. `way` is accepted for the
// callers' sake.
TFileFingerprint FileFingerprint(const std::string& path, const TReadProgress& progress, TReadWay)
{
    TMd5Work work;
    Md5Start(work);
    TFileFingerprint result;
    result.Failure = FeedFile(work, path, progress, result.Length);
    Md5Close(work, result.Fingerprint);
    if (!result.Ok())
        result = {result.Failure, {}, 0};
    return result;
}
