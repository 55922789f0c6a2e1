// How a file reaches the window besides the dialog: the command line, a drop
// from a file manager, the keyboard; and the names a screen reader says.
#include "Unit1.h"

#include "Controls.h"
#include "drop.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace {

// Announced as the application's window, not as a bare pane.
QAccessibleInterface* FormAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(TForm1::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

bool OffersFiles(const QMimeData* data)
{
    return data && data->hasFormat("text/uri-list");
}

} // namespace

void InstallAccessibleFactories()
{
    static const bool installed =
        (QAccessible::installFactory(FormAccessible), QAccessible::installFactory(PressableAccessible), true);
    (void)installed;
}

void TForm1::MakeHandOver()
{
    // The fields are named after their labels; their hints describe them.
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Edit1->setAccessibleName("Fichier");
    Edit2->setAccessibleName("Résultat");
    ReadProgress->setAccessibleName(Text(ReadProgressName));
    ReadProgress->setAccessibleDescription(Text(StopHint));
    Edit3->setAccessibleName(GroupBox2->title());
    for (QLineEdit* edit : {Edit1, Edit2, Edit3})
        edit->setAccessibleDescription(edit->toolTip());
    SpeedButton1->setAccessibleName(Text(FolderButtonName));
    Image1->setAccessibleName(Text(CalculatorName));
    Image2->setAccessibleName(Text(CoinName));

    // A file dropped anywhere is checked; the fields take only text.
    setAcceptDrops(true);
    for (QLineEdit* edit : {Edit1, Edit3})
        edit->installEventFilter(this);
    SpeedButton1->installEventFilter(this);
}

void TForm1::OpenFile(const QByteArray& path)
{
    HandedOver = path;
    Edit1->setText(QFile::decodeName(path));
    Driver.FileChosen(Edit1->text().toStdU16String());
}

void TForm1::OpenFile(const std::string& path)
{
    OpenFile(QByteArray::fromStdString(path));
}

void TForm1::HandOver(const QByteArray& path)
{
    // The file is given: pasting its fingerprint is what comes next.
    Edit3->setFocus();
    Driver.HandedOver(path.toStdString());
}

void TForm1::ChooseFileIn(const std::string& folder)
{
    // After the event that asks for it: the dialog's own loop must not run
    // inside the driver's work.
    const QString where = folder.empty() ? QDir::currentPath() : QFile::decodeName(QByteArray::fromStdString(folder));
    QTimer::singleShot(0, this, [this, where] {
        OpenDialog().FileName.clear();
        if (OpenDialog1->Execute(where))
            OpenFile(QFile::encodeName(OpenDialog1->FileName));
    });
}

// Opening, or coming to the front: a fingerprint just copied may be what
// comes next.
void TForm1::OfferClipboard()
{
    Driver.ClipboardOffered(QGuiApplication::clipboard()->text().toStdU16String());
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        OfferClipboard();
    QWidget::changeEvent(event);
}

// Once what was handed over at start is chosen: a line in the clipboard
// may name it.
void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &TForm1::OfferClipboard);
}

void TForm1::Edit1Enter()
{
    Driver.FileChosen(Edit1->text().toStdU16String());
}

bool TForm1::TakeDrop(QDropEvent* event)
{
    if (!OffersFiles(event->mimeData()))
        return false;
    event->acceptProposedAction();
    Driver.Dropped(ReadDrop(event->mimeData()->data("text/uri-list").toStdString()));
    return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (OffersFiles(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (OffersFiles(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    TakeDrop(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Over a field, files are the window's; text is the field's.
        if (OffersFiles(static_cast<QDragMoveEvent*>(event)->mimeData())) {
            static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        return TakeDrop(static_cast<QDropEvent*>(event));
    case QEvent::KeyPress:
        // The folder button is pressed by Enter, as the push buttons are.
        if (watched == SpeedButton1) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                SpeedButton1->click();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
