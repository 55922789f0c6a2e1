#include "Unit1.h"

#include "text.h"

#include "BuildSettings.h"
#include "Controls.h"

#include "form_table.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QShortcut>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TForm1* Form1 = nullptr;

// The pictures and icons come from a library of their own: naming them here
// keeps the linker from leaving them out.
void LoadResources()
{
    // The main block and every window ask; the pictures are registered once.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(orvenne_pictures);
        return true;
    }();
    (void)loaded;
}

namespace {

// Wine's free TrueType "MS Sans Serif" and Tahoma (Debian's fonts-wine) are
// not in fontconfig's folders; they are added to the application's fonts.
const char* const MsSansSerifFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";
const char* const TahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

bool AddFont(const char* file)
{
    return QFileInfo::exists(file) && QFontDatabase::addApplicationFont(file) >= 0;
}

// "MS Sans Serif" is drawn pixel for pixel at its own size only: scaled, its
// letters keep their size while their advances grow. At any other scale a
// face of the same look that scales takes its place.
QFont WindowFont()
{
    static const bool msSansSerif = AddFont(MsSansSerifFile) || QFontDatabase::hasFamily("MS Sans Serif");
    static const bool tahoma = AddFont(TahomaFile) || QFontDatabase::hasFamily("Tahoma");
    const bool unscaled = qApp->devicePixelRatio() == 1.0;
    QFont font(unscaled && msSansSerif ? "MS Sans Serif" : tahoma ? "Tahoma" : "DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// The colour of the bottom-left pixel is the picture's transparent colour.
QPixmap Picture(const QString& name)
{
    QImage image(":/orvenne/pictures/" + name + ".bmp");
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == transparent)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(image);
}

QString Name(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// A control of the window's table, made and placed as the table says.
template <typename Control>
Control* Make(const TControlSpec& spec, QWidget* parent)
{
    auto* control = new Control(parent);
    control->setObjectName(Name(spec.Name));
    if (!spec.Hint.empty())
        control->setToolTip(Text(spec.Hint));
    if (!spec.Visible)
        control->setVisible(false);
    if constexpr (std::is_same_v<Control, QGroupBox>) {
        control->setTitle(Text(spec.Caption));
        control->setGeometry(spec.Left, spec.Top, spec.Width, spec.Height);
    } else if constexpr (std::is_same_v<Control, TImage>) {
        control->setGeometry(spec.Left, spec.Top, spec.Width, spec.Height);
        control->setPixmap(Picture(Name(spec.Picture)));
    } else if constexpr (std::is_base_of_v<QLabel, Control>) {
        // A label with a caption sizes itself to its text, keeping its left edge.
        control->setGeometry(spec.Left, spec.Top, spec.Width, spec.Height);
        if (!spec.Caption.empty()) {
            control->setText(Text(spec.Caption));
            control->adjustSize();
        }
    } else if constexpr (std::is_same_v<Control, QPushButton>) {
        control->setText(Text(spec.Caption));
        control->setGeometry(spec.Left, spec.Top, spec.Width, spec.Height);
        // Not the default button, nor the cancel one: Enter presses only
        // the button that has the focus, and Escape none.
        control->setAutoDefault(true);
        control->setDefault(false);
    } else if constexpr (std::is_same_v<Control, QToolButton>) {
        control->setGeometry(spec.Left, spec.Top, spec.Width, spec.Height);
        control->setIcon(Picture(Name(spec.Picture)));
        control->setIconSize(QSize(16, 16));
    } else {
        control->setGeometry(spec.Left, spec.Top, spec.Width, spec.Height);
    }
    return control;
}

} // namespace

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

// In the order of the window's control table, parent by parent.
void TForm1::CreateControls()
{
    Panel1 = Make<QFrame>(FormControl("Panel1"), this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    // It fills the window at either height.
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(Panel1);

    GroupBox1 = Make<QGroupBox>(FormControl("GroupBox1"), Panel1);
    Label1 = Make<QLabel>(FormControl("Label1"), GroupBox1);
    Label2 = Make<QLabel>(FormControl("Label2"), GroupBox1);
    SpeedButton1 = Make<QToolButton>(FormControl("SpeedButton1"), GroupBox1);
    // Reachable from the keyboard, after the file field.
    SpeedButton1->setFocusPolicy(Qt::StrongFocus);
    Image1 = Make<TImage>(FormControl("Image1"), GroupBox1);
    Button1 = Make<QPushButton>(FormControl("Button1"), GroupBox1);
    Edit1 = Make<QLineEdit>(FormControl("Edit1"), GroupBox1);
    Edit2 = Make<QLineEdit>(FormControl("Edit2"), GroupBox1);
    // Orvenne's answer, not the user's: it can be selected and copied only.
    Edit2->setReadOnly(true);

    GroupBox2 = Make<QGroupBox>(FormControl("GroupBox2"), Panel1);
    Image3 = Make<TImage>(FormControl("Image3"), GroupBox2);
    auto* reference = Make<TEdit>(FormControl("Edit3"), GroupBox2);
    Edit3 = reference;
    connect(reference, &TEdit::Pasted, this, [this] { Driver.ReferencePasted(); });
    // A whole checksum list fits, and one character more tells a longer
    // one apart: nothing is cut silently.
    Edit3->setMaxLength(int(LargestReference) + 1);
    Button3 = Make<QPushButton>(FormControl("Button3"), GroupBox2);

    GroupBox3 = Make<QGroupBox>(FormControl("GroupBox3"), Panel1);
    Label3 = Make<QLabel>(FormControl("Label3"), GroupBox3);
    Image2 = Make<TImage>(FormControl("Image2"), GroupBox3);
    Label4 = Make<QLabel>(FormControl("Label4"), GroupBox3);
    Image4 = Make<TImage>(FormControl("Image4"), GroupBox3);
    Image3->MakePressable(Text(UnfoldName));
    Image4->MakePressable(Text(FoldName));
    Label5 = Make<TLinkLabel>(FormControl("Label5"), GroupBox3);
    QFont link = WindowFont();
    link.setUnderline(true);
    Label5->setFont(link);
    Label5->setForegroundRole(QPalette::Link);
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->setText(OrvenneLinkCaption);
    Label5->adjustSize();
    Button2 = Make<QPushButton>(FormControl("Button2"), GroupBox3);

    // One keyboard cycle, as the table orders it.
    for (std::size_t i = 0; i + 1 < TabCycle.size(); ++i)
        setTabOrder(findChild<QWidget*>(Name(TabCycle[i])), findChild<QWidget*>(Name(TabCycle[i + 1])));

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Image3, &TImage::MouseMove, this, &TForm1::Image3MouseMove);
    connect(Image4, &TImage::MouseMove, this, &TForm1::Image4MouseMove);
    // From the keyboard or a screen reader: the panel, and the focus in it.
    connect(Image3, &TImage::Pressed, this, [this] {
        Image3MouseMove(nullptr);
        Button2->setFocus(Qt::TabFocusReason);
    });
    connect(Image4, &TImage::Pressed, this, [this] {
        Image4MouseMove(nullptr);
        Image3->setFocus(Qt::TabFocusReason);
    });
    connect(Edit3, &QLineEdit::textChanged, this, &TForm1::Edit3Change);
    connect(Label5, &TLinkLabel::Click, this, &TForm1::Label5Click);
    connect(Edit1, &QLineEdit::textEdited, this, &TForm1::Edit1Edit);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm1::Edit1Enter);
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, &TForm1::Button1Click);

    ProgressTimer = new QTimer(this);
    ProgressTimer->setInterval(TDriver::TickMilliseconds);
    connect(ProgressTimer, &QTimer::timeout, this, [this] { Driver.Tick(); });

    MakeHandOver();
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

void TForm1::SetResult(std::u16string_view text)
{
    Edit2->setText(Text(text));
}

void TForm1::SetKind(TDigestKind kind)
{
    const std::u16string name = KindName(kind);
    for (const TControlSpec& spec : FormControls) {
        auto* control = findChild<QWidget*>(Name(spec.Name));
        if (spec.Caption.find(u"MD5") != std::u16string_view::npos)
            if (auto* box = qobject_cast<QGroupBox*>(control))
                box->setTitle(Text(KindText(spec.Caption, name)));
        if (spec.Hint.find(u"MD5") != std::u16string_view::npos) {
            control->setToolTip(Text(KindText(spec.Hint, name)));
            control->setAccessibleDescription(control->toolTip());
        }
    }
    Edit3->setAccessibleName(GroupBox2->title());
}

void TForm1::SetFile(std::u16string_view text)
{
    Edit1->setText(Text(text));
}

void TForm1::SetReference(std::u16string_view text)
{
    const QString before = Edit3->text();
    const int caret = Edit3->cursorPosition();
    Edit3->setText(Text(text));
    if (Edit3->hasFocus())
        Edit3->setCursorPosition(int(CaretAfter(before.toStdU16String(), text, std::size_t(caret))));
}

void TForm1::ShowMessage(const TMessage& message)
{
    QMessageBox box(message.Warning ? QMessageBox::Warning : QMessageBox::NoIcon, Text(ApplicationTitle),
                    Text(message.Text), QMessageBox::Ok, this);
    box.exec();
}

void TForm1::PostReadEnded(unsigned serial)
{
    // Queued to this window's thread; dropped if the window is gone by then.
    QMetaObject::invokeMethod(this, [this, serial] { Driver.ReadEnded(serial); }, Qt::QueuedConnection);
}

void TForm1::StartTick()
{
    ProgressTimer->start();
}

void TForm1::StopTick()
{
    ProgressTimer->stop();
}

void TForm1::SetBusy(bool busy)
{
    // Still usable while busy: the pointer says so.
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TForm1::ShowStop(bool shown)
{
    const TControlSpec& verify = FormControl("Button3");
    Button3->setText(Text(shown ? StopCaption : verify.Caption));
    Button3->setToolTip(Text(shown ? StopHint : verify.Hint));
}

std::string TForm1::NativePath(std::u16string_view path)
{
    // The name as the file system gave it, where the field still shows it:
    // a name that is not UTF-8 does not survive a trip through text.
    const QString shown = Text(path);
    return (QFile::decodeName(HandedOver) == shown ? HandedOver : QFile::encodeName(shown)).toStdString();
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
    if (!OpenDialog().Execute())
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
