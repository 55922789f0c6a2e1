// The main window: the file's fingerprint, the author's reference, and the
// donation panel that stays folded away until asked for.
#pragma once

#include "driver.h"
#include "form_table.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QToolButton;
class TImage;
class TLinkLabel;
class TOpenDialog;
class QTimer;

// The controls keep the names the window was first designed with (Edit1,
// Button3, Image4, ...): every document about Orvenne, the Windows window
// included, speaks of them by those names. What each one is:
class TForm1 : public QWidget, private TWindow {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    QGroupBox* GroupBox1;      // "Calcul MD5 de l'empreinte du fichier": the file and its fingerprint
    QLabel* Label1;            // "Fichier :"
    QLabel* Label2;            // "Résultat :"
    QLineEdit* Edit1;          // the file field: the path of the file to check
    QLineEdit* Edit2;          // the result field: the file's fingerprint, read-only
    QProgressBar* ReadProgress; // behind Edit2, while a read runs: its progress for screen readers
    QPushButton* Button1;      // "Ouvrir", hidden; picks a file like SpeedButton1
    TOpenDialog* OpenDialog1 = nullptr; // the open-file dialog, once first needed
    QLineEdit* Edit3;          // the reference field: the fingerprint the author published
    QGroupBox* GroupBox2;      // "Copier l'empreinte MD5 donnée par l'auteur du logiciel"
    QFrame* Panel1;            // the raised panel that fills the window
    QGroupBox* GroupBox3;      // the donation panel, folded away at start
    QLabel* Label3;            // empty; shows nothing
    QToolButton* SpeedButton1; // the folder button: picks the file
    TImage* Image1;            // the calculator picture
    QPushButton* Button2;      // "Faire un don": opens the donation page
    TImage* Image2;            // the gold coin picture
    QLabel* Label4;            // empty; shows nothing
    QPushButton* Button3;      // "Verifier": the verdict on demand
    TImage* Image3;            // the green plus: unfolds the donation panel under the pointer
    TImage* Image4;            // the red minus: folds it again
    TLinkLabel* Label5;        // the link to the home page

    void Button1Click();                      // pick a file and check it
    void Button2Click();                      // open the donation page
    void Button3Click();                      // "Verifier"
    void Image3MouseMove(QMouseEvent* event); // unfold
    void FormCreate();                        // start folded
    void Image4MouseMove(QMouseEvent* event); // fold
    void Edit3Change();                       // read and clean the reference
    void Label5Click();                       // open the home page

    // A file chosen in the dialog, given at start or dropped, by its name
    // as the file system spells it: checked as the dialog's choice is.
    void OpenFile(const QByteArray& path);
    // A file given at start or through "Open with": checked, or read as the
    // reference when it is a checksum list.
    void HandOver(const QByteArray& path);

    // The user typed into the file field.
    void Edit1Edit();
    // Enter in the file field: the path typed there is checked.
    void Edit1Enter();
    // Escape: stops the read under way.
    void CancelRead();

    // A file is being read.
    bool Reading() const { return Driver.Reading(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    TOpenDialog& OpenDialog();
    void SetClientHeight(int height);
    // Drops, keys and names for screen readers: how a file is handed over.
    void MakeHandOver();
    bool TakeDrop(QDropEvent* event);
    void OfferClipboard();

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
    // A field's hint, and below it the whole fingerprint it holds, in groups.
    void ShowWhole(QLineEdit* field);

    QHash<const QWidget*, QString> Hints; // the hint each field had before any fingerprint
    QString Verdict; // the last verdict's words, kept in the result field's tool tip
    QByteArray HandedOver; // the last file handed over, byte for byte
    QTimer* ProgressTimer;
    TDriver Driver{*this}; // last: it goes first, stopping any read
};

// The one main window, set as soon as its construction begins.
extern TForm1* Form1;

// Makes the pictures and icons reachable under :/orvenne; the window does
// it itself, the main block before it sets the application's icon.
void LoadResources();

// How screen readers see the window and its pressable pictures and link.
void InstallAccessibleFactories();

// Shows the window centred on the desktop: placed once, at its folded size.
void ShowCentred(QWidget& window);
