// Answers the window's modal dialogs and boxes as a user would, in the order
// a test expects them, and records what each one said.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFileDialog>
#include <QUrl>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
};

class ModalScript : public QObject {
public:
    ModalScript() { qApp->installEventFilter(this); }
    ~ModalScript() override { qApp->removeEventFilter(this); }

    // The next modal is the open dialog: type `path` into its file-name box
    // and press Enter, or press Escape when `path` is null. `seen` receives
    // the box's text as the dialog opened.
    void ChooseFile(const QString& path, QString* seen = nullptr)
    {
        steps.push_back([path, seen](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (seen)
                *seen = name->text();
            if (path.isNull()) {
                QTest::keyClick(name, Qt::Key_Escape);
            } else {
                // Goes to the file's folder, then types its name key by key,
                // accents too (keyClicks takes ASCII only).
                dialog->setDirectory(QFileInfo(path).absolutePath());
                name->selectAll();
                for (QChar character : QFileInfo(path).fileName())
                    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(character), Qt::NoModifier);
                QTest::keyClick(name, Qt::Key_Return);

            }
            return true;
        });
    }

    // The next modal is the open dialog: note its folder and its places,
    // and close it with Escape.
    void LookAtDialog(QString* folder, QList<QUrl>* places)
    {
        steps.push_back([folder, places](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            *folder = dialog->directory().absolutePath();
            *places = dialog->sidebarUrls();
            QTest::keyClick(dialog->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Escape);
            return true;
        });
    }

    // The next modal is a message box: record it and press its button.
    void ReadBox()
    {
        steps.push_back([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            QStringList buttons;
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            boxes.push_back({box->windowTitle(), box->text(), box->icon(), buttons});
            box->buttons().constFirst()->click();
            return true;
        });
    }

    bool Done() const { return steps.empty() && unexpected.isEmpty(); }

    std::vector<ShownBox> boxes;
    QStringList unexpected; // modals that no step expected, closed unanswered

private:
    // Every run of a dialog shows it once; it is answered from inside its
    // own modal loop.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(object);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow())
            QTimer::singleShot(0, this, [this, dialog = QPointer<QDialog>(dialog)] {
                if (dialog && dialog->isVisible())
                    Answer(dialog);
            });
        return false;
    }

    void Answer(QWidget* modal)
    {
        if (!steps.empty() && steps.front()(modal)) {
            steps.pop_front();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        unexpected << QString(modal->metaObject()->className()) + (box ? ": " + box->text() : QString());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    std::deque<std::function<bool(QWidget*)>> steps;
};
