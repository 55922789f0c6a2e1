#include "Unit1.h"

#include "BuildSettings.h"
#include "Controls.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>

TForm1* Form1 = nullptr;

TForm1::TForm1()
{
    Form1 = this;
    // Before any control exists: a screen reader's view of each is made
    // once, when first asked for, and kept.
    InstallAccessibleFactories();
    LoadResources();
    setObjectName("Form1");
    setWindowTitle(Text(ApplicationTitle));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    SetClientHeight(UnfoldedClientHeight); // as laid out
    CreateControls();
    FormCreate();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::SetClientHeight(int height)
{
    // Fixed at either height: the user cannot resize the window. Qt keeps
    // the top-left corner and moves the bottom edge.
    setFixedSize(ClientWidth, height);
}

void TForm1::FormCreate()
{
    SetClientHeight(FoldedClientHeight);
}

// Built when first needed: a dialog lists its folder as soon as it is
// made, and a folder may be slow to answer.
TOpenDialog& TForm1::OpenDialog()
{
    if (!OpenDialog1) {
        OpenDialog1 = new TOpenDialog(this);
        OpenDialog1->setObjectName("OpenDialog1");
    }
    return *OpenDialog1;
}

void TForm1::Button1Click()
{
    if (!OpenDialog().Execute(Edit1->text()))
        return;
    OpenFile(QFile::encodeName(OpenDialog1->FileName));
}

void TForm1::Button3Click()
{
    Driver.VerifyPressed(Edit1->text().toStdU16String());
}

void TForm1::Edit3Change()
{
    // Writing the reference back raises this handler once more, which then
    // finds nothing to change.
    ShowWhole(Edit3);
    Driver.ReferenceChanged(Edit3->text().toStdU16String());
}

void TForm1::Edit1Edit()
{
    Driver.FileFieldEdited(Edit1->text().toStdU16String());
}

void TForm1::CancelRead()
{
    Driver.Cancel();
}

// The fields and buttons leave Escape to the window.
void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        CancelRead();
    else
        QWidget::keyPressEvent(event);
}

void TForm1::Image3MouseMove(QMouseEvent*)
{
    SetClientHeight(UnfoldedClientHeight);
    GroupBox3->setVisible(true);
}

void TForm1::Image4MouseMove(QMouseEvent*)
{
    SetClientHeight(FoldedClientHeight);
    GroupBox3->setVisible(false);
}

// The desktop hands each address to the program registered for its scheme;
// when there is none, nothing is shown.
void TForm1::Button2Click()
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(OrvenneDonationAddress)));
}

void TForm1::Label5Click()
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(OrvenneHomePageAddress)));
}

namespace {

void Centre(QWidget& window)
{
    // The whole desktop that the screens form together.
    const QRect desktop = window.screen()->virtualGeometry();
    const QSize outer = window.frameGeometry().size();
    const int left = std::max(0, (desktop.width() - outer.width()) / 2);
    const int top = std::max(0, (desktop.height() - outer.height()) / 2);
    window.move(desktop.topLeft() + QPoint(left, top));
}

// Under X11 the window manager tells the frame's size only once the window
// is on screen: the window is centred again the moment it is known, once.
class TCentreOnceFramed : public QObject {
public:
    explicit TCentreOnceFramed(QWidget& window)
        : QObject(&window), Window(window)
    {
        window.installEventFilter(this);
        // A window manager that never tells leaves the first placing.
        QTimer::singleShot(2000, this, &QObject::deleteLater);
    }

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // No event of its own says so: the first one after it will do.
        if (event->type() != QEvent::Move && Window.frameGeometry().size() != Window.size()) {
            Window.removeEventFilter(this);
            Centre(Window);
            deleteLater();
        }
        return false;
    }

    QWidget& Window;
};

} // namespace

void ShowCentred(QWidget& window)
{
    window.winId(); // lets the frame be known where the platform tells it early
    Centre(window);
    if (window.frameGeometry().size() == window.size())
        new TCentreOnceFramed(window);
    window.show();
}
