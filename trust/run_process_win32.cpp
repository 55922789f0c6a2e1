#include "run_process.h"

#include "detached.h"

#include "text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

class THandle {
public:
    THandle() = default;
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    // Once, whichever thread comes first: a writing thread closes the
    // input it gave up on while another may end the program.
    void Close()
    {
        if (HANDLE handle = Value.exchange(nullptr))
            CloseHandle(handle);
    }
    std::atomic<HANDLE> Value = nullptr;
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

bool MakePipe(THandle& read, THandle& write, SECURITY_ATTRIBUTES* attributes)
{
    HANDLE ends[2];
    if (!CreatePipe(&ends[0], &ends[1], attributes, 0))
        return false;
    read.Value = ends[0];
    write.Value = ends[1];
    return true;
}

void ReadAll(HANDLE from, std::string& into)
{
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into.append(buffer, got);
}

} // namespace

struct TProcess::TState {
    THandle InWrite, OutRead, ErrRead, StatusRead, Child, Thread;
    std::thread Readers[3];
    bool Started = false;
    bool Ended = false;
    TProcessResult Result;

    // Killed, it ends at once, unless the system holds it in a read that
    // does not answer (a stalled share). False then: it has not ended yet.
    bool Kill()
    {
        if (!Started || Ended)
            return true;
        TerminateProcess(Child.Value, 1);
        if (WaitForSingleObject(Child.Value, 200) != WAIT_OBJECT_0)
            return false;
        End();
        return true;
    }
    // Once the child has ended: what it wrote, to the last byte.
    void End()
    {
        InWrite.Close();
        for (std::thread& reader : Readers)
            if (reader.joinable())
                reader.join();
        DWORD status = 1;
        GetExitCodeProcess(Child.Value, &status);
        Result.Status = int(status);
        Ended = true;
    }
};

TProcess::TProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    : State(std::make_unique<TState>())
{
    if (arguments.empty())
        return;
    TState& state = *State;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    THandle inRead, outWrite, errWrite, statusWrite;
    if (!MakePipe(inRead, state.InWrite, &inherited) || !MakePipe(state.OutRead, outWrite, &inherited) ||
        !MakePipe(state.ErrRead, errWrite, &inherited) || !MakePipe(state.StatusRead, statusWrite, &inherited))
        return;
    // Only the child's ends are inherited.
    for (THandle* mine : {&state.InWrite, &state.OutRead, &state.ErrRead, &state.StatusRead})
        SetHandleInformation(mine->Value, HANDLE_FLAG_INHERIT, 0);

    // An inherited handle keeps its value in the child: GnuPG's programs
    // take it as the number given to --status-fd.
    const std::string statusHandle = std::to_string(reinterpret_cast<std::uintptr_t>(statusWrite.Value.load()));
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
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = inRead.Value;
    startup.StartupInfo.hStdOutput = outWrite.Value;
    startup.StartupInfo.hStdError = errWrite.Value;
    // The child inherits its own ends and nothing else: another program
    // started at the same moment on another thread, with its own pipes
    // inheritable for a while, must not hold this one's open (its reader
    // would wait for that program's end).
    HANDLE own[] = {inRead.Value, outWrite.Value, errWrite.Value, statusWrite.Value};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size))
        return;
    const bool listed = UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, own,
                                                  sizeof own, nullptr, nullptr);
    PROCESS_INFORMATION process{};
    const std::wstring program = WideOf(arguments[0]);
    const bool created =
        listed && CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                 CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                                 block.data(), nullptr, &startup.StartupInfo, &process);
    DeleteProcThreadAttributeList(startup.lpAttributeList);
    if (!created)
        return;
    state.Child.Value = process.hProcess;
    state.Thread.Value = process.hThread;
    state.Started = true;
    // Each stream on a thread of its own: a full pipe must never hold the others.
    state.Readers[0] = std::thread([&state] { ReadAll(state.OutRead.Value, state.Result.Out); });
    state.Readers[1] = std::thread([&state] { ReadAll(state.ErrRead.Value, state.Result.Err); });
    state.Readers[2] = std::thread([&state] { ReadAll(state.StatusRead.Value, state.Result.StatusLines); });
}

namespace {

// A killed program the system still holds: a thread of its own waits for
// its end, and for its readers', and Orvenne does not.
void LeaveToEnd(std::unique_ptr<TProcess::TState> state)
{
    StartDetached([state = std::shared_ptr<TProcess::TState>(std::move(state))] {
        WaitForSingleObject(state->Child.Value, INFINITE);
        state->End();
    });
}

} // namespace

TProcess::~TProcess()
{
    if (State && !State->Kill())
        LeaveToEnd(std::move(State));
}

bool TProcess::Started() const
{
    return State && State->Started;
}

bool TProcess::Write(const std::uint8_t* bytes, std::size_t length, const TStopAsked& stop)
{
    if (!State)
        return false;
    TState& state = *State;
    if (!state.Started || !state.InWrite.Value)
        return false;
    // In pieces a pipe takes at once, `stop` asked between them.
    constexpr std::size_t Piece = 64 << 10;
    for (std::size_t sent = 0; sent < length;) {
        if (stop && stop())
            return false;
        DWORD put = 0;
        if (!WriteFile(state.InWrite.Value, bytes + sent, DWORD(std::min(length - sent, Piece)), &put, nullptr)) {
            state.InWrite.Close(); // it reads no more
            return false;
        }
        sent += put;
    }
    return true;
}

void TProcess::CloseInput()
{
    if (State)
        State->InWrite.Close();
}

TProcessResult TProcess::Wait(std::chrono::milliseconds limit, const TStopAsked& stop)
{
    if (!State)
        return {};
    TState& state = *State;
    if (!state.Started)
        return state.Result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (WaitForSingleObject(state.Child.Value, 50) == WAIT_OBJECT_0) {
            state.End();
            state.Result.Ran = true;
            return state.Result;
        }
        const bool stopped = stop && stop();
        if (std::chrono::steady_clock::now() >= deadline || stopped) {
            if (!state.Kill()) {
                TProcessResult result;
                result.Late = !stopped;
                LeaveToEnd(std::move(State));
                return result;
            }
            state.Result.Ran = false;
            state.Result.Late = !stopped;
            return state.Result;
        }
    }
}

TProcessResult RunProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          std::string_view input, std::chrono::milliseconds limit)
{
    TProcess process(arguments, environment);
    if (!process.Started())
        return {};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const TStopAsked late = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
    // Its input on a thread of its own: a program that reads none of it
    // must not hold the wait for its end.
    std::thread feed([&] {
        process.Write(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), late);
        process.CloseInput();
    });
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    TProcessResult result = process.Wait(std::max(left, std::chrono::milliseconds(0)));
    feed.join();
    return result;
}
