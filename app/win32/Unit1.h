// The main window on Windows: the same controls, laid out from the same
// table, and the same check's rules as the Qt window; only the drawing and
// the events are Windows' own.
#pragma once

#include "check.h"
#include "form_table.h"
#include "job.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

struct IAccPropServices;

#include <map>
#include <memory>
#include <string>
#include <string_view>

inline constexpr int ClientWidth = 465;
inline constexpr int FoldedClientHeight = 189;
inline constexpr int UnfoldedClientHeight = 243;

class TForm1 {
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

    HWND Handle = nullptr;
    // Every control of the table, by its name (Edit1, Button3, ...).
    HWND Control(std::string_view name) const { return Controls.at(name); }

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
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle_(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    int Scaled(int pixels) const { return MulDiv(pixels, Dpi, 96); }
    RECT Place(const TControlSpec& spec) const; // in the window's client area
    void SetClientHeight(int height);
    void DrawPicture(const DRAWITEMSTRUCT& item);
    void Dropped(HDROP drop);
    void Annotate();
    void ClearAnnotations();
    void ShowPointer() const;

    void Apply(const TActions& actions);
    void StartRead(const std::u16string& path);
    void StopRead();
    void ReadFinished(unsigned serial);
    void ShowProgress();
    void ShowMessage(const std::u16string& text, bool warning);
    void SetText(HWND control, const std::u16string& text);
    std::u16string Text(HWND control) const;

    HINSTANCE Instance;
    UINT Dpi = 96;
    HFONT Font = nullptr;
    HFONT LinkFont = nullptr;
    HWND Tooltips = nullptr;
    std::map<std::string_view, HWND> Controls;
    std::map<HWND, HBITMAP> Pictures;
    std::wstring LastChosen;     // the open dialog starts from it
    bool Writing = false;        // the program sets a field: no user edit
    IAccPropServices* Annotations = nullptr; // what a screen reader says

    TCheck Check;
    TReader Reader;
};
