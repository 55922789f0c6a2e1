// The program unit on Windows: reads the command line, creates the main
// window, runs the message loop until the window is closed.
#include "BuildSettings.h"
#include "Unit1.h"
#include "command_line.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::wstring Wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8(argv[i]));
    LocalFree(argv);

    // A window program has no console to answer on: the answer is a box.
    const TCommandLine line = ReadCommandLine(arguments, "Orvenne.exe", OrvenneVersion);
    if (line.What != TCommandLine::Run) {
        MessageBoxW(nullptr, Wide(line.Text).c_str(), L"Orvenne",
                    MB_OK | (line.What == TCommandLine::Misuse ? MB_ICONWARNING : MB_ICONINFORMATION));
        return line.ExitStatus;
    }

    TForm1 form(instance);
    form.ShowCentred();
    if (line.File) {
        // A relative name is made whole against where Orvenne was started.
        std::wstring path = Wide(*line.File);
        std::wstring whole(MAX_PATH, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), DWORD(whole.size()), whole.data(), nullptr);
        if (length > 0 && length < whole.size())
            path.assign(whole.data(), length);
        form.OpenFile(path);
    }
    return form.Run();
}
