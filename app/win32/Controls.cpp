// The Windows window's controls: made from the control table, placed,
// given their fonts, pictures, hints and keyboard cycle.
#include "Unit1.h"

#include "BuildSettings.h"
#include "win32_text.h"

#include <commctrl.h>

namespace {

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
    // Lines of their own where a hint has them: a fingerprint in groups.
    SendMessageW(Tooltips, TTM_SETMAXTIPWIDTH, 0, MulDiv(400, int(Dpi), 96));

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
    const RECT result = Place(FormControl("Edit2"));
    ReadProgress = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD, result.left, result.top,
                                   result.right - result.left, result.bottom - result.top, Handle,
                                   HMENU(UINT_PTR(ReadProgressId)), Instance, nullptr);
    SetWindowPos(ReadProgress, Control("Edit2"), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(ReadProgress, PBM_SETRANGE32, 0, 100);
    SetWindowSubclass(ReadProgress, DrawNothingProc, 0, 0);
    // The pointer passes through the plus and the minus to the window, as
    // through the other pictures: moving over them folds and unfolds.
    for (HWND picture : {Control("Image3"), Control("Image4")})
        SetWindowSubclass(picture, PassPointerProc, 0, 0);
}
