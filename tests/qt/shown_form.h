// What every window test starts from: a fresh main window, shown centred
// and active, for each test function.
#pragma once

#include "Controls.h"
#include "Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QTest>

#include <memory>

// Writes `bytes` into a new file at `path`; false when it could not.
// Written as a download finished a while ago is: one written in the last
// seconds may not be finished.
inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

class FormTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TForm1> form;

    // The answer comes once the file has been read, off the window's thread.
    bool WaitForTheRead(int milliseconds = 60000)
    {
        return QTest::qWaitFor([this] { return !form->Reading(); }, milliseconds);
    }

private slots:
    void init()
    {
        // The window takes a fingerprint it finds in the clipboard: each
        // test starts from an empty one.
        QApplication::clipboard()->clear();
        form = std::make_unique<TForm1>();
        ShowCentred(*form);
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }
};
