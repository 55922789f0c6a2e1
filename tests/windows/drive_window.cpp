// Drives Orvenne.exe as a person would, from another process under the same
// wineserver: reads the controls' texts, types into the fields, clicks,
// reads and answers the message boxes, closes the window.
//   drive_window.exe ORVENNE_EXE FILE FILE_MD5 BIG_FILE DROP_REQUEST FILE_SHA256 FILE_SHA512
//                    SIGNED_FOLDER CHANGED_FOLDER PROGRAMS_FOLDER BOX_REQUEST
// Files are dropped from the X side: the driver writes their names, one a
// line, to DROP_REQUEST, and waits for window_end_to_end.sh to drop them
// and remove it. Each message box is looked at on the X screen the same
// way, through BOX_REQUEST.
#include "Contrast.h"
#include "form_table.h"
#include "win32_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>


namespace {

HWND Window = nullptr;

HANDLE Program = nullptr; // Orvenne.exe, ended with the test if it fails

[[noreturn]] void Fail(const std::wstring& what)
{
    std::fwprintf(stderr, L"window: %ls\n", what.c_str());
    if (Program)
        TerminateProcess(Program, 1);
    std::exit(1);
}

// Waits 50 ms, taking the events that Orvenne tells screen readers.
void Pause()
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

template <typename Condition>
bool WaitFor(Condition condition, int milliseconds = 20000)
{
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (condition())
            return true;
        Pause();
    }
    return condition();
}

// What a screen reader is told of the progress bar's value: how many
// times, since the hook was set, and the last value read then.
HWND ProgressBar = nullptr;
int ValueChanges = 0;
// The names « Verifier » was told to have since, as they were when heard.
HWND Renamed = nullptr;
std::vector<std::wstring> NewNames;

std::wstring Text(HWND control);

void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD)
{
    if (event == EVENT_OBJECT_VALUECHANGE && window && window == ProgressBar)
        ++ValueChanges;
    if (event == EVENT_OBJECT_NAMECHANGE && window && window == Renamed)
        NewNames.push_back(Text(window));
}

HWND Control(std::string_view name)
{
    return GetDlgItem(Window, FormControlId(name));
}

std::wstring Text(HWND control)
{
    wchar_t text[4096] = {};
    SendMessageTimeoutW(control, WM_GETTEXT, 4096, LPARAM(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

void Type(std::string_view field, const std::wstring& text)
{
    SendMessageTimeoutW(Control(field), WM_SETTEXT, 0, LPARAM(text.c_str()), SMTO_ABORTIFHUNG, 5000, nullptr);
}

// The control of Orvenne's window that has the keyboard's focus.
HWND Focused()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(Window, nullptr), &info);
    return info.hwndFocus;
}

std::wstring AsTheScreenShows(HWND box);
void Expect(bool ok, const std::wstring& what);

// The message box's text once it shows, painted; answered with OK.
std::wstring ReadBox()
{
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = FindWindowW(L"#32770", L"Orvenne")) != nullptr; }))
        Fail(L"no message box");
    // Made hidden, shown once built: looked at from then on.
    Expect(WaitFor([&] { return IsWindowVisible(box) != FALSE; }, 5000), L"the message box shows");
    const std::wstring seen = AsTheScreenShows(box);
    Expect(seen.starts_with(L"painted"), L"the message box is " + seen + L", not moved");
    std::wstring said;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (std::wstring(name) == L"Static" && !Text(child).empty())
            said = Text(child);
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitFor([&] { return !IsWindow(box); });
    return said;
}

std::wstring ClickVerify()
{
    PostMessageW(Control("Button3"), BM_CLICK, 0, 0);
    return ReadBox();
}

void Expect(bool ok, const std::wstring& what)
{
    if (!ok)
        Fail(what);
    std::fwprintf(stdout, L"ok: %ls\n", what.c_str());
}

SIZE ClientSize()
{
    RECT client;
    GetClientRect(Window, &client);
    return {client.right, client.bottom};
}

// Keys pressed on the keyboard, in the window that has the focus.
void Press(std::initializer_list<WORD> keys)
{
    SetForegroundWindow(Window);
    WaitFor([] { return GetForegroundWindow() == Window; }, 2000);
    std::vector<INPUT> input;
    const auto key = [&](WORD code, DWORD flags) {
        INPUT one{};
        one.type = INPUT_KEYBOARD;
        one.ki.wVk = code;
        one.ki.dwFlags = flags;
        input.push_back(one);
    };
    for (WORD code : keys)
        key(code, 0);
    for (auto code = keys.end(); code != keys.begin();)
        key(*--code, KEYEVENTF_KEYUP);
    SendInput(UINT(input.size()), input.data(), sizeof(INPUT));
}

// The box of a match against a fingerprint copied from a page, with what
// it proves and what it does not: an MD5's, a stronger kind's, and one the
// clipboard gave.
const std::wstring CopiedMd5Proves =
    L"Une empreinte MD5 copiée d'une page prouve seulement que le fichier est complet : un faussaire sait fabriquer "
    L"un autre fichier de même empreinte, et la page a pu être modifiée avec le fichier. Quand l'auteur publie une "
    L"liste d'empreintes signée, vérifier le fichier avec elle en dit plus.";
const std::wstring CopiedProves =
    L"Cette empreinte, copiée d'une page, prouve que le fichier est celui que la page décrit, pas que la page "
    L"vient de l'auteur : modifiée avec le fichier, elle donnerait l'empreinte du fichier modifié. Quand l'auteur "
    L"publie une liste d'empreintes signée, vérifier le fichier avec elle en dit plus.";
const std::wstring MatchMd5 = L"Vous pouvez installer le logiciel\n" + CopiedMd5Proves;
const std::wstring MatchStrong = L"Vous pouvez installer le logiciel\n" + CopiedProves;
const std::wstring MatchFromClipboard =
    L"Vous pouvez installer le logiciel\nEmpreinte prise dans le presse-papiers.\n" + CopiedProves;

// The text on the clipboard, as a page or an editor copies it.
void Copy(const std::wstring& text)
{
    // Orvenne reads the clipboard when it comes to the front: while it
    // holds it open, a copy waits, as every program's does.
    if (!WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 5000))
        Fail(L"the clipboard cannot be opened");
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// Pasted into a field as a person does: a click in it, everything in it
// selected, Ctrl+V.
void ClickIn(std::string_view field);

void Paste(std::string_view field, const std::wstring& text)
{
    Copy(text);
    ClickIn(field);
    Sleep(200);
    SendMessageTimeoutW(Control(field), EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 5000, nullptr);
    Press({VK_CONTROL, 'V'});
    Sleep(300);
}

// A click in a control, as a person gives it the focus.
void ClickIn(std::string_view field)
{
    SetForegroundWindow(Window);
    WaitFor([] { return GetForegroundWindow() == Window; }, 2000);
    // The window gives the focus back to its control when it comes to the
    // front, which may be after the click: the click again until the field
    // has it.
    RECT area;
    GetWindowRect(Control(field), &area);
    for (int tries = 0; tries < 5 && Focused() != Control(field); ++tries) {
        SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        INPUT click[2] = {};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, click, sizeof(INPUT));
        WaitFor([&] { return Focused() == Control(field); }, 1000);
    }
}

// A name with Windows' separators.
std::wstring Windows(std::wstring name)
{
    for (wchar_t& c : name)
        if (c == L'/')
            c = L'\\';
    return name;
}

// The windows of one class inside `parent`, in order.
std::vector<HWND> Children(HWND parent, const std::wstring& kind)
{
    struct TFind {
        std::wstring Kind;
        std::vector<HWND> Found;
    } find{kind, {}};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM found) {
            auto& seen = *reinterpret_cast<TFind*>(found);
            wchar_t name[32] = {};
            GetClassNameW(child, name, 32);
            if (seen.Kind == name)
                seen.Found.push_back(child);
            return TRUE;
        },
        LPARAM(&find));
    return find.Found;
}

// The open dialog once it shows: the file typed in its name box, then OK.
// Returns the name as typed.
std::wstring ChooseInDialog(const std::wstring& file)
{
    HWND dialog = nullptr;
    Expect(WaitFor([&] {
               dialog = nullptr;
               EnumWindows(
                   [](HWND window, LPARAM found) {
                       wchar_t name[32] = {};
                       GetClassNameW(window, name, 32);
                       if (std::wstring(name) == L"#32770" && GetWindow(window, GW_OWNER) == Window &&
                           IsWindowVisible(window))
                           *reinterpret_cast<HWND*>(found) = window;
                       return TRUE;
                   },
                   LPARAM(&dialog));
               return dialog != nullptr;
           }),
           L"the open dialog shows");
    wchar_t title[64] = {};
    GetWindowTextW(dialog, title, 64);
    Expect(std::wstring(title) == L"Choisir le fichier téléchargé", L"the dialog's title in French (" +
                                                                       std::wstring(title) + L")");
    // Its filter: every file, said in French.
    bool everyFile = false;
    for (HWND combo : Children(dialog, L"ComboBox")) {
        const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            if (SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) < 256)
                SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            everyFile = everyFile || std::wstring(text) == L"Tous les fichiers (*.*)";
        }
    }
    Expect(everyFile, L"the dialog offers « Tous les fichiers (*.*) »");
    // The name box: the dialog's one edit field, inside a combo box.
    const std::vector<HWND> edits = Children(dialog, L"Edit");
    if (edits.empty())
        Fail(L"no name box in the dialog");
    const HWND name = edits.front();
    const std::wstring typed = Windows(file);
    SendMessageTimeoutW(name, WM_SETTEXT, 0, LPARAM(typed.c_str()), SMTO_ABORTIFHUNG, 5000, nullptr);
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    return typed;
}

// The pointer's picture, wherever it is.
HCURSOR Pointer()
{
    CURSORINFO info{};
    info.cbSize = sizeof info;
    GetCursorInfo(&info);
    return info.hCursor;
}

std::wstring DropRequest;

void Write(const std::wstring& name, const std::string& bytes)
{
    const HANDLE out = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    if (out == INVALID_HANDLE_VALUE || !WriteFile(out, bytes.data(), DWORD(bytes.size()), &wrote, nullptr))
        Fail(L"cannot write " + name);
    CloseHandle(out);
}

// Files dropped on the window, given by their names under wine (Z:/...).
void Drop(std::initializer_list<std::wstring> files)
{
    std::string lines;
    for (const std::wstring& file : files)
        lines += Utf8(std::wstring_view(file).substr(2)) + "\n"; // Z: is /
    const std::wstring written = DropRequest + L".new";
    Write(written, lines);
    MoveFileExW(written.c_str(), DropRequest.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!WaitFor([] { return GetFileAttributesW(DropRequest.c_str()) == INVALID_FILE_ATTRIBUTES; }))
        Fail(L"nobody dropped the files");
}

std::wstring BoxRequest;

// What the X screen shows where the box's client area is, within three
// seconds of its showing: "painted after N s", or how much of it is black.
std::wstring AsTheScreenShows(HWND box)
{
    RECT client;
    GetClientRect(box, &client);
    MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const std::wstring written = BoxRequest + L".new", answer = BoxRequest + L".answer";
    Write(written, std::to_string(client.left) + " " + std::to_string(client.top) + " " +
                       std::to_string(client.right - client.left) + " " + std::to_string(client.bottom - client.top) +
                       "\n");
    MoveFileExW(written.c_str(), BoxRequest.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!WaitFor([&] { return GetFileAttributesW(answer.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000))
        Fail(L"nobody looked at the screen");
    const HANDLE in = CreateFileW(answer.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char said[256] = {};
    DWORD read = 0;
    if (in != INVALID_HANDLE_VALUE) {
        ReadFile(in, said, sizeof said - 1, &read, nullptr);
        CloseHandle(in);
    }
    DeleteFileW(answer.c_str());
    std::string line(said, read);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return Wide(line);
}

// Some pixel of the link differs from the window's face as much as text
// must (a contrast of 3 to 1 at the least).
bool LinkReadable()
{
    // Read off the screen, as a person sees it.
    RECT area;
    GetWindowRect(Control("Label5"), &area);
    HDC screen = GetDC(nullptr);
    double best = 1;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (const COLORREF pixel = GetPixel(screen, x, y); pixel != CLR_INVALID)
                best = std::max(best, Contrast(pixel, GetSysColor(COLOR_BTNFACE)));
    ReleaseDC(nullptr, screen);
    return best >= 3;
}

} // namespace

// Orvenne.exe FILE, until its window shows.
PROCESS_INFORMATION Start(const std::wstring& orvenne, const std::wstring& file)
{
    std::wstring command = L"\"" + orvenne + L"\" \"" + file + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        Fail(L"Orvenne.exe did not start");
    Program = process.hProcess;
    Window = nullptr;
    Expect(WaitFor([] { return (Window = FindWindowW(L"TForm1", L"Orvenne")) != nullptr; }), L"the window shows");
    return process;
}

void Close(const PROCESS_INFORMATION& process)
{
    PostMessageW(Window, WM_CLOSE, 0, 0);
    Expect(WaitForSingleObject(process.hProcess, 5000) == WAIT_OBJECT_0, L"closed");
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    Program = nullptr;
}

// The author's fingerprint found with nothing pasted: in the list beside the
// download, in the list given in its place, in the clipboard.
void FoundOnItsOwn(const std::wstring& orvenne, const std::wstring& file, const std::wstring& sha256)
{
    const std::wstring folder = file.substr(0, file.find_last_of(L'/') + 1) + L"à côté/";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring iso = folder + L"debian-12.iso";
    CopyFileW(file.c_str(), iso.c_str(), FALSE);
    std::wstring other = sha256;
    other[0] = other[0] == L'0' ? L'1' : L'0';
    Write(folder + L"SHA256SUMS", Utf8(other + L"  autre.iso\n" + sha256 + L"  debian-12.iso\n"));
    const std::wstring found = L"Vous pouvez installer le logiciel\nEmpreinte lue dans «\u00a0SHA256SUMS\u00a0».\n"
                               L"La liste n'est pas signée : elle prouve que le fichier est complet, pas qu'il vient "
                               L"de l'auteur.";

    PROCESS_INFORMATION process = Start(orvenne, iso);
    Expect(ReadBox() == found, L"Orvenne.exe debian-12.iso beside SHA256SUMS: a match, from SHA256SUMS");
    Expect(Text(Control("Edit3")) == sha256, L"the fingerprint found shows in the reference field");
    Close(process);

    process = Start(orvenne, folder + L"SHA256SUMS");
    Expect(ReadBox() == L"Vous pouvez installer le logiciel\nLa liste n'est pas signée : elle prouve que le fichier "
                        L"est complet, pas qu'il vient de l'auteur.",
           L"Orvenne.exe SHA256SUMS: the one file it names, checked");
    Expect(Text(Control("Edit1")) == Windows(iso), L"the file it names, in the file field");
    Close(process);

    // Copied before Orvenne starts, with nothing beside the file.
    DeleteFileW((folder + L"SHA256SUMS").c_str());
    Copy(L" " + sha256 + L"\r\n");
    process = Start(orvenne, iso);
    Expect(ReadBox() == MatchFromClipboard,
           L"a fingerprint in the clipboard at start: a match, from the clipboard");
    Close(process);
    // A page's labelled fingerprint, sha256sum's line: taken as a paste is,
    // once the file handed over is chosen.
    for (const std::wstring& copied : {L"SHA256: " + sha256, sha256 + L"  debian-12.iso"}) {
        Copy(copied);
        process = Start(orvenne, iso);
        const std::wstring said = ReadBox();
        Expect(said == MatchFromClipboard,
               L"« " + copied + L" » in the clipboard at start: a match, from the clipboard (" + said + L")");
        Close(process);
    }
    Copy(other);
    process = Start(orvenne, iso);
    Expect(ReadBox().starts_with(L"L'empreinte du presse-papiers ne correspond pas à ce fichier"),
           L"a stale fingerprint in the clipboard: said so, not modified");
    Close(process);
    Copy(L"");
    DeleteFileW(iso.c_str());
    RemoveDirectoryW(folder.c_str());
}

// Lists signed with GnuPG on the Linux side, their key among the person's
// (GNUPGHOME): checked by the gpgv.exe beside Orvenne.exe. `signed` holds
// debian-12.iso and its SHA256SUMS signed, `changed` the same with the list
// changed after it was signed.
void SignedLists(const std::wstring& orvenne, const std::wstring& signedFolder, const std::wstring& changedFolder)
{
    PROCESS_INFORMATION process = Start(orvenne, signedFolder + L"debian-12.iso");
    const std::wstring good = ReadBox();
    Expect(good.starts_with(L"Vous pouvez installer le logiciel\nEmpreinte lue dans «\u00a0SHA256SUMS\u00a0».\n"
                            L"Liste signée par la clé de votre trousseau «\u00a0Auteur Test "
                            L"<auteur@example.org>\u00a0» (clé "),
           L"a list signed by a key the person has: who signed it (" + good + L")");
    Expect(good.ends_with(L"(«\u00a0SHA512SUMS\u00a0»), donne une autre empreinte pour ce fichier : elle ne compte "
                          L"pas, la liste signée «\u00a0SHA256SUMS\u00a0» décide."),
           L"a mirror's stronger list beside the signed one: said, and overruled (" + good + L")");
    wchar_t title[256] = {};
    GetWindowTextW(Window, title, 256);
    Expect(std::wstring(title) ==
               L"conforme, signée par la clé de votre trousseau «\u00a0Auteur Test "
               L"<auteur@example.org>\u00a0» — Orvenne",
           L"the verdict kept in the title bar (" + std::wstring(title) + L")");
    Close(process);

    process = Start(orvenne, changedFolder + L"debian-12.iso");
    const std::wstring bad = ReadBox();
    Expect(bad.starts_with(L"Attention : la liste «\u00a0SHA256SUMS\u00a0» a été modifiée après avoir été signée"),
           L"a list changed after it was signed: never « Vous pouvez installer » (" + bad + L")");
    Close(process);
}

// A browser's copy of this release's signed list, "SHA256SUMS (1)" with its
// own signature, beside last release's SHA256SUMS and its own: the copy is
// judged by its signature, never by last release's.
void BrowserCopyOfASignedList(const std::wstring& orvenne, const std::wstring& folder)
{
    PROCESS_INFORMATION process = Start(orvenne, folder + L"SHA256SUMS (1)");
    const std::wstring said = ReadBox();
    Expect(said.starts_with(L"Vous pouvez installer le logiciel\nListe signée par la clé de votre trousseau "
                            L"«\u00a0Auteur Test <auteur@example.org>\u00a0» (clé "),
           L"this release's list saved as a copy, its own signature beside it (" + said + L")");
    Close(process);
}

// Windows programs beside their unsigned list, checked by Windows itself:
// `folder` holds outil.exe (never signed), signé.exe (signed with a
// certificate made for the test) and installeur.exe (changed after it was
// signed, its list made after the change).
void SignedPrograms(const std::wstring& orvenne, const std::wstring& folder)
{
    const std::wstring found = L"Vous pouvez installer le logiciel\nEmpreinte lue dans «\u00a0SHA256SUMS\u00a0».\n"
                               L"La liste n'est pas signée : elle prouve que le fichier est complet, pas qu'il vient "
                               L"de l'auteur.\n";
    PROCESS_INFORMATION process = Start(orvenne, folder + L"outil.exe");
    const std::wstring unsigned_ = ReadBox();
    Expect(unsigned_ == found + L"Ce programme n'est pas signé par son éditeur.",
           L"a program nobody signed: said so (" + unsigned_ + L")");
    Close(process);

    // Wine trusts a certificate Windows would not know; either way the
    // signer's name comes from the certificate.
    process = Start(orvenne, folder + L"signé.exe");
    const std::wstring signed_ = ReadBox();
    Expect(signed_ == found + L"Programme signé par Éditeur Test." ||
               signed_.starts_with(found + L"Le programme est signé au nom de «\u00a0Éditeur Test\u00a0»"),
           L"a signed program: its signer named (" + signed_ + L")");
    Close(process);

    process = Start(orvenne, folder + L"installeur.exe");
    const std::wstring changed = ReadBox();
    Expect(changed == L"Attention : le programme «\u00a0installeur.exe\u00a0» a été modifié après avoir été signé "
                      L"par son éditeur : sa signature ne lui correspond plus. Ne l'installez pas.",
           L"a program changed after signing, its list matching the change: never « Vous pouvez installer » (" +
               changed + L")");
    wchar_t title[256] = {};
    GetWindowTextW(Window, title, 256);
    Expect(std::wstring(title) == L"programme modifié après sa signature — Orvenne",
           L"the warning kept in the title bar (" + std::wstring(title) + L")");
    Close(process);
}

// Downloads signed themselves, opened alone with nothing to compare:
// `folder` holds tails.img with its signature, modifié.img changed after
// it was signed, and installeur.exe, a program changed after it was signed.
// Their signatures are verdicts on their own.
void SignedThemselves(const std::wstring& orvenne, const std::wstring& folder)
{
    PROCESS_INFORMATION process = Start(orvenne, folder + L"tails.img");
    const std::wstring good = ReadBox();
    Expect(good.starts_with(L"Vous pouvez installer le logiciel\nFichier signé par la clé de votre trousseau "
                            L"«\u00a0Auteur Test <auteur@example.org>\u00a0» (clé "),
           L"a download signed itself by a key the person has, alone: its verdict (" + good + L")");
    wchar_t title[256] = {};
    GetWindowTextW(Window, title, 256);
    Expect(std::wstring(title) ==
               L"fichier signé par la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0» — Orvenne",
           L"the verdict kept in the title bar (" + std::wstring(title) + L")");
    // Nothing compared: the result field says who signed, once the box is closed.
    Expect(Text(Control("Edit2")) ==
               L"fichier signé par la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0»",
           L"the verdict kept in the result field (" + Text(Control("Edit2")) + L")");
    Close(process);

    // The signature handed over, as a gpg user hands it: what it signs is checked.
    process = Start(orvenne, folder + L"tails.img.sig");
    const std::wstring handed = ReadBox();
    Expect(handed.starts_with(L"Vous pouvez installer le logiciel\nFichier signé par la clé de votre trousseau "),
           L"the signature handed over: the download it signs, checked (" + handed + L")");
    Expect(Text(Control("Edit1")).ends_with(L"tails.img"), L"the download named in the file field (" +
                                                                 Text(Control("Edit1")) + L")");
    Close(process);

    process = Start(orvenne, folder + L"modifié.img");
    const std::wstring bad = ReadBox();
    Expect(bad == L"Attention : le fichier «\u00a0modifié.img\u00a0» a été modifié après avoir été signé : sa "
                  L"signature «\u00a0modifié.img.sig\u00a0» ne lui correspond plus. Ne l'installez pas.",
           L"a download changed after it was signed, alone: the warning (" + bad + L")");
    Close(process);

    process = Start(orvenne, folder + L"installeur.exe");
    const std::wstring program = ReadBox();
    Expect(program.starts_with(L"Attention : le programme «\u00a0installeur.exe\u00a0» a été modifié après avoir été "
                               L"signé"),
           L"a program changed after it was signed, alone: the warning (" + program + L")");
    Close(process);
}

// A download the browser still holds, letting nobody read it: said to be
// in use, and the wait it needs, not « Accès refusé ».
void HeldByTheBrowser(const std::wstring& orvenne, const std::wstring& folder)
{
    const std::wstring file = folder + L"en cours.exe";
    Write(file, "pas encore fini");
    const HANDLE browser = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    Expect(browser != INVALID_HANDLE_VALUE, L"the file held as a browser holds it");
    PROCESS_INFORMATION process = Start(orvenne, file);
    const std::wstring said = ReadBox();
    Expect(said.starts_with(L"Impossible de lire ce fichier\nUn autre programme l'utilise, peut-être le navigateur "
                            L"qui le télécharge encore"),
           L"a file held by the browser: in use, wait (" + said + L")");
    CloseHandle(browser);
    Close(process);
    DeleteFileW(file.c_str());
}

// A release's list handed over: `folder` holds un.iso, deux.iso, trois.iso
// and " lead.iso", and the SHA256SUMS that sha256sum made of them before
// deux.iso and " lead.iso" were changed. Each is read, and the tally said, kept in the
// result field and the title.
void ReleaseTally(const std::wstring& orvenne, const std::wstring& folder)
{
    PROCESS_INFORMATION process = Start(orvenne, folder + L"SHA256SUMS");
    const std::wstring tally = ReadBox();
    Expect(tally == L"Attention ce logiciel à été modifié\n2 fichiers sur 4 sont conformes à «\u00a0SHA256SUMS\u00a0».\n"
                    L"2 fichiers modifiés : «\u00a0deux.iso\u00a0» et «\u00a0 lead.iso\u00a0».\nLa liste n'est pas "
                    L"signée : elle prouve que les fichiers sont complets, pas qu'ils viennent de l'auteur.",
           L"a release with two files modified, one whose name begins with a blank: the tally (" + tally + L")");
    const std::wstring summary = L"2 fichiers modifiés sur 4, selon «\u00a0SHA256SUMS\u00a0»";
    Expect(Text(Control("Edit2")) == summary, L"the tally kept in the result field (" + Text(Control("Edit2")) + L")");
    wchar_t title[256] = {};
    GetWindowTextW(Window, title, 256);
    Expect(std::wstring(title).starts_with(summary), L"the tally kept in the title (" + std::wstring(title) + L")");
    Close(process);
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 15)
        Fail(L"usage: drive_window ORVENNE_EXE FILE FILE_MD5 BIG_FILE DROP_REQUEST FILE_SHA256 FILE_SHA512 "
             L"SIGNED_FOLDER CHANGED_FOLDER PROGRAMS_FOLDER BOX_REQUEST SIGNED_THEMSELVES_FOLDER RELEASE_FOLDER "
             L"COPIES_FOLDER");
    const std::wstring sha256 = argv[6];
    const std::wstring sha512 = argv[7];
    const std::wstring file = argv[2];
    const std::wstring md5 = argv[3];
    const std::wstring big = argv[4];
    DropRequest = argv[5];
    BoxRequest = argv[11];

    const std::wstring orvenne = argv[1];
    Copy(L""); // whatever was copied before is not this test's
    const PROCESS_INFORMATION process = Start(orvenne, file);

    // Shown once the program reads its file: by then it is built whole.
    Expect(WaitFor([&] { return Text(Control("Edit2")) == md5; }), L"Orvenne.exe FILE fingerprints at start");
    Expect(Focused() == Control("Edit3"), L"Orvenne.exe FILE: the focus in the reference field");
    const SIZE folded = ClientSize();
    Expect(folded.cx == 465 && folded.cy == 189,
           L"client 465 x 189 (" + std::to_wstring(folded.cx) + L" x " + std::to_wstring(folded.cy) + L")");
    Expect(Text(Control("Button3")) == L"Verifier", L"the verify button's caption");

    Type("Edit3", md5 + L"  " + file.substr(file.find_last_of(L"\\/") + 1) + L"\r\n");
    Expect(Text(Control("Edit3")) == md5, L"a checksum line pasted keeps its fingerprint");
    Expect(ClickVerify() == MatchMd5, L"a match");

    std::wstring changed = md5;
    changed[7] = changed[7] == L'0' ? L'1' : L'0';
    Type("Edit3", changed);
    Expect(ClickVerify().rfind(L"Attention ce logiciel à été modifié", 0) == 0, L"one digit changed: modified");

    // A list and a download page's block, pasted for real: the field keeps
    // the fingerprint for this file, not the first line, and the paste
    // answers at once.
    const std::wstring name = file.substr(file.find_last_of(L"\\/") + 1);
    Paste("Edit3", changed + L"  autre.bin\r\n" + md5 + L"  " + name + L"\r\n");
    Expect(ReadBox() == MatchMd5, L"a list pasted: a match at once");
    Expect(Text(Control("Edit3")) == md5, L"a list pasted gives the file's line");
    Expect(ClickVerify() == MatchMd5, L"then Verifier: a match");
    // Pressing "Verifier" gave it the focus; the box gives it back.
    Expect(WaitFor([] { return Focused() == Control("Button3"); }, 5000), L"after the box, the focus back where it was");
    Paste("Edit3", L"MD5: " + md5 + L"\r\nSHA256: " + sha256 + L"\r\n");
    Expect(ReadBox() == MatchStrong, L"a page's block pasted: a match at once");
    Expect(Text(Control("Edit3")) == sha256, L"a page's block pasted gives its strongest, SHA-256");

    // The window speaks of the kind it compares: SHA-256 pasted for real,
    // then a SHA-512, read for at once; back to MD5.
    Paste("Edit3", sha256 + L"\r\n");
    Expect(ReadBox() == MatchStrong, L"SHA-256 pasted: a match at once");
    Expect(Text(Control("Edit2")) == sha256, L"SHA-256 pasted: the result shows it");
    DWORD resultStart = 1, referenceStart = 1;
    SendMessageTimeoutW(Control("Edit2"), EM_GETSEL, WPARAM(&resultStart), 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    SendMessageTimeoutW(Control("Edit3"), EM_GETSEL, WPARAM(&referenceStart), 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    Expect(resultStart == 0 && referenceStart == 0, L"64 digits: both fields from their first digit");
    Expect(Text(Control("GroupBox1")) == L"Calcul SHA-256 de l'empreinte du fichier", L"the caption names SHA-256");
    Paste("Edit3", sha512);
    Expect(ReadBox() == MatchStrong, L"SHA-512 pasted: read for, a match");
    Expect(Text(Control("Edit2")) == sha512 && Text(Control("GroupBox1")) == L"Calcul SHA-512 de l'empreinte du fichier",
           L"SHA-512: the result and the caption");
    // As Windows 7's certutil prints it, and a list with a size column
    // that names a file of the same name in a folder.
    std::wstring bytes;
    for (std::size_t i = 0; i < md5.size(); i += 2)
        bytes += md5.substr(i, 2) + (i + 2 < md5.size() ? L" " : L"");
    Paste("Edit3", L"MD5 hash of file " + name + L":\r\n" + bytes + L"\r\nCertUtil: -hashfile command completed successfully.\r\n");
    Expect(ReadBox() == MatchMd5, L"certutil of Windows 7 pasted: a match");
    Paste("Edit3", changed + L"  10128  sous-dossier\\" + name + L"\r\n" + sha256 + L"  4521  " + name + L"\r\n");
    Expect(ReadBox() == MatchStrong, L"a list with sizes and a sub-folder: the file's own line");
    // The last read computed SHA-256 alone: an MD5 set, not pasted, waits
    // for Verifier, which reads for it.
    Type("Edit3", md5);
    Expect(WaitFor([&] { return Text(Control("GroupBox1")) == L"Calcul MD5 de l'empreinte du fichier"; }, 5000),
           L"MD5 again: the caption as its table says");
    Sleep(300);
    Expect(!FindWindowW(L"#32770", L"Orvenne"), L"set, not pasted: no answer until Verifier");
    Expect(ClickVerify() == MatchMd5, L"MD5 set, then Verifier: read for, a match");
    Expect(Text(Control("Edit2")) == md5, L"MD5 again: the window as its table says");
    // A space typed in the middle goes, and the caret stays where it was.
    ClickIn("Edit3");
    SendMessageTimeoutW(Control("Edit3"), EM_SETSEL, 5, 5, SMTO_ABORTIFHUNG, 5000, nullptr);
    Press({VK_SPACE});
    DWORD caret = 0;
    Expect(WaitFor([&] {
               SendMessageTimeoutW(Control("Edit3"), EM_GETSEL, WPARAM(&caret), 0, SMTO_ABORTIFHUNG, 5000, nullptr);
               return Text(Control("Edit3")) == md5 && caret == 5;
           }, 2000),
           L"a space typed goes; the caret stays");
    // Longer than an edit control's default limit of 32,767 characters.
    std::wstring longList;
    for (int i = 0; longList.size() < 45000; ++i)
        longList += changed + L"  fichier-" + std::to_wstring(i) + L".bin\r\n";
    Paste("Edit3", longList + md5 + L"  " + name + L"\r\n");
    Expect(ReadBox() == MatchMd5, L"a list of 45,000 characters pasted whole: a match");
    Expect(Text(Control("Edit3")) == md5, L"the long list's line for the file");

    // Replaced after its read: "Verifier" reads the bytes there now.
    const std::wstring saved = file + L".saved";
    CopyFileW(file.c_str(), saved.c_str(), FALSE);
    Write(file, "un autre logiciel");
    Expect(ClickVerify().rfind(L"Attention ce logiciel à été modifié", 0) == 0, L"replaced after its read: modified");
    CopyFileW(saved.c_str(), file.c_str(), FALSE);
    Expect(ClickVerify() == MatchMd5, L"put back: a match");

    // An empty download beside its .part, then finished by the browser.
    const std::wstring setup = file.substr(0, file.find_last_of(L"\\/") + 1) + L"setup.bin";
    Write(setup, "");
    CopyFileW(file.c_str(), (setup + L".part").c_str(), FALSE);
    // The list pasted before stays the reference until the field is
    // edited; it has no line for this file.
    Type("Edit3", L"");
    Type("Edit3", md5);
    Type("Edit1", setup);
    PostMessageW(Control("Edit1"), WM_KEYDOWN, VK_RETURN, 1);
    const std::wstring unfinished = ReadBox();
    Expect(unfinished.rfind(L"Attention ce logiciel à été modifié", 0) == 0 &&
               unfinished.find(L"pas terminé") != std::wstring::npos,
           L"an empty download beside its .part: modified, unfinished (" + unfinished + L")");
    MoveFileExW((setup + L".part").c_str(), setup.c_str(), MOVEFILE_REPLACE_EXISTING);
    Expect(ClickVerify() == MatchMd5, L"the download finished: a match");

    Type("Edit1", file + L".absent");
    Expect(Text(Control("Edit2")).empty(), L"a typed path clears the result");
    Expect(ClickVerify() == L"Impossible de lire ce fichier\nIl n'existe pas.", L"a missing file");

    // The folder button, then the open dialog: its name box, then OK.
    Type("Edit3", md5);
    PostMessageW(Control("SpeedButton1"), BM_CLICK, 0, 0);
    const std::wstring typed = ChooseInDialog(file);
    Expect(ReadBox() == MatchMd5, L"a file chosen in the dialog: a match");
    Expect(Text(Control("Edit1")) == typed, L"the dialog's file in the file field");

    // A path typed into the file field, then Enter.
    Type("Edit1", file);
    PostMessageW(Control("Edit1"), WM_KEYDOWN, VK_RETURN, 1);
    Expect(ReadBox() == MatchMd5, L"Enter in the file field checks the typed path");

    // Enter pressed in the reference field: "Verifier".
    Type("Edit3", md5);
    ClickIn("Edit3");
    Press({VK_RETURN});
    Expect(ReadBox() == MatchMd5, L"Enter in the reference field checks");

    // Ctrl+O, from the keyboard, opens the same dialog.
    Press({VK_CONTROL, 'O'});
    ChooseInDialog(file);
    Expect(ReadBox() == MatchMd5, L"Ctrl+O: a file chosen in the dialog");

    // Dropped from a file manager: one file, whatever its name; a list of
    // fingerprints becomes the reference; two files at once are refused.
    const std::wstring folder = file.substr(0, file.find_last_of(L'/') + 1);
    const std::wstring accented = folder + L"déposé.bin";
    CopyFileW(file.c_str(), accented.c_str(), FALSE);
    Drop({accented});
    Expect(ReadBox() == MatchMd5, L"a file dropped: a match");
    Expect(Text(Control("Edit1")) == Windows(accented), L"the dropped file in the file field");
    const std::wstring list = folder + L"MD5SUMS";
    Write(list, Utf8(md5 + L"  déposé.bin\n" + changed + L"  autre.bin\n"));
    Type("Edit3", L"");
    Drop({list});
    Expect(ReadBox() == L"Vous pouvez installer le logiciel\nLa liste n'est pas signée : elle prouve que le fichier "
                        L"est complet, pas qu'il vient de l'auteur.",
           L"a dropped list naming the chosen file: a match at once");
    Expect(Text(Control("Edit3")) == md5, L"a dropped list gives the file's fingerprint");
    Drop({file, accented});
    Expect(ReadBox() == L"Déposez un seul fichier à la fois.", L"two files dropped: refused");

    // A big file: progress shows, the pointer says the window is busy, and
    // Escape stops the read with no verdict and no fingerprint. Wine gives
    // each process its own handles for the system's pointers, so Orvenne's
    // pointer is compared with itself: before, during and after the read.
    RECT calculator;
    GetWindowRect(Control("Image1"), &calculator);
    SetForegroundWindow(Window);
    WaitFor([] { return GetForegroundWindow() == Window; }, 2000);
    SetCursorPos(calculator.left + 2, calculator.top + 2);
    Sleep(100);
    SetCursorPos(calculator.left + 4, calculator.top + 4);
    Sleep(300); // Orvenne sees the pointer arrive
    const HCURSOR idle = Pointer();
    Type("Edit1", big);
    PostMessageW(Control("Edit1"), WM_KEYDOWN, VK_RETURN, 1);
    Expect(WaitFor([] { return Text(Control("Edit2")).starts_with(L"Lecture en cours"); }), L"a big file's progress");
    Expect(WaitFor([] { return Text(Control("Edit2")).find(L"o/s, encore ") != std::wstring::npos; }, 15000),
           L"some seconds in, its speed and the time left (" + Text(Control("Edit2")) + L")");
    // Screen readers hear it: a progress bar whose value rises, told as it
    // changes.
    ProgressBar = FindWindowExW(Window, nullptr, L"msctls_progress32", nullptr);
    DWORD orvenneProcess = 0;
    GetWindowThreadProcessId(Window, &orvenneProcess);
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, Heard,
                                               orvenneProcess, 0, WINEVENT_OUTOFCONTEXT);
    Expect(ProgressBar && IsWindowVisible(ProgressBar), L"a progress bar shows with the read");
    const LRESULT first = SendMessageW(ProgressBar, PBM_GETPOS, 0, 0);
    const bool rises = WaitFor([&] { return ValueChanges >= 2 && SendMessageW(ProgressBar, PBM_GETPOS, 0, 0) > first; });
    Expect(rises, L"its value rises, and screen readers are told: " + std::to_wstring(ValueChanges) + L" changes");
    Expect(SendMessageW(ProgressBar, PBM_GETRANGE, FALSE, 0) == 100, L"out of 100");
    const HCURSOR busy = Pointer();
    Expect(busy && busy != idle, L"the pointer changes while reading");
    Press({VK_ESCAPE});
    Expect(WaitFor([] { return Text(Control("Edit2")) == L"Lecture arrêtée"; }, 5000),
           L"Escape: « Lecture arrêtée » in place of the progress");
    Expect(!IsWindowVisible(ProgressBar), L"Escape: the progress bar goes");
    Sleep(1000);
    Expect(!FindWindowW(L"#32770", L"Orvenne") && Text(Control("Edit2")) == L"Lecture arrêtée",
           L"Escape: no verdict, no fingerprint");
    Expect(WaitFor([&] { return Pointer() == idle; }, 2000), L"the pointer comes back once the read stops");

    // Stopped by mouse: "Verifier" shows as "Arrêter" while a read runs,
    // and screen readers are told of its new name.
    Renamed = Control("Button3");
    PostMessageW(Control("Edit1"), WM_KEYDOWN, VK_RETURN, 1);
    Expect(WaitFor([] { return Text(Control("Button3")) == L"Arrêter"; }), L"while reading, the button says Arrêter");
    Expect(WaitFor([] { return std::find(NewNames.begin(), NewNames.end(), L"Arrêter") != NewNames.end(); }, 5000),
           L"« Arrêter » told to screen readers as the button's new name");
    Expect(Text(Control("Edit2")).ends_with(L"Échap pour arrêter"), L"the progress says Escape stops it");
    PostMessageW(Control("Button3"), BM_CLICK, 0, 0);
    Expect(WaitFor([] { return Text(Control("Edit2")) == L"Lecture arrêtée" && Text(Control("Button3")) == L"Verifier"; },
                   5000),
           L"Arrêter clicked: the read stops, Verifier again");
    Sleep(500);
    Expect(!FindWindowW(L"#32770", L"Orvenne"), L"stopped by mouse: no verdict");
    UnhookWinEvent(hook);

    // The pointer over the green plus: its picture lets the move through.
    RECT plus;
    GetWindowRect(Control("Image3"), &plus);
    MapWindowPoints(nullptr, Window, reinterpret_cast<POINT*>(&plus), 2);
    PostMessageW(Window, WM_MOUSEMOVE, 0, MAKELPARAM(plus.left + 8, plus.top + 8));
    Expect(WaitFor([] { return ClientSize().cy == 243; }, 5000), L"the plus unfolds to 243");
    Expect(IsWindowVisible(Control("Button2")), L"the donation button shows");
    Sleep(500); // drawn
    Expect(LinkReadable(), L"the link stands out from the window's face");

    // Without a mouse: Tab goes from "Verifier" to the plus, « Faire un
    // don », the link, the minus; Space on the minus folds, on the plus
    // unfolds, and the focus follows.
    ClickIn("Edit3");
    const std::string_view cycle[] = {"Button3", "Image3", "Button2", "Label5", "Image4"};
    for (std::string_view name : cycle) {
        Press({VK_TAB});
        Expect(WaitFor([&] { return Focused() == Control(name); }, 2000), L"Tab reaches " + Wide(std::string(name)));
    }
    Press({VK_SPACE});
    // The size and the focus each change when the window gets to it: both
    // are waited for.
    Expect(WaitFor([] { return ClientSize().cy == 189 && Focused() == Control("Image3"); }, 5000),
           L"Space on the minus folds; the focus on the plus");
    Press({VK_SPACE});
    Expect(WaitFor([] { return ClientSize().cy == 243 && Focused() == Control("Button2"); }, 5000),
           L"Space on the plus unfolds; the focus on « Faire un don »");
    // Closed in the middle of a read: the program ends at once.
    Type("Edit1", big);
    PostMessageW(Control("Edit1"), WM_KEYDOWN, VK_RETURN, 1);
    Expect(WaitFor([] { return Text(Control("Edit2")).starts_with(L"Lecture en cours"); }), L"a big file's progress");
    Expect(WaitFor([] { return Text(Control("Edit2")).find(L"o/s, encore ") != std::wstring::npos; }, 15000),
           L"some seconds in, its speed and the time left (" + Text(Control("Edit2")) + L")");
    PostMessageW(Window, WM_CLOSE, 0, 0);
    Expect(WaitForSingleObject(process.hProcess, 3000) == WAIT_OBJECT_0, L"closing mid-read ends the program at once");
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    Expect(status == 0, L"exit status 0");
    Program = nullptr;

    FoundOnItsOwn(orvenne, file, sha256);
    SignedLists(orvenne, argv[8], argv[9]);
    BrowserCopyOfASignedList(orvenne, argv[14]);
    SignedPrograms(orvenne, argv[10]);
    SignedThemselves(orvenne, argv[12]);
    ReleaseTally(orvenne, argv[13]);
    HeldByTheBrowser(orvenne, argv[10]);
    return 0;
}
