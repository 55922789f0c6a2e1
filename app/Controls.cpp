#include "Controls.h"

#include <QAbstractItemView>
#include <QCompleter>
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
