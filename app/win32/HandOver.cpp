// How a file reaches the window besides the dialog: the command line, a drop
// from Explorer, the keyboard; and the names a screen reader says.
#include "Unit1.h"

#include "drop.h"
#include "win32_text.h"

#include <oleacc.h>

#include <vector>

namespace {

// The MSAA properties the window sets on its controls.
const MSAAPROPID Annotated[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};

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

void TForm1::Edit1Enter()
{
    Apply(Check.FileChosen(Text(Control("Edit1"))));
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
    const TDrop dropped = ReadDroppedPaths(paths);
    if (dropped.Refusal) {
        ShowMessage(dropped.Refusal->Text, dropped.Refusal->Warning);
        return;
    }
    const std::wstring path = Wide(dropped.Path);
    if (dropped.ChecksumFile) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER size{};
        if (file != INVALID_HANDLE_VALUE && GetFileSizeEx(file, &size) &&
            std::uint64_t(size.QuadPart) <= LargestChecksumFile) {
            std::string bytes(std::size_t(size.QuadPart), '\0');
            DWORD got = 0;
            ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
            CloseHandle(file);
            bytes.resize(got);
            // Its change runs the reference's rules; a name in another code
            // page must not cost the fingerprints beside it.
            SetWindowTextW(Control("Edit3"), Wide(bytes, false).c_str());
            return;
        }
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    OpenFile(path);
}

// A field is named after the label before it, but the reference field has
// none: it takes its group's caption, as the window shows it. The hints
// become descriptions. A system without the service goes without.
void TForm1::Annotate()
{
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&Annotations))))
        return;
    Annotations->SetHwndPropStr(Control("Edit3"), DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                Wide(FormControl("GroupBox2").Caption).c_str());
    for (const TControlSpec& spec : FormControls)
        if (!spec.Hint.empty())
            Annotations->SetHwndPropStr(Control(spec.Name), DWORD(OBJID_CLIENT), CHILDID_SELF,
                                        PROPID_ACC_DESCRIPTION, Wide(spec.Hint).c_str());
}

void TForm1::ClearAnnotations()
{
    if (!Annotations)
        return;
    for (const auto& [name, control] : Controls)
        Annotations->ClearHwndProps(control, DWORD(OBJID_CLIENT), CHILDID_SELF, Annotated, int(std::size(Annotated)));
    Annotations->Release();
    Annotations = nullptr;
}
