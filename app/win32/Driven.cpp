// What the driver asks of the Windows window: fields, captions, boxes, the
// tick and the pointer while a file is read.
#include "Unit1.h"

#include "text.h"
#include "win32_text.h"

#include <commctrl.h>

void TForm1::SetResult(std::u16string_view text)
{
    SetText(Control("Edit2"), text);
    ShowWhole(Control("Edit2"));
}

void TForm1::ShowWhole(HWND field)
{
    if (!Hints.contains(field))
        for (std::size_t i = 0; i < Controls.size(); ++i)
            if (Controls[i] == field)
                Hints[field] = FormControls[i].Hint;
    const std::u16string whole = FingerprintInGroups(Text(field));
    std::u16string tip = whole.empty() ? Hints[field] : Hints[field] + u"\n" + whole;
    if (field == Control("Edit2") && !Verdict.empty())
        tip += u"\n" + Verdict;
    SetHint(field, tip);
}

void TForm1::SetKind(TDigestKind kind)
{
    Kind = kind;
    for (const TKindText& shown : KindTexts(KindName(kind))) {
        if (shown.Caption)
            SetWindowTextW(Controls[shown.Index], Wide(shown.Text).c_str());
        else
            SetHint(Controls[shown.Index], Hints[Controls[shown.Index]] = shown.Text);
    }
    ShowWhole(Control("Edit2"));
    ShowWhole(Control("Edit3"));
    Annotate();
}

void TForm1::SetFile(std::u16string_view text)
{
    SetText(Control("Edit1"), text);
}

void TForm1::SetHint(HWND control, std::u16string_view text)
{
    const std::wstring hint = Wide(text);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = Handle;
    tool.uId = UINT_PTR(control);
    tool.lpszText = const_cast<wchar_t*>(hint.c_str());
    SendMessageW(Tooltips, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));
}

void TForm1::ShowStop(bool shown)
{
    const TControlSpec& verify = FormControl("Button3");
    SetWindowTextW(Control("Button3"), Wide(shown ? StopCaption : verify.Caption).c_str());
    // Said to screen readers where the system does not say it itself (wine).
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Control("Button3"), OBJID_WINDOW, CHILDID_SELF);
    SetHint(Control("Button3"), shown ? StopHint : verify.Hint);
    if (shown)
        SendMessageW(ReadProgress, PBM_SETPOS, 0, 0);
    ShowWindow(ReadProgress, shown ? SW_SHOWNA : SW_HIDE);
}

void TForm1::ShowProgress(std::optional<unsigned> percent)
{
    // A length unknown: the bar stays where it is.
    if (!percent || LRESULT(*percent) == SendMessageW(ReadProgress, PBM_GETPOS, 0, 0))
        return;
    SendMessageW(ReadProgress, PBM_SETPOS, WPARAM(*percent), 0);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, ReadProgress, OBJID_CLIENT, CHILDID_SELF);
}

void TForm1::SetReference(std::u16string_view text)
{
    const HWND field = Control("Edit3");
    const std::u16string before = Text(field);
    DWORD caret = 0;
    SendMessageW(field, EM_GETSEL, 0, LPARAM(&caret));
    SetText(field, text);
    if (GetFocus() == field) {
        const auto after = WPARAM(CaretAfter(before, text, caret));
        SendMessageW(field, EM_SETSEL, after, LPARAM(after));
    }
}

void TForm1::ChooseFileIn(const std::string& folder)
{
    // After the message that asks for it: the dialog's own loop must not
    // run inside the driver's work.
    InitialFolder = folder.empty() ? L"." : Wide(folder);
    PostMessageW(Handle, ChooseIn, 0, 0);
}

void TForm1::OpenFile(const std::string& path)
{
    OpenFile(Wide(path));
}

void TForm1::PostReadEnded(unsigned serial)
{
    // A window gone by then takes no message: the outcome goes with it.
    PostMessageW(Handle, ReadEnded, serial, 0);
}

void TForm1::StartTick()
{
    SetTimer(Handle, ProgressTimer, TDriver::TickMilliseconds, nullptr);
}

void TForm1::StopTick()
{
    KillTimer(Handle, ProgressTimer);
}

void TForm1::SetBusy(bool busy)
{
    Busy = busy;
    ShowPointer();
}

// In the title bar, the one place free of the control table.
void TForm1::ShowVerdict(std::u16string_view summary, std::u16string_view said)
{
    SetWindowTextW(Handle, Wide(WindowTitle(summary)).c_str());
    Verdict = said;
    ShowWhole(Control("Edit2"));
    Annotate();
}

std::string TForm1::NativePath(std::u16string_view path)
{
    return Utf8(Wide(path));
}

// The pointer changes when a read starts or ends, not at its next move.
void TForm1::ShowMessage(const TMessage& message)
{
    // Both fingerprints from their first digit, side by side, for the eye
    // to compare once the box is closed.
    for (HWND field : {Control("Edit2"), Control("Edit3")}) {
        SendMessageW(field, EM_SETSEL, 0, 0);
        SendMessageW(field, EM_SCROLLCARET, 0, 0);
    }
    MessageBoxW(Handle, Wide(message.Text).c_str(), Wide(ApplicationTitle).c_str(),
                MB_OK | (message.Warning ? MB_ICONWARNING : 0));
}
