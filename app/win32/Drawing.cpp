// How the window's owner-drawn controls look: the pictures, the folder
// button's glyph, and the link.
#include "Unit1.h"

#include "BuildSettings.h"
#include "Contrast.h"
#include "win32_text.h"

namespace {

// The system's colour for links, unless it cannot be read on the window's
// face: wine's default theme gives both nearly the same grey. Then Windows'
// own default link blue.
COLORREF LinkColour()
{
    const COLORREF link = GetSysColor(COLOR_HOTLIGHT);
    return Contrast(link, GetSysColor(COLOR_BTNFACE)) >= 3 ? link : RGB(0, 102, 204);
}

} // namespace

// The colour of a picture's bottom-left pixel is its transparent colour.
void TForm1::DrawPicture(const DRAWITEMSTRUCT& item)
{
    RECT area = item.rcItem;
    if (item.hwndItem == Control("Label5")) {
        // The link in the link's colour, underlined, on the window's face.
        FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
        const HGDIOBJ old = SelectObject(item.hDC, LinkFont);
        SetTextColor(item.hDC, LinkColour());
        SetBkMode(item.hDC, TRANSPARENT);
        const std::wstring caption = Wide(OrvenneLinkCaption);
        DrawTextW(item.hDC, caption.c_str(), int(caption.size()), &area, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(item.hDC, old);
        if (item.itemState & ODS_FOCUS)
            DrawFocusRect(item.hDC, &area);
        return;
    }
    const auto picture = Pictures.find(item.hwndItem);
    // A picture draws only its own pixels: what it does not cover shows
    // what lies beneath, a label included.
    const bool glyph = item.hwndItem == Control("SpeedButton1");
    if (glyph)
        DrawFrameControl(item.hDC, &area, DFC_BUTTON,
                         DFCS_BUTTONPUSH | ((item.itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
    if (picture == Pictures.end() || !picture->second)
        return;
    BITMAP bitmap;
    GetObjectW(picture->second, sizeof bitmap, &bitmap);
    HDC source = CreateCompatibleDC(item.hDC);
    const HGDIOBJ old = SelectObject(source, picture->second);
    const COLORREF transparent = GetPixel(source, 0, bitmap.bmHeight - 1);
    const int width = Scaled(bitmap.bmWidth);
    const int height = Scaled(bitmap.bmHeight);
    // Unscaled at the top-left corner; a glyph centred on its button.
    const int left = glyph ? (area.left + area.right - width) / 2 : area.left;
    const int top = glyph ? (area.top + area.bottom - height) / 2 : area.top;
    TransparentBlt(item.hDC, left, top, width, height, source, 0, 0, bitmap.bmWidth, bitmap.bmHeight, transparent);
    if (glyph && (item.itemState & ODS_FOCUS)) {
        InflateRect(&area, -3, -3);
        DrawFocusRect(item.hDC, &area);
    } else if (item.itemState & ODS_FOCUS) {
        const RECT around{left, top, left + width, top + height};
        DrawFocusRect(item.hDC, &around);
    }
    SelectObject(source, old);
    DeleteDC(source);
}
