// How a file reaches the window besides the dialog: the command line, a drop
// from Explorer, the keyboard; and the names a screen reader says.
#include "Unit1.h"

#include "drop.h"
#include "win32_text.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The MSAA properties the window sets on its controls.
const MSAAPROPID Annotated[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, PROPID_ACC_ROLE};

} // namespace

int TForm1::Run()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Ctrl+O from anywhere in the window.
        if (message.message == WM_KEYDOWN && message.wParam == 'O' && GetKeyState(VK_CONTROL) < 0 &&
            (message.hwnd == Handle || IsChild(Handle, message.hwnd))) {
            Button1Click();
            continue;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && message.hwnd == Control("Edit1")) {
            Edit1Enter();
            continue;
        }
        // Tab, and Escape as IDCANCEL; Enter presses the focused button.
        if (IsDialogMessageW(Handle, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

void TForm1::OpenFile(const std::wstring& path)
{
    SetText(Control("Edit1"), Utf16(path));
    Edit1Enter();
}

void TForm1::HandOver(const std::wstring& path)
{
    // The file is given: pasting its fingerprint is what comes next.
    Focused = Control("Edit3");
    SetFocus(Focused);
    Driver.HandedOver(Utf8(path));
}

// Read, never kept nor changed.
std::u16string TForm1::ClipboardText() const
{
    std::u16string text;
    if (!OpenClipboard(Handle))
        return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = Utf16(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void TForm1::PasteWhole(HWND field)
{
    if (GetWindowLongPtrW(field, GWL_STYLE) & ES_READONLY)
        return;
    const std::wstring pasted = Wide(ClipboardText());
    DWORD from = 0, to = 0;
    SendMessageW(field, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    std::wstring text = Wide(Text(field));
    from = std::min<DWORD>(from, DWORD(text.size()));
    to = std::clamp<DWORD>(to, from, DWORD(text.size()));
    text.replace(from, to - from, pasted);
    SetWindowTextW(field, text.c_str());
    const auto caret = WPARAM(from + pasted.size());
    SendMessageW(field, EM_SETSEL, caret, LPARAM(caret));
    if (field == Control("Edit3"))
        Driver.ReferencePasted();
}

LRESULT CALLBACK TForm1::FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR form)
{
    if (message == WM_PASTE) {
        reinterpret_cast<TForm1*>(form)->PasteWhole(field);
        return 0;
    }
    return DefSubclassProc(field, message, wParam, lParam);
}

void TForm1::Edit1Enter()
{
    Driver.FileChosen(Text(Control("Edit1")));
}

void TForm1::Dropped(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), UINT(path.size())));
        paths.push_back(Utf8(path));
    }
    DragFinish(drop);
    Driver.Dropped(ReadDroppedPaths(paths));
}

// A field is named after the label before it, but the reference field has
// none: it takes its group's caption, as the window shows it. The hints
// become descriptions. A system without the service goes without.
void TForm1::Annotate()
{
    if (!Annotations && FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_IAccPropServices, reinterpret_cast<void**>(&Annotations))))
        return;
    const std::u16string kind = KindName(Kind);
    Annotations->SetHwndPropStr(Control("Edit3"), DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                Wide(KindText(FormControl("GroupBox2").Caption, kind)).c_str());
    // The result field's description says the last verdict too, as its tool tip does.
    for (const TControlSpec& spec : FormControls)
        if (!spec.Hint.empty()) {
            std::u16string described = KindText(spec.Hint, kind);
            if (Control(spec) == Control("Edit2") && !Verdict.empty())
                described += u"\n" + Verdict;
            Annotations->SetHwndPropStr(Control(spec), DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                        Wide(described).c_str());
        }
    Annotations->SetHwndPropStr(ReadProgress, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                Wide(ReadProgressName).c_str());
    Annotations->SetHwndPropStr(ReadProgress, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                Wide(StopHint).c_str());
    // The pictures that only show: named for what they show, as pictures.
    VARIANT graphic{};
    graphic.vt = VT_I4;
    graphic.lVal = ROLE_SYSTEM_GRAPHIC;
    const std::pair<HWND, std::u16string_view> pictures[] = {{Control("Image1"), CalculatorName},
                                                             {Control("Image2"), CoinName}};
    for (const auto& [picture, said] : pictures) {
        Annotations->SetHwndPropStr(picture, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, Wide(said).c_str());
        Annotations->SetHwndProp(picture, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, graphic);
    }
    // The link is a button that draws itself: a link, for a screen reader.
    VARIANT link{};
    link.vt = VT_I4;
    link.lVal = ROLE_SYSTEM_LINK;
    Annotations->SetHwndProp(Control("Label5"), DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, link);
}

void TForm1::ClearAnnotations()
{
    if (!Annotations)
        return;
    for (const HWND control : Controls)
        Annotations->ClearHwndProps(control, DWORD(OBJID_CLIENT), CHILDID_SELF, Annotated, int(std::size(Annotated)));
    Annotations->ClearHwndProps(ReadProgress, DWORD(OBJID_CLIENT), CHILDID_SELF, Annotated, int(std::size(Annotated)));
    Annotations->Release();
    Annotations = nullptr;
}
