// The main window: the file's fingerprint, the author's reference, and the
// donation panel that stays folded away until asked for.
#pragma once

#include "check.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QKeyEvent;
class QMouseEvent;
class QPushButton;
class QToolButton;
class TImage;
class TLinkLabel;
class TOpenDialog;
class QTimer;
class TFingerprintJob;

// The application title: the window's caption and every message box's.
inline constexpr char ApplicationTitle[] = "Orvenne";

inline constexpr int ClientWidth = 465;
inline constexpr int FoldedClientHeight = 189;
inline constexpr int UnfoldedClientHeight = 243;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button1;
    TOpenDialog* OpenDialog1;
    QLineEdit* Edit3;
    QGroupBox* GroupBox2;
    QFrame* Panel1;
    QGroupBox* GroupBox3;
    QLabel* Label3;
    QToolButton* SpeedButton1;
    TImage* Image1;
    QPushButton* Button2;
    TImage* Image2;
    QLabel* Label4;
    QPushButton* Button3;
    TImage* Image3;
    TImage* Image4;
    TLinkLabel* Label5;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Image3MouseMove(QMouseEvent* event);
    void FormCreate();
    void Image4MouseMove(QMouseEvent* event);
    void Edit3Change();
    void Label5Click();

    // The user typed into the file field.
    void Edit1Edit();
    // Escape: stops the read under way.
    void CancelRead();

    // A file is being read.
    bool Reading() const { return Check.Reading(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void SetClientHeight(int height);
    void ShowMessage(const QString& text, bool warning = false);

    void Apply(const TActions& actions);
    void StartRead(const QString& path);
    void StopRead();
    void ReadFinished(unsigned serial);
    void ShowProgress();

    // The check's rules, and the read they asked for.
    TCheck Check;
    std::unique_ptr<TFingerprintJob> Job;
    unsigned JobSerial = 0;
    QTimer* ProgressTimer;
};

// The one main window, set as soon as its construction begins.
extern TForm1* Form1;

// Makes the pictures and icons reachable under :/orvenne; the window does
// it itself, the main block before it sets the application's icon.
void LoadResources();

// Shows the window centred on the desktop: placed once, at its folded size.
void ShowCentred(QWidget& window);
