#include "Controls.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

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
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

TOpenDialog::TOpenDialog(QWidget* parent)
    : QFileDialog(parent)
{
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
