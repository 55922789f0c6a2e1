// The main window on Windows: the same controls, laid out from the same
// table, and the same check's rules as the Qt window; only the drawing and
// the events are Windows' own.
#pragma once

#include "driver.h"
#include "form_table.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

struct IAccPropServices;

#include <array>
#include <map>
#include <string>
#include <string_view>

class TForm1 : private TWindow {
public:
    // Builds the window hidden, folded, every control in place.
    explicit TForm1(HINSTANCE instance);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Shows it centred on the desktop, the focus in the file field.
    void ShowCentred();
    // The message loop, until the window is closed.
    int Run();
    // A file given at start or dropped: checked as the dialog's choice is.
    void OpenFile(const std::wstring& path);
    // A file given at start or through "Open with": checked, or read as the
    // reference when it is a checksum list.
    void HandOver(const std::wstring& path);

    HWND Handle = nullptr;
    // Every control of the table, by its name (Edit1, Button3, ...): a
    // name that is none does not compile.
    HWND Control(TFormIndex control) const { return Controls[control.Index]; }
    // The same for a name that the table gives.
    HWND Control(const TControlSpec& spec) const { return Controls[FormControlIndex(spec.Name)]; }

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Image3MouseMove();
    void FormCreate();
    void Image4MouseMove();
    void Edit3Change();
    void Label5Click();
    void Edit1Edit();
    void Edit1Enter();
    void CancelRead();

private:
    // The window's own messages, and its timer.
    static constexpr UINT ReadEnded = WM_APP + 1;      // wParam: the read's serial
    static constexpr UINT ChooseIn = WM_APP + 2;       // the open dialog, in InitialFolder
    static constexpr UINT OfferClipboard = WM_APP + 3; // the clipboard, to the driver
    static constexpr UINT_PTR ProgressTimer = 1;
    static constexpr int ReadProgressId = 99; // outside the table's numbers

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(WORD id, WORD code);
    // The fields take a paste whole, line breaks included.
    static LRESULT CALLBACK PassPointerProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR);
    static LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
    // The progress bar behind the result field draws nothing.
    static LRESULT CALLBACK DrawNothingProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR);
    void PasteWhole(HWND field);
    std::u16string ClipboardText() const;

    void CreateControls();
    int Scaled(int pixels) const { return MulDiv(pixels, Dpi, 96); }
    RECT Place(const TControlSpec& spec) const; // in the window's client area
    void SetClientHeight(int height);
    void DrawPicture(const DRAWITEMSTRUCT& item);
    void Dropped(HDROP drop);
    // What a screen reader says of the fields: names and descriptions.
    void Annotate();
    void ClearAnnotations();
    void ShowPointer() const;

    void SetText(HWND control, std::u16string_view text);
    void SetHint(HWND control, std::u16string_view text);
    // A field's hint, and below it the whole fingerprint it holds, in groups.
    void ShowWhole(HWND field);
    std::u16string Text(HWND control) const;

    // What the driver asks of the window.
    void SetResult(std::u16string_view text) override;
    void SetKind(TDigestKind kind) override;
    void SetFile(std::u16string_view text) override;
    void SetReference(std::u16string_view text) override;
    void OpenFile(const std::string& path) override;
    void ChooseFileIn(const std::string& folder) override;
    void ShowMessage(const TMessage& message) override;
    void PostReadEnded(unsigned serial) override;
    void StartTick() override;
    void StopTick() override;
    void SetBusy(bool busy) override;
    void ShowStop(bool shown) override;
    void ShowProgress(std::optional<unsigned> percent) override;
    void ShowVerdict(std::u16string_view summary, std::u16string_view said) override;
    std::string NativePath(std::u16string_view path) override;

    HINSTANCE Instance;
    UINT Dpi = 96;
    HFONT Font = nullptr;
    HFONT LinkFont = nullptr;
    HWND Tooltips = nullptr;
    std::array<HWND, FormControls.size()> Controls{};
    // Behind the result field while a read runs: its progress, for screen
    // readers; the field says it in words for the eyes.
    HWND ReadProgress = nullptr;
    std::map<HWND, HBITMAP> Pictures;
    std::map<HWND, std::u16string> Hints; // the fields' hints for the kind spoken of
    std::u16string Verdict; // the last verdict's words, kept in the result field's tool tip
    std::wstring LastChosen;     // the open dialog starts from it
    std::wstring InitialFolder;  // unless asked to open in this folder
    HWND Focused = nullptr;      // the control that had the focus when the window lost it
    bool Writing = false;        // the program sets a field: no user edit
    bool Busy = false;           // a read runs: the pointer says so
    TDigestKind Kind = TDigestKind::Md5; // the kind the captions name
    IAccPropServices* Annotations = nullptr; // what a screen reader says

    TDriver Driver{*this}; // last: it goes first, stopping any read
};
