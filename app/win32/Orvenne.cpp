// The program unit on Windows: reads the command line, creates the main
// window, runs the message loop until the window is closed.
#include "BuildSettings.h"
#include "Unit1.h"
#include "command_line.h"
#include "signature.h"
#include "win32_text.h"

#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <vector>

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
        MessageBoxW(nullptr, Wide(line.Text).c_str(), Wide(ApplicationTitle).c_str(),
                    MB_OK | (line.What == TCommandLine::Misuse ? MB_ICONWARNING : MB_ICONINFORMATION));
        return line.ExitStatus;
    }

    // gpgv.exe and the shipped keys lie beside Orvenne.exe.
    std::wstring program(MAX_PATH, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), DWORD(program.size())));
    SetSignatureKeys(FindSignatureKeys(Utf8(program.substr(0, program.find_last_of(L'\\'))), ""));

    // The open dialog and the screen reader's annotations are COM's.
    OleInitialize(nullptr);
    int status = 0;
    {
        TForm1 form(instance);
        form.ShowCentred();
        if (line.File) {
            // A relative name is made whole against where Orvenne was started.
            std::wstring path = Wide(*line.File);
            std::wstring whole(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
            const DWORD length = GetFullPathNameW(path.c_str(), DWORD(whole.size()), whole.data(), nullptr);
            if (length > 0 && length < whole.size())
                path.assign(whole.data(), length);
            form.HandOver(path);
        }
        status = form.Run();
    }
    OleUninitialize();
    return status;
}
