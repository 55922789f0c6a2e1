#include "Controls.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMimeDatabase>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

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

} // namespace

QAccessibleInterface* PressableAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(TImage::staticMetaObject.className())) {
        auto* image = static_cast<TImage*>(object);
        if (image->Pressable())
            return new TPressableAccessible(image, QAccessible::Button, [image] { emit image->Pressed(); });
    }
    if (className == QLatin1String(TLinkLabel::staticMetaObject.className())) {
        auto* link = static_cast<TLinkLabel*>(object);
        return new TPressableAccessible(link, QAccessible::Link, [link] { emit link->Click(); });
    }
    return nullptr;
}

namespace {

// Icons and kinds of file told by their names alone: a file's contents may
// sit on a share that takes its time, and the dialog asks on the window's
// thread.
class TNameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir() || info.isRoot())
            return QFileIconProvider::icon(info.isRoot() ? Drive : Folder);
        const QMimeType type = Names.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        const QIcon themed = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        return themed.isNull() ? QFileIconProvider::icon(File) : themed;
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir() || info.isRoot())
            return QFileIconProvider::type(info);
        return Names.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase Names;
};

} // namespace

TOpenDialog::TOpenDialog(QWidget* parent)
    : QFileDialog(parent)
{
    static TNameOnlyIcons icons;
    setIconProvider(&icons);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Any name may be typed, even one that names nothing.
    setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog, which speaks French wherever Orvenne runs: a
    // desktop's dialog speaks the desktop's language.
    setOption(QFileDialog::DontUseNativeDialog);
}

// Enter in the name box can close the dialog with the name completer's list
// still open: it would take the focus from the window and swallow the first
// click there. It goes first, while the dialog still has the focus to take.
void TOpenDialog::done(int result)
{
    for (QCompleter* completer : findChildren<QCompleter*>())
        if (completer->popup() && completer->popup()->isVisible())
            completer->popup()->hide();
    QFileDialog::done(result);
}

bool TOpenDialog::Execute()
{
    if (!FileName.isEmpty())
        selectFile(FileName);
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return false;
    FileName = selectedFiles().constFirst();
    return true;
}
