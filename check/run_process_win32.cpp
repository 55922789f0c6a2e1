#include "run_process.h"

#include "text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <thread>

namespace {

class THandle {
public:
    THandle() = default;
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    void Close()
    {
        if (Value)
            CloseHandle(Value);
        Value = nullptr;
    }
    HANDLE Value = nullptr;
};

std::wstring WideOf(const std::string& utf8)
{
    const std::u16string text = FromUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

// One argument as the C runtime splits a command line: quoted, with the
// backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// GnuPG's programs take their arguments in the system's code page: a path
// with letters outside it goes as its short name, which has none.
std::wstring Passable(const std::wstring& argument)
{
    bool ascii = true;
    for (wchar_t c : argument)
        ascii = ascii && c < 0x80;
    if (ascii)
        return argument;
    wchar_t shorter[MAX_PATH];
    const DWORD length = GetShortPathNameW(argument.c_str(), shorter, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(shorter, length) : argument;
}

void ReadAll(HANDLE from, std::string& into)
{
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into.append(buffer, got);
}

} // namespace

TProcessResult RunProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          std::string_view input, std::chrono::milliseconds limit)
{
    TProcessResult result;
    if (arguments.empty())
        return result;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    THandle inRead, inWrite, outRead, outWrite, errRead, errWrite, statusRead, statusWrite;
    if (!CreatePipe(&inRead.Value, &inWrite.Value, &inherited, 0) ||
        !CreatePipe(&outRead.Value, &outWrite.Value, &inherited, 0) ||
        !CreatePipe(&errRead.Value, &errWrite.Value, &inherited, 0) ||
        !CreatePipe(&statusRead.Value, &statusWrite.Value, &inherited, 0))
        return result;
    // Only the child's ends are inherited.
    SetHandleInformation(inWrite.Value, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead.Value, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead.Value, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(statusRead.Value, HANDLE_FLAG_INHERIT, 0);

    // An inherited handle keeps its value in the child: GnuPG's programs
    // take it as the number given to --status-fd.
    const std::string statusHandle = std::to_string(reinterpret_cast<std::uintptr_t>(statusWrite.Value));
    std::wstring line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? L"" : L" ") +
                Quoted(Passable(WideOf(argument == StatusChannel ? statusHandle : argument)));
    // The environment given, and the system's folder, without which a
    // program's libraries may not load.
    std::wstring block;
    for (const std::string& variable : environment)
        block += WideOf(variable) + L'\0';
    if (const wchar_t* root = _wgetenv(L"SystemRoot"))
        block += L"SystemRoot=" + std::wstring(root) + L'\0';
    block += L'\0';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead.Value;
    startup.hStdOutput = outWrite.Value;
    startup.hStdError = errWrite.Value;
    PROCESS_INFORMATION process{};
    const std::wstring program = WideOf(arguments[0]);
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &process))
        return result;
    THandle child, thread;
    child.Value = process.hProcess;
    thread.Value = process.hThread;
    inRead.Close();
    outWrite.Close();
    errWrite.Close();
    statusWrite.Close();

    // Each stream on a thread of its own: a full pipe must never hold the others.
    std::thread out([&] { ReadAll(outRead.Value, result.Out); });
    std::thread err([&] { ReadAll(errRead.Value, result.Err); });
    std::thread status([&] { ReadAll(statusRead.Value, result.StatusLines); });
    std::thread feed([&] {
        std::size_t sent = 0;
        DWORD put = 0;
        while (sent < input.size() &&
               WriteFile(inWrite.Value, input.data() + sent, DWORD(std::min<std::size_t>(input.size() - sent, 1 << 20)),
                         &put, nullptr))
            sent += put;
        inWrite.Close();
    });
    const bool ended = WaitForSingleObject(child.Value, DWORD(limit.count())) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(child.Value, 1);
        WaitForSingleObject(child.Value, INFINITE);
    }
    feed.join();
    out.join();
    err.join();
    status.join();
    DWORD exitCode = 1;
    GetExitCodeProcess(child.Value, &exitCode);
    result.Ran = ended;
    result.Status = int(exitCode);
    return result;
}
