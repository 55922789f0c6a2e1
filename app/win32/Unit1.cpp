#include "Unit1.h"

#include "BuildSettings.h"
#include "win32_text.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t ClassName[] = L"TForm1";


// The places of a control's parent and of its parents' parents, summed: on
// Windows every control is the window's own child, so that every
// notification comes to the window.
POINT Offset(std::string_view parent)
{
    POINT offset{0, 0};
    while (parent != "Form1") {
        for (const TControlSpec& spec : FormControls)
            if (spec.Name == parent) {
                offset.x += spec.Left;
                offset.y += spec.Top;
                parent = spec.Parent;
                break;
            }
    }
    return offset;
}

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

RECT TForm1::Place(const TControlSpec& spec) const
{
    const POINT offset = Offset(spec.Parent);
    const int left = offset.x + spec.Left;
    const int top = offset.y + spec.Top;
    return {Scaled(left), Scaled(top), Scaled(left + spec.Width), Scaled(top + spec.Height)};
}

// In the order of the control table. Controls are created hidden where the
// table says so; the tab stops follow the keyboard cycle.
void TForm1::CreateControls()
{
    // "MS Sans Serif" 8 points, its line 13 pixels high at 96 dpi.
    Font = CreateFontW(-MulDiv(8, int(Dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
    LinkFont = CreateFontW(-MulDiv(8, int(Dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
    Tooltips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, Handle, nullptr, Instance, nullptr);

    for (const TControlSpec& spec : FormControls) {
        if (spec.Kind == TControlKind::Panel)
            continue; // its bevel is drawn by the window itself
        const wchar_t* windowClass = L"STATIC";
        DWORD style = WS_CHILD | (spec.Visible && spec.Parent != "GroupBox3" && spec.Name != "GroupBox3" ? WS_VISIBLE : 0);
        DWORD extended = 0;
        std::wstring caption = Wide(spec.Caption);
        switch (spec.Kind) {
        case TControlKind::GroupBox:
            windowClass = L"BUTTON";
            style |= BS_GROUPBOX;
            break;
        case TControlKind::Label:
            style |= SS_LEFT | SS_NOPREFIX;
            break;
        case TControlKind::LinkLabel:
            // A button that draws itself as the link: reached with Tab,
            // pressed with Space, and pressed by a screen reader.
            windowClass = L"BUTTON";
            style |= BS_OWNERDRAW | WS_TABSTOP;
            caption = Wide(OrvenneLinkCaption);
            break;
        case TControlKind::Edit:
            windowClass = L"EDIT";
            style |= ES_AUTOHSCROLL | WS_TABSTOP;
            extended = WS_EX_CLIENTEDGE;
            if (spec.Name == "Edit2")
                style |= ES_READONLY; // Orvenne's answer: selected and copied only
            break;
        case TControlKind::PushButton:
            windowClass = L"BUTTON";
            style |= BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case TControlKind::GlyphButton:
            windowClass = L"BUTTON";
            style |= BS_OWNERDRAW | WS_TABSTOP;
            caption = Wide(FolderButtonName); // not drawn; what a screen reader says
            break;
        case TControlKind::Picture:
            if (spec.Name == "Image3" || spec.Name == "Image4") {
                // The plus and the minus do something: buttons that draw
                // their picture, named for screen readers.
                windowClass = L"BUTTON";
                style |= BS_OWNERDRAW | WS_TABSTOP;
                caption = Wide(spec.Name == "Image3" ? UnfoldName : FoldName);
            } else {
                style |= SS_OWNERDRAW; // no SS_NOTIFY: the pointer's moves reach the window
            }
            break;
        case TControlKind::Panel:
            break;
        }
        const RECT place = Place(spec);
        HWND control = CreateWindowExW(extended, windowClass, caption.c_str(), style, place.left, place.top,
                                       place.right - place.left, place.bottom - place.top, Handle,
                                       HMENU(UINT_PTR(FormControlId(spec.Name))), Instance, nullptr);
        const HFONT font = spec.Kind == TControlKind::LinkLabel ? LinkFont : Font;
        SendMessageW(control, WM_SETFONT, WPARAM(font), FALSE);
        // A label with a caption sizes itself to its text, keeping its left edge.
        if ((spec.Kind == TControlKind::Label || spec.Kind == TControlKind::LinkLabel) && !caption.empty()) {
            HDC dc = GetDC(control);
            const HGDIOBJ old = SelectObject(dc, font);
            SIZE size;
            GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &size);
            SelectObject(dc, old);
            ReleaseDC(control, dc);
            SetWindowPos(control, nullptr, 0, 0, size.cx, place.bottom - place.top, SWP_NOMOVE | SWP_NOZORDER);
        }
        Controls[FormControlIndex(spec.Name)] = control;
        if (!spec.Picture.empty())
            Pictures[control] = HBITMAP(LoadImageW(Instance, Wide(spec.Picture).c_str(), IMAGE_BITMAP, 0, 0, 0));
        if (!spec.Hint.empty()) {
            const std::wstring hint = Wide(spec.Hint);
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = Handle;
            tool.uId = UINT_PTR(control);
            tool.lpszText = const_cast<wchar_t*>(hint.c_str());
            SendMessageW(Tooltips, TTM_ADDTOOLW, 0, LPARAM(&tool));
        }
    }
    // The keyboard cycle follows the windows' order, and a screen reader
    // names a field after the label just before it: each label goes first.
    HWND after = HWND_TOP;
    const auto next = [&](HWND control) {
        SetWindowPos(control, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = control;
    };
    for (std::string_view name : TabCycle) {
        if (name == "Edit1")
            next(Control("Label1"));
        if (name == "Edit2")
            next(Control("Label2"));
        next(Controls[FormControlIndex(name)]);
    }
    // No length limit: a whole checksum list fits. A paste goes in whole.
    for (HWND field : {Control("Edit1"), Control("Edit3")}) {
        SendMessageW(field, EM_SETLIMITTEXT, 0, 0);
        SetWindowSubclass(field, FieldProc, 0, DWORD_PTR(this));
    }
    // The pointer passes through the plus and the minus to the window, as
    // through the other pictures: moving over them folds and unfolds.
    for (HWND picture : {Control("Image3"), Control("Image4")})
        SetWindowSubclass(picture, PassPointerProc, 0, 0);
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
    case WM_COMMAND: {
        const HWND from = HWND(lParam);
        const WORD code = HIWORD(wParam);
        if (LOWORD(wParam) == IDCANCEL && !from) {
            CancelRead();
        } else if (LOWORD(wParam) == IDOK && !from && GetFocus() == Control("SpeedButton1")) {
            Button1Click(); // Enter on the folder button, which draws itself
        } else if (code == BN_CLICKED && from == Control("SpeedButton1")) {
            Button1Click();
        } else if (code == BN_CLICKED && from == Control("Button1")) {
            Button1Click();
        } else if (code == BN_CLICKED && from == Control("Button2")) {
            Button2Click();
        } else if (code == BN_CLICKED && from == Control("Button3")) {
            Button3Click();
        } else if (code == BN_CLICKED && from == Control("Label5")) {
            Label5Click();
        } else if (code == BN_CLICKED && from == Control("Image3")) {
            Image3MouseMove();
            SetFocus(Control("Button2"));
        } else if (code == BN_CLICKED && from == Control("Image4")) {
            Image4MouseMove();
            SetFocus(Control("Image3"));
        } else if (code == EN_CHANGE && from == Control("Edit3") && !Writing) {
            Edit3Change();
        } else if (code == EN_CHANGE && from == Control("Edit1") && !Writing) {
            Edit1Edit();
        }
        return 0;
    }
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

void TForm1::Button1Click()
{
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring folder = std::exchange(InitialFolder, {});
    if (folder.empty())
        LastChosen.copy(name.data(), name.size() - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle;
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
