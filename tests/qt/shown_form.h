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

// The box of a match against a fingerprint copied from a page: what it
// proves, and what it does not, for an MD5 and for a SHA-256.
inline const QString CopiedMd5Proves = QString::fromUtf16(
    u"Une empreinte MD5 copiée d'une page prouve seulement que le fichier est complet : un faussaire sait fabriquer "
    u"un autre fichier de même empreinte, et la page a pu être modifiée avec le fichier. Quand l'auteur publie une "
    u"liste d'empreintes signée, vérifier le fichier avec elle en dit plus.");
inline const QString CopiedSha256Proves = QString::fromUtf16(
    u"Cette empreinte, copiée d'une page, prouve que le fichier est celui que la page décrit, pas que la page "
    u"vient de l'auteur : modifiée avec le fichier, elle donnerait l'empreinte du fichier modifié. Quand l'auteur "
    u"publie une liste d'empreintes signée, vérifier le fichier avec elle en dit plus.");
inline const QString MatchMd5 = "Vous pouvez installer le logiciel\n" + CopiedMd5Proves;
inline const QString MatchSha256 = "Vous pouvez installer le logiciel\n" + CopiedSha256Proves;
inline const QString MatchSha256FromClipboard =
    "Vous pouvez installer le logiciel\nEmpreinte prise dans le presse-papiers.\n" + CopiedSha256Proves;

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
