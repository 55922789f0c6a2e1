#include "Unit1.h"

#include "BuildSettings.h"
#include "win32_text.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t ClassName[] = L"TForm1";

} // namespace

TForm1::TForm1(HINSTANCE instance)
    : Instance(instance)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);

    Dpi = GetDpiForSystem();
    // A single fixed border, the system menu and the minimise button.
    // The group boxes draw no face of their own: the window's shows through.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, Scaled(ClientWidth), Scaled(UnfoldedClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    Handle = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, ClassName, Wide(ApplicationTitle).c_str(), style, CW_USEDEFAULT,
                             CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             instance, this);
    CreateControls();
    Annotate();
    FormCreate();
}

TForm1::~TForm1()
{
    for (const auto& [control, picture] : Pictures)
        DeleteObject(picture);
    if (Font)
        DeleteObject(Font);
    if (LinkFont)
        DeleteObject(LinkFont);
}

void TForm1::FormCreate()
{
    SetClientHeight(FoldedClientHeight);
}

void TForm1::SetClientHeight(int height)
{
    RECT frame{0, 0, Scaled(ClientWidth), Scaled(height)};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(Handle, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrW(Handle, GWL_EXSTYLE)));
    SetWindowPos(Handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(Handle, nullptr, TRUE);
}

void TForm1::ShowCentred()
{
    RECT frame;
    GetWindowRect(Handle, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = std::max(0, (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2);
    SetWindowPos(Handle, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(Handle, SW_SHOWNORMAL);
    UpdateWindow(Handle);
    SetFocus(Control("Edit1"));
}

LRESULT CALLBACK TForm1::PassPointerProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR)
{
    if (message == WM_NCHITTEST)
        return HTTRANSPARENT;
    return DefSubclassProc(control, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::DrawNothingProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(control, &paint);
        EndPaint(control, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCPAINT:
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->Handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    // The last-resort net: nothing may unwind through Windows' own frames.
    // Our code reports failures as values; only the library's end up here,
    // shown in an error box while the program goes on.
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        MessageBoxW(window, Wide(error.what(), false).c_str(), Wide(ApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxW(window, Wide(UnexpectedError).c_str(), Wide(ApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
    }
    return 0;
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        // Panel1: a raised bevel one pixel wide along the client area.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle, &paint);
        RECT client;
        GetClientRect(Handle, &client);
        DrawEdge(dc, &client, BDR_RAISEDOUTER, BF_RECT);
        EndPaint(Handle, &paint);
        return 0;
    }
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_MOUSEMOVE: {
        // The pictures let the pointer through: the window sees it move.
        const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        const RECT plus = Place(FormControl("Image3"));
        const RECT minus = Place(FormControl("Image4"));
        if (PtInRect(&plus, at))
            Image3MouseMove();
        else if (IsWindowVisible(Control("GroupBox3")) && PtInRect(&minus, at))
            Image4MouseMove();
        return 0;
    }
    case WM_SETCURSOR:
        // While a file is read the window stays usable: the arrow with
        // the hourglass, not the hourglass alone.
        if (Busy && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            return TRUE;
        }
        if (HWND(wParam) == Control("Label5")) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_DRAWITEM:
        DrawPicture(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DROPFILES:
        Dropped(HDROP(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == ProgressTimer)
            Driver.Tick();
        return 0;
    case ReadEnded:
        Driver.ReadEnded(unsigned(wParam));
        return 0;
    case ChooseIn:
        Button1Click();
        return 0;
    case WM_ACTIVATE:
        // The focus goes with the window and comes back to the control
        // that had it, after a box or the dialog as after another window.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus && IsChild(Handle, focus))
                Focused = focus;
            return 0;
        }
        SetFocus(Focused && IsWindowVisible(Focused) ? Focused : Control("Edit1"));
        // Opening, or coming to the front: a fingerprint just copied may be
        // what comes next. Once what was handed over at start is chosen: a
        // line in the clipboard may name it.
        PostMessageW(Handle, OfferClipboard, 0, 0);
        return 0;
    case OfferClipboard:
        Driver.ClipboardOffered(ClipboardText());
        return 0;
    case WM_DESTROY:
        ClearAnnotations();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(Handle, message, wParam, lParam);
}

// A control's notification, by the control's identifier; Escape and Enter
// come from the dialog manager as IDCANCEL and IDOK.
void TForm1::Command(WORD id, WORD code)
{
    const bool clicked = code == BN_CLICKED;
    const bool edited = code == EN_CHANGE && !Writing;
    switch (id) {
    case IDCANCEL:
        CancelRead();
        break;
    case IDOK:
        // Enter on the folder button, which draws itself; Enter in the
        // reference field is "Verifier".
        if (GetFocus() == Control("SpeedButton1"))
            Button1Click();
        else if (GetFocus() == Control("Edit3"))
            Button3Click();
        break;
    case ControlId("SpeedButton1"):
    case ControlId("Button1"):
        if (clicked)
            Button1Click();
        break;
    case ControlId("Button2"):
        if (clicked)
            Button2Click();
        break;
    case ControlId("Button3"):
        if (clicked)
            Button3Click();
        break;
    case ControlId("Label5"):
        if (clicked)
            Label5Click();
        break;
    case ControlId("Image3"):
        if (clicked) {
            Image3MouseMove();
            SetFocus(Control("Button2"));
        }
        break;
    case ControlId("Image4"):
        if (clicked) {
            Image4MouseMove();
            SetFocus(Control("Image3"));
        }
        break;
    case ControlId("Edit3"):
        if (edited)
            Edit3Change();
        break;
    case ControlId("Edit1"):
        if (edited)
            Edit1Edit();
        break;
    }
}

void TForm1::Image3MouseMove()
{
    SetClientHeight(UnfoldedClientHeight);
    for (const TControlSpec& spec : FormControls)
        if (spec.Name == "GroupBox3" || spec.Parent == "GroupBox3")
            ShowWindow(Control(spec), SW_SHOWNA);
}

void TForm1::Image4MouseMove()
{
    // The focus does not go with the panel: it stays on the window.
    if (IsChild(Control("GroupBox3"), GetFocus()) || GetFocus() == Control("Button2") ||
        GetFocus() == Control("Label5"))
        SetFocus(Control("Button3"));
    SetClientHeight(FoldedClientHeight);
    for (const TControlSpec& spec : FormControls)
        if (spec.Name == "GroupBox3" || spec.Parent == "GroupBox3")
            ShowWindow(Control(spec), SW_HIDE);
}

// The shell hands each address to the program registered for its scheme.
void TForm1::Button2Click()
{
    ShellExecuteW(Handle, L"open", Wide(OrvenneDonationAddress).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm1::Label5Click()
{
    ShellExecuteW(Handle, L"OPEN", Wide(OrvenneHomePageAddress).c_str(), nullptr, nullptr, SW_SHOW);
}

// The person's downloads folder, where browsers put what they download.
std::wstring DownloadsFolder()
{
    wchar_t* path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

void TForm1::Button1Click()
{
    // On a folder asked for, else on the file the window holds, else on
    // the last one chosen here, else in the downloads folder.
    std::vector<wchar_t> name(32768, L'\0');
    std::wstring folder = std::exchange(InitialFolder, {});
    const std::wstring held = Wide(Text(Control("Edit1")));
    const bool whole = held.rfind(L"\\\\", 0) == 0 || (held.size() > 2 && held[1] == L':');
    const std::wstring& file = whole ? held : LastChosen;
    if (folder.empty())
        file.copy(name.data(), name.size() - 1);
    if (folder.empty() && file.empty())
        folder = DownloadsFolder();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle;
    dialog.lpstrTitle = L"Choisir le fichier téléchargé";
    dialog.lpstrFilter = L"Tous les fichiers (*.*)\0*.*\0";
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = DWORD(name.size());
    dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!GetOpenFileNameW(&dialog))
        return;
    LastChosen = name.data();
    OpenFile(LastChosen);
}

void TForm1::Button3Click()
{
    Driver.VerifyPressed(Text(Control("Edit1")));
}

void TForm1::Edit3Change()
{
    ShowWhole(Control("Edit3"));
    Driver.ReferenceChanged(Text(Control("Edit3")));
}

void TForm1::Edit1Edit()
{
    Driver.FileFieldEdited(Text(Control("Edit1")));
}

void TForm1::CancelRead()
{
    Driver.Cancel();
}

std::u16string TForm1::Text(HWND control) const
{
    std::wstring text(std::size_t(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(control, text.data(), int(text.size()))));
    return std::u16string(text.begin(), text.end());
}

void TForm1::SetText(HWND control, std::u16string_view text)
{
    if (Text(control) == text)
        return;
    const std::wstring wide = Wide(text);
    if (control == Control("Edit3")) {
        // Its change event runs the reference's rules on the new text; the
        // caret goes back to the end, where it was while typing.
        SetWindowTextW(control, wide.c_str());
        SendMessageW(control, EM_SETSEL, wide.size(), wide.size());
        return;
    }
    Writing = true;
    SetWindowTextW(control, wide.c_str());
    Writing = false;
}

// A single-line field keeps only the first line of a paste; the rules want
// the whole of it (a checksum list, a download page's block), as typed in
// place of the selection.
void TForm1::ShowPointer() const
{
    POINT at;
    if (!IsWindow(Handle) || !GetCursorPos(&at))
        return;
    const HWND under = WindowFromPoint(at);
    if (under == Handle || IsChild(Handle, under))
        SendMessageW(under, WM_SETCURSOR, WPARAM(under), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}
