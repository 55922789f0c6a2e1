#include "Controls.h"


#include "BuildSettings.h"
#include "Unit1.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

TImage::TImage(QWidget* parent)
    : QLabel(parent)
{
    // Unscaled at the top-left corner; the rest of the rectangle shows the parent.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Every movement over the picture counts, not only a drag.
    setMouseTracking(true);
}

void TImage::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(event);
    QLabel::mouseMoveEvent(event);
}

void TImage::MakePressable(const QString& name)
{
    // Tab only: a pointer that passes over it does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name);
}

namespace {

bool IsPress(const QKeyEvent* event)
{
    return event->modifiers() == Qt::NoModifier &&
           (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

// The focus, shown as the style shows it on a button.
void PaintFocus(QWidget& widget, QRect area)
{
    QStylePainter painter(&widget);
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = area;
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace

void TImage::keyPressEvent(QKeyEvent* event)
{
    if (Pressable() && IsPress(event)) {
        emit Pressed();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TImage::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (hasFocus() && !pixmap().isNull())
        PaintFocus(*this, QRect(QPoint(0, 0), pixmap().deviceIndependentSize().toSize()));
}

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void TEdit::InsertWhole(const QString& text)
{
    if (isReadOnly())
        return;
    QString whole = this->text();
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    whole.replace(from, length, text);
    setText(whole);
    setCursorPosition(int(std::min<qsizetype>(from + text.size(), this->text().size())));
}

void TEdit::PasteWhole(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    InsertWhole(QApplication::clipboard()->text(mode));
    emit Pasted();
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Paste) {
        PasteWhole(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's own paste goes through Qt's insertion: ours instead. Qt
    // names it by nothing but its text, which ends with its keys.
    const QString pasteKeys = '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions())
        if (action->text().endsWith(pasteKeys)) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { PasteWhole(QClipboard::Clipboard); });
        }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // X11's selection, pasted with the middle button.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        deselect();
        PasteWhole(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasText() && !isReadOnly()) {
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        deselect();
        InsertWhole(event->mimeData()->text());
        event->acceptProposedAction();
        emit Pasted();
        return;
    }
    QLineEdit::dropEvent(event);
}

TLinkLabel::TLinkLabel(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (IsPress(event)) {
        emit Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TLinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (hasFocus())
        PaintFocus(*this, rect());
}

namespace {

class TPressableAccessible : public QAccessibleWidget {
public:
    TPressableAccessible(QWidget* widget, QAccessible::Role role, std::function<void()> press)
        : QAccessibleWidget(widget, role)
        , Press(std::move(press))
    {
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            Press();
        else
            QAccessibleWidget::doAction(action);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return label->text();
        return QAccessibleWidget::text(kind);
    }

private:
    std::function<void()> Press;
};

// A picture that only adorns, or a label that says nothing: its own name
// or none. Qt would otherwise lend it its group box's title, which a
// screen reader then says once more.
class TOwnNameAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(kind);
    }
};

} // namespace

QAccessibleInterface* PressableAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(TImage::staticMetaObject.className())) {
        auto* image = static_cast<TImage*>(object);
        if (image->Pressable())
            return new TPressableAccessible(image, QAccessible::Button, [image] { emit image->Pressed(); });
        return new TOwnNameAccessible(image, QAccessible::Graphic);
    }
    if (className == QLatin1String("QLabel")) {
        auto* label = static_cast<QLabel*>(object);
        if (label->text().isEmpty() && label->pixmap().isNull())
            return new TOwnNameAccessible(label, QAccessible::StaticText);
    }
    if (className == QLatin1String(TLinkLabel::staticMetaObject.className())) {
        auto* link = static_cast<TLinkLabel*>(object);
        return new TPressableAccessible(link, QAccessible::Link, [link] { emit link->Click(); });
    }
    return nullptr;
}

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
    ReadProgress = new TSpokenProgress(GroupBox1);
    ReadProgress->setObjectName("ReadProgress");
    ReadProgress->setAttribute(Qt::WA_TransparentForMouseEvents);
    ReadProgress->setRange(0, 100);
    ReadProgress->hide();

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
    // Enter in the reference field: "Verifier", as the typed reference waits for.
    connect(Edit3, &QLineEdit::returnPressed, this, &TForm1::Button3Click);
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, &TForm1::Button1Click);

    ProgressTimer = new QTimer(this);
    ProgressTimer->setInterval(TDriver::TickMilliseconds);
    connect(ProgressTimer, &QTimer::timeout, this, [this] { Driver.Tick(); });

    MakeHandOver();
}
