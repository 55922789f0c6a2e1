// The main window's controls as data, in the order of its control table:
// both windows (Qt and Win32) lay themselves out from here, so that the
// window is described once.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class TControlKind { Panel, GroupBox, Label, LinkLabel, Edit, PushButton, GlyphButton, Picture };

struct TControlSpec {
    std::string_view Name;
    TControlKind Kind;
    std::string_view Parent; // "Form1": the window itself
    int Left, Top, Width, Height; // in pixels at 96 dpi, from the parent's top-left corner
    std::u16string_view Caption;  // a label with a caption sizes itself to its text
    std::u16string_view Hint;     // shown as a tool tip; empty: none
    bool Visible;
    std::string_view Picture; // resources/pictures/<name>.bmp; empty: none
};

// The application title: the window's caption and every message box's.
inline constexpr std::u16string_view ApplicationTitle = u"Orvenne";
// What a screen reader says for the folder button, which shows a picture.
inline constexpr std::u16string_view FolderButtonName = u"Parcourir";
// What the green plus and the red minus do, for the keyboard and screen
// readers: they show only a picture.
inline constexpr std::u16string_view UnfoldName = u"Afficher le panneau des dons";
inline constexpr std::u16string_view FoldName = u"Masquer le panneau des dons";
// What the two pictures that only show are, for screen readers.
inline constexpr std::u16string_view CalculatorName = u"Calculatrice";
inline constexpr std::u16string_view CoinName = u"Pièce de monnaie";
// The read's progress, for screen readers: a bar behind the result field.
inline constexpr std::u16string_view ReadProgressName = u"Lecture du fichier";
// Button3 while a file is read: it stops the read, as Escape does.
inline constexpr std::u16string_view StopCaption = u"Arrêter";
inline constexpr std::u16string_view StopHint = u"Arrête la lecture du fichier (Échap)";

// The window's client area, as laid out (unfolded) and as shown at start
// (folded, the donation panel hidden): Panel1 fills it at either height.
inline constexpr int ClientWidth = 465;
inline constexpr int FoldedClientHeight = 189;
inline constexpr int UnfoldedClientHeight = 243;

// Panel1 fills the window's client area; the group boxes stack in it, 3
// pixels in from each edge, the donation panel at the bottom. Label5's
// caption is a build setting and stands apart.
inline constexpr std::array<TControlSpec, 20> FormControls = {{
    {"Panel1", TControlKind::Panel, "Form1", 0, 0, ClientWidth, UnfoldedClientHeight, u"", u"", true, ""},
    {"GroupBox1", TControlKind::GroupBox, "Panel1", 3, 3, 459, 86, u"Calcul MD5 de l'empreinte du fichier", u"", true, ""},
    {"Label1", TControlKind::Label, "GroupBox1", 49, 24, 37, 13, u"Fichier :", u"", true, ""},
    {"Label2", TControlKind::Label, "GroupBox1", 42, 56, 45, 13, u"Résultat :", u"", true, ""},
    {"SpeedButton1", TControlKind::GlyphButton, "GroupBox1", 376, 16, 59, 25, u"", u"", true, "folder"},
    {"Image1", TControlKind::Picture, "GroupBox1", 8, 56, 41, 25, u"", u"", true, "calculator"},
    {"Button1", TControlKind::PushButton, "GroupBox1", 248, 74, 75, 25, u"Ouvrir", u"", false, ""},
    {"Edit1", TControlKind::Edit, "GroupBox1", 96, 20, 273, 21, u"", u"Fichier que vous avez téléchargé", true, ""},
    {"Edit2", TControlKind::Edit, "GroupBox1", 96, 50, 337, 21, u"", u"Résultat MD5 du fichier", true, ""},
    {"GroupBox2", TControlKind::GroupBox, "Panel1", 3, 89, 459, 96,
     u"Copier l'empreinte MD5 donnée par l'auteur du logiciel", u"", true, ""},
    {"Image3", TControlKind::Picture, "GroupBox2", 8, 72, 17, 17, u"", u"", true, "plus"},
    {"Edit3", TControlKind::Edit, "GroupBox2", 96, 28, 337, 21, u"", u"Copier la série MD5 de l'auteur pour ce logiciel",
     true, ""},
    {"Button3", TControlKind::PushButton, "GroupBox2", 344, 60, 91, 25, u"Verifier",
     u"Compare le résultat à la clé donnée par l'auteur", true, ""},
    {"GroupBox3", TControlKind::GroupBox, "Panel1", 3, 187, 459, 53,
     u"C'est gratuit, mais les dons ça aide à continuer", u"", false, ""},
    {"Label3", TControlKind::Label, "GroupBox3", 24, 24, 3, 13, u"", u"", true, ""},
    {"Image2", TControlKind::Picture, "GroupBox3", 312, 24, 25, 25, u"", u"", true, "coin"},
    {"Label4", TControlKind::Label, "GroupBox3", 128, 24, 3, 13, u"", u"", true, ""},
    {"Image4", TControlKind::Picture, "GroupBox3", 8, 32, 17, 17, u"", u"", true, "minus"},
    {"Label5", TControlKind::LinkLabel, "GroupBox3", 56, 24, 131, 13, u"", u"", true, ""},
    {"Button2", TControlKind::PushButton, "GroupBox3", 344, 16, 89, 25, u"Faire un don", u"", true, ""},
}};

// The keyboard cycle, first to last; hidden controls are passed over.
inline constexpr std::array<std::string_view, 10> TabCycle = {
    "Edit1", "SpeedButton1", "Edit2", "Edit3", "Button3", "Image3", "Button2", "Label5", "Image4", "Button1"};

// A control's place in the table; the table's size for a name that is none.
constexpr std::size_t FormControlIndex(std::string_view name)
{
    for (std::size_t i = 0; i < FormControls.size(); ++i)
        if (FormControls[i].Name == name)
            return i;
    return FormControls.size();
}

// The control of that name, found while compiling: a name that is none
// does not compile.
consteval const TControlSpec& FormControl(std::string_view name)
{
    for (const TControlSpec& spec : FormControls)
        if (spec.Name == name)
            return spec;
    throw "no control of that name";
}

// A control's place in the table, found while compiling when written
// as a name: `TFormIndex("Edit4")` does not compile.
struct TFormIndex {
    template <std::size_t N>
    consteval TFormIndex(const char (&name)[N])
        : Index(std::size_t(&FormControl(std::string_view(name, N - 1)) - FormControls.data()))
    {
    }
    constexpr explicit TFormIndex(std::size_t index)
        : Index(index)
    {
    }
    std::size_t Index;
};

// A number for each control, where a window system wants one (Win32's
// control identifiers): its place in the table, from 100. Written as a
// name, found while compiling, and usable as a case label:
// `ControlId("Edit4")` does not compile.
constexpr int ControlId(TFormIndex control)
{
    return int(100 + control.Index);
}

// The same for a name the table gives; -1 for a name that is none.
constexpr int FormControlId(std::string_view name)
{
    const std::size_t index = FormControlIndex(name);
    return index < FormControls.size() ? ControlId(TFormIndex(index)) : -1;
}

// A caption or hint of the table as the window shows it while it speaks
// of another kind of fingerprint than MD5 ("SHA-256"): the table's words
// with that kind's name for MD5's.
inline std::u16string KindText(std::u16string_view text, std::u16string_view kind)
{
    std::u16string shown(text);
    for (std::size_t at = shown.find(u"MD5"); at != std::u16string::npos; at = shown.find(u"MD5", at + kind.size()))
        shown.replace(at, 3, kind);
    return shown;
}

// A caption or a hint that names the kind of fingerprint compared, as it
// reads for one kind.
struct TKindText {
    std::size_t Index; // the control's place in the table
    bool Caption;      // a group box's caption; else the control's hint
    std::u16string Text;
};

// Every caption and hint that names the kind, as they read for `kind`
// ("SHA-256"; "MD5" gives the table's own words): what both windows change
// when the kind they speak of changes.
inline std::vector<TKindText> KindTexts(std::u16string_view kind)
{
    std::vector<TKindText> texts;
    for (std::size_t i = 0; i < FormControls.size(); ++i) {
        const TControlSpec& spec = FormControls[i];
        if (spec.Kind == TControlKind::GroupBox && spec.Caption.find(u"MD5") != std::u16string_view::npos)
            texts.push_back({i, true, KindText(spec.Caption, kind)});
        if (spec.Hint.find(u"MD5") != std::u16string_view::npos)
            texts.push_back({i, false, KindText(spec.Hint, kind)});
    }
    return texts;
}
