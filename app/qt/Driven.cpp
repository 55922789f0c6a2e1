// What the driver asks of the Qt window: fields, captions, boxes, the tick
// and the pointer while a file is read.
#include "Unit1.h"

#include "Controls.h"
#include "text.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

void TForm1::SetResult(std::u16string_view text)
{
    Edit2->setText(Text(text));
    // A fingerprint longer than the field is read from its beginning.
    Edit2->setCursorPosition(0);
    ShowWhole(Edit2);
}

void TForm1::ShowWhole(QLineEdit* field)
{
    if (!Hints.contains(field))
        Hints.insert(field, field->toolTip());
    const std::u16string whole = FingerprintInGroups(field->text().toStdU16String());
    QString tip = whole.empty() ? Hints.value(field) : Hints.value(field) + "\n" + Text(whole);
    if (field == Edit2 && !Verdict.isEmpty())
        tip += "\n" + Verdict;
    field->setToolTip(tip);
    field->setAccessibleDescription(field->toolTip());
}

void TForm1::SetKind(TDigestKind kind)
{
    for (const TKindText& shown : KindTexts(KindName(kind))) {
        auto* control = findChild<QWidget*>(Name(FormControls[shown.Index].Name));
        if (shown.Caption) {
            qobject_cast<QGroupBox*>(control)->setTitle(Text(shown.Text));
        } else {
            control->setToolTip(Text(shown.Text));
            control->setAccessibleDescription(control->toolTip());
            Hints.insert(control, control->toolTip());
        }
    }
    ShowWhole(Edit2);
    ShowWhole(Edit3);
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
    // Both fingerprints from their first digit, side by side, for the eye
    // to compare once the box is closed.
    Edit3->setCursorPosition(0);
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
    if (shown) {
        ReadProgress->setGeometry(Edit2->geometry());
        ReadProgress->stackUnder(Edit2);
        ReadProgress->setRange(0, 100);
        ReadProgress->setValue(0);
    }
    ReadProgress->setVisible(shown);
}

void TForm1::ShowProgress(std::optional<unsigned> percent)
{
    // A length unknown: a bar that says it is busy, with no value.
    ReadProgress->setRange(0, percent ? 100 : 0);
    ReadProgress->setValue(int(percent.value_or(0)));
}

// In the title bar, the one place free of the control table.
void TForm1::ShowVerdict(std::u16string_view summary, std::u16string_view said)
{
    setWindowTitle(Text(WindowTitle(summary)));
    Verdict = Text(said);
    ShowWhole(Edit2);
}

std::string TForm1::NativePath(std::u16string_view path)
{
    // The name as the file system gave it, where the field still shows it:
    // a name that is not UTF-8 does not survive a trip through text.
    const QString shown = Text(path);
    return (QFile::decodeName(HandedOver) == shown ? HandedOver : QFile::encodeName(shown)).toStdString();
}
