// The check: pick a file through the real open dialog, see its fingerprint,
// compare it with the author's, read the answer in the real message box.
#include "Controls.h"
#include "Unit1.h"
#include "shown_form.h"
#include "modal_script.h"
#include "oracle.h"
#include "signature.h"

#include <QClipboard>
#include <QGroupBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QToolButton>
#include <QTemporaryDir>
#include <QProcess>

#include <sys/stat.h>

#include <cstdio>

#include <memory>

namespace {

const QString Match = "Vous pouvez installer le logiciel";
const QString Mismatch = "Attention ce logiciel à été modifié";
const QString EmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

// What a name chosen in the dialog is once the dialog has closed.
enum class Becomes { Nothing, Fifo, Folder };

} // namespace

class CheckTest : public FormTest {
    Q_OBJECT

private:
    QTemporaryDir folder;
    QString download;    // a file of random bytes
    QString downloadMd5; // its fingerprint as md5sum gives it
    QString downloadSha256; // and as sha256sum gives it

    void Paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        form->Edit3->setFocus();
        QTest::keyClick(form->Edit3, Qt::Key_V, Qt::ControlModifier); // as a person pastes
    }

    // Pasted once the file is read: the answer comes at once.
    std::vector<ShownBox> PasteAnswered(const QString& text)
    {
        ModalScript script;
        script.ReadBox();
        Paste(text);
        if (!WaitForTheRead())
            qWarning() << "the read did not end";
        return script.Done() ? script.boxes : std::vector<ShownBox>{};
    }

    // Clicks the folder button and answers the dialog with `path`; `boxes`
    // message boxes are expected to follow. Returns them.
    std::vector<ShownBox> PickFile(const QString& path, int boxes, QString* shownInDialog = nullptr)
    {
        ModalScript script;
        script.ChooseFile(path, shownInDialog);
        for (int i = 0; i < boxes; ++i)
            script.ReadBox();
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        if (!WaitForTheRead())
            qWarning() << "the read did not end";
        if (!script.Done())
            qWarning() << "unanswered or unexpected:" << script.unexpected;
        return script.Done() ? script.boxes : std::vector<ShownBox>{{"", "script failed", {}, {}}};
    }

    // GnuPG in a home of the test's own, as an author signs.
    static bool Gpg(const QTemporaryDir& home, const QStringList& arguments)
    {
        QProcess process;
        process.start("gpg", QStringList{"--batch", "--quiet", "--yes", "--pinentry-mode", "loopback", "--passphrase",
                                         "", "--homedir", home.path()} +
                                 arguments);
        return process.waitForFinished(60000) && process.exitCode() == 0;
    }

    std::vector<ShownBox> ClickVerify()
    {
        ModalScript script;
        script.ReadBox();
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        if (!WaitForTheRead())
            qWarning() << "the read did not end";
        return script.Done() ? script.boxes : std::vector<ShownBox>{};
    }

    // One box captioned "Orvenne" with one button; a verdict of "modified"
    // and every reason carry the warning icon.
    static bool IsBox(const std::vector<ShownBox>& boxes, const QString& text,
                      QMessageBox::Icon icon = QMessageBox::NoIcon)
    {
        if (boxes.size() != 1) {
            qWarning() << "boxes shown:" << boxes.size();
            return false;
        }
        const ShownBox& box = boxes[0];
        // "modifié" goes on to say where the fingerprints part.
        const bool same = text == Mismatch ? box.text.startsWith(Mismatch + "\nLes empreintes diffèrent dès le ")
                                           : box.text == text;
        if (!same || box.title != "Orvenne" || box.icon != icon || box.buttons != QStringList{"OK"}) {
            qWarning() << "box:" << box.title << box.text << box.icon << box.buttons;
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        download = folder.filePath("logiciel téléchargé.bin");
        QByteArray bytes(70000, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) >> 3);
        QVERIFY(WriteFile(download, bytes));
        downloadMd5 = QString::fromStdString(oracle::Md5sum({QFile::encodeName(download).toStdString()}).at(0));
        downloadSha256 = QString::fromStdString(oracle::Sum("sha256sum", QFile::encodeName(download).toStdString()));
        QCOMPARE(downloadSha256.size(), 64);
        QVERIFY(!downloadMd5.isEmpty());
    }

    void referenceFirstThenFile_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("verdict"); // empty: no message at all; else how it starts
        QTest::addColumn<QMessageBox::Icon>("icon");

        const QString md5 = downloadMd5;
        const QString name = QFileInfo(download).fileName();
        QString groups;
        for (int i = 0; i < 32; i += 4)
            groups += md5.mid(i, 4).toUpper() + " ";
        QString changed = md5;
        changed[5] = changed[5] == '0' ? '1' : '0';
        const auto none = QMessageBox::NoIcon;
        const auto warning = QMessageBox::Warning;

        QTest::newRow("exact") << md5 << md5 << Match << none;
        QTest::newRow("capitals") << md5.toUpper() << md5.toUpper() << Match << none;
        QTest::newRow("groups with spaces") << groups << md5.toUpper() << Match << none;
        QTest::newRow("only spaces") << "    " << "" << "" << none;
        QTest::newRow("tab and newline") << md5 + "\t\n" << md5 << Match << none;
        QTest::newRow("no-break space") << md5 + QChar(0xa0) << md5 << Match << none;
        QTest::newRow("checksum line") << md5 + "  " + name + "\n" << md5 << Match << none;
        QTest::newRow("BSD line") << "MD5 (" + name + ") = " + md5 << md5 << Match << none;
        QTest::newRow("list") << changed + "  autre.bin\n" + md5 + "  " + name + "\n" << md5 << Match << none;
        QTest::newRow("SHA-256, the download's") << downloadSha256 << downloadSha256 << Match << none;
        QString bytes;
        for (int i = 0; i < 32; i += 2)
            bytes += md5.mid(i, 2) + (i < 30 ? " " : "");
        QTest::newRow("certutil of Windows 7")
            << "MD5 hash of file " + name + ":\r\n" + bytes + "\r\nCertUtil: -hashfile command completed successfully.\r\n"
            << md5 << Match << none;
        QTest::newRow("sizes, and the same name in a folder")
            << changed + "  10128  po/" + name + "\n" + md5 + "  4521  " + name + "\n" << md5 << Match << none;
        QTest::newRow("Markdown") << "- **MD5 :** `" + md5 + "`" << md5 << Match << none;
        QTest::newRow("prefix") << md5.left(16) << md5.left(16)
                                << "Une empreinte compte 32 (MD5), 40 (SHA-1), 64 (SHA-256) ou 128 (SHA-512, BLAKE2b) "
                                   "chiffres hexadécimaux ; celle-ci en compte 16."
                                << warning;
        QTest::newRow("one digit changed") << changed << changed << Mismatch << warning;
        QTest::newRow("empty file's fingerprint") << EmptyMd5 << EmptyMd5 << Mismatch << warning;
    }

    void referenceFirstThenFile()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(QString, verdict);
        QFETCH(QMessageBox::Icon, icon);

        Paste(pasted);
        const auto boxes = PickFile(download, verdict.isEmpty() ? 0 : 1);
        QCOMPARE(form->Edit1->text(), download);
        // The result field shows the kind compared, and the captions name it.
        const bool sha256 = kept.size() == 64;
        QCOMPARE(form->Edit2->text(), sha256 ? downloadSha256 : downloadMd5);
        QCOMPARE(form->GroupBox1->title(), sha256 ? "Calcul SHA-256 de l'empreinte du fichier"
                                                  : "Calcul MD5 de l'empreinte du fichier");
        // Its hint, then the whole fingerprint in groups of four, eight a line.
        const QString shown = sha256 ? downloadSha256 : downloadMd5;
        QString grouped;
        for (int i = 0; i < shown.size(); i += 4)
            grouped += (i == 0 ? "" : i % 32 == 0 ? "\n" : " ") + shown.mid(i, 4);
        const QString tip = (sha256 ? "Résultat SHA-256 du fichier\n" : "Résultat MD5 du fichier\n") + grouped;
        // A verdict kept in sight (the title) is said whole after them.
        const bool verdictKept = form->windowTitle() != "Orvenne";
        QVERIFY(!verdictKept || boxes.size() == 1);
        QCOMPARE(form->Edit2->toolTip(), verdictKept ? tip + "\n" + boxes.at(0).text : tip);
        QCOMPARE(form->Edit3->text(), kept);
        if (verdict.isEmpty()) {
            QVERIFY(boxes.empty());
        } else {
            QCOMPARE(boxes.size(), std::size_t(1));
            QVERIFY2(boxes[0].text.startsWith(verdict), qPrintable(boxes[0].text));
            QCOMPARE(boxes[0].icon, icon);
            QCOMPARE(boxes[0].title, QString("Orvenne"));
        }
    }

    void fileFirstThenVerify()
    {
        QVERIFY(PickFile(download, 0).empty());
        QCOMPARE(form->Edit2->text(), downloadMd5);
        // A whole fingerprint pasted answers at once; "Verifier" answers too.
        QVERIFY(IsBox(PasteAnswered(downloadMd5.toUpper()), MatchMd5));
        QVERIFY(IsBox(ClickVerify(), MatchMd5));
        // A SHA-256 pasted over it: the same, from the same read.
        form->Edit3->selectAll();
        QVERIFY(IsBox(PasteAnswered(downloadSha256), MatchSha256));
        QCOMPARE(form->Edit2->text(), downloadSha256);
        // 64 digits do not fit: both fields show their beginnings, side by
        // side, and their whole fingerprints in their tool tips.
        QCOMPARE(form->Edit2->cursorPosition(), 0);
        QCOMPARE(form->Edit3->cursorPosition(), 0);
        const QString firstLine = downloadSha256.left(4) + " " + downloadSha256.mid(4, 4);
        QVERIFY2(form->Edit3->toolTip().contains("\n" + firstLine), qPrintable(form->Edit3->toolTip()));
        QCOMPARE(form->Edit3->accessibleDescription(), form->Edit3->toolTip());
        // Typed, it waits for "Verifier".
        form->Edit3->selectAll();
        QTest::keyClicks(form->Edit3, downloadMd5);
        QCOMPARE(form->Edit3->text(), downloadMd5);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(IsBox(ClickVerify(), MatchMd5));

        // The same file again: the same fingerprint, and now a verdict at once.
        QVERIFY(IsBox(PickFile(download, 1), MatchMd5));
        QCOMPARE(form->Edit2->text(), downloadMd5);

        // The result is Orvenne's answer: it can be copied, not typed over.
        QVERIFY(form->Edit2->isReadOnly());
        QCOMPARE(form->Edit2->focusPolicy(), Qt::StrongFocus);
        form->Edit2->setFocus();
        QTest::keyClicks(form->Edit2, "0");
        QCOMPARE(form->Edit2->text(), downloadMd5);
    }

    void emptyFileHasAFingerprint()
    {
        const QString empty = folder.filePath("vide");
        QFile(empty).open(QIODevice::WriteOnly);
        Paste(EmptyMd5);
        QVERIFY(IsBox(PickFile(empty, 1), MatchMd5));
        QCOMPARE(form->Edit2->text(), EmptyMd5);
    }

    // Nothing chosen yet: the dialog opens in the person's downloads folder
    // (XDG_DOWNLOAD_DIR, named in their language), with the desktop's
    // usual places and the computer's drives beside it; once a file is chosen, on that file's folder.
    void theDialogOpensWhereDownloadsAre()
    {
        QTemporaryDir home;
        QDir folders(home.path());
        for (const char* name : {"Téléchargements", "Bureau", "Documents", ".config"})
            QVERIFY(folders.mkpath(QString::fromUtf8(name)));
        QVERIFY(WriteFile(home.filePath(".config/user-dirs.dirs"),
                          "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                          "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"));
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        const auto look = [this] {
            ModalScript script;
            std::pair<QString, QList<QUrl>> seen;
            script.LookAtDialog(&seen.first, &seen.second);
            QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
            if (!script.Done())
                qWarning() << "no dialog";
            return seen;
        };
        const auto [first, places] = look();
        const bool picked = PickFile(download, 0).empty();
        const QString second = look().first;
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);

        QVERIFY(picked);
        QCOMPARE(first, home.filePath("Téléchargements"));
        const QList<QUrl> expected = {QUrl::fromLocalFile(home.filePath("Téléchargements")),
                                      QUrl::fromLocalFile(home.filePath("Bureau")),
                                      QUrl::fromLocalFile(home.filePath("Documents")),
                                      QUrl::fromLocalFile(home.path()), QUrl("file:")};
        QCOMPARE(places, expected);
        QCOMPARE(second, QFileInfo(download).absolutePath());
    }

    void cancelChangesNothingAndTheDialogRemembers()
    {
        QVERIFY(PickFile(download, 0).empty());
        form->Edit2->setText("résultat");
        Paste("référence");

        QString shown;
        QVERIFY(PickFile(QString(), 0, &shown).empty()); // Escape
        QCOMPARE(shown, QFileInfo(download).fileName());
        QCOMPARE(form->OpenDialog1->directory().absolutePath(), QFileInfo(download).absolutePath());
        QCOMPARE(form->Edit1->text(), download);
        QCOMPARE(form->Edit2->text(), QString("résultat"));
        QCOMPARE(form->Edit3->text(), QString("référence"));
        QVERIFY(!QApplication::overrideCursor());

        // Cancelled, it still opens on the path chosen before.
        QVERIFY(PickFile(QString(), 0, &shown).empty());
        QCOMPARE(shown, QFileInfo(download).fileName());
    }

    void busyPointerWhileTheFileIsRead()
    {
        ModalScript script;
        script.ChooseFile(download);
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        // The read has started; its answer waits for this thread.
        QVERIFY(form->Reading());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QVERIFY(WaitForTheRead());
        QVERIFY(script.Done());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(form->Edit2->text(), downloadMd5);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Becomes>("becomes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "absent.bin" << Becomes::Nothing << "Il n'existe pas.";
        QTest::newRow("FIFO") << "tube" << Becomes::Fifo << "Ce n'est pas un fichier ordinaire.";
        // The dialog opens a folder rather than return it; this one was a
        // file when chosen and is a folder by the time it is read.
        QTest::newRow("folder") << "dossier" << Becomes::Folder << "C'est un dossier.";
    }

    void unreadableFiles()
    {
        QFETCH(QString, name);
        QFETCH(Becomes, becomes);
        QFETCH(QString, reason);

        const QString path = folder.filePath(name);
        if (becomes == Becomes::Fifo)
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (becomes == Becomes::Folder) {
            QFile(path).open(QIODevice::WriteOnly);
            connect(form->Edit1, &QLineEdit::textChanged, this, [path] {
                QFile::remove(path);
                QDir().mkdir(path);
            });
        }
        form->Edit2->setText("ancien résultat");
        Paste(EmptyMd5); // the empty file's fingerprint must not pass

        const auto boxes = PickFile(path, 1);
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, "Impossible de lire ce fichier\n" + reason);
        QCOMPARE(boxes[0].title, QString("Orvenne"));
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(form->Edit1->text(), path);
        QVERIFY(form->Edit2->text().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A verdict only ever for the file named, once read: never on a
    // fingerprint typed into the result, nor on nothing.
    void verifyNeedsAFileAndAReference()
    {
        form->Edit2->setText(EmptyMd5);
        Paste(EmptyMd5);
        QVERIFY(IsBox(ClickVerify(), "Choisissez d'abord le fichier téléchargé"));

        form->Edit3->clear();
        QVERIFY(PickFile(download, 0).empty());
        QVERIFY(IsBox(ClickVerify(),
                      "Collez d'abord l'empreinte MD5, SHA-1, SHA-256, SHA-512 ou BLAKE2b donnée par l'auteur"));
    }

    void typedPathIsReadBeforeTheVerdict()
    {
        const QString modified = folder.filePath("modifie.bin");
        QVERIFY(WriteFile(modified, "pas le bon logiciel"));

        Paste(downloadMd5);
        QVERIFY(IsBox(PickFile(download, 1), MatchMd5));
        form->Edit1->setFocus();
        form->Edit1->selectAll();
        QTest::keyClicks(form->Edit1, QFile::encodeName(modified).constData());
        QVERIFY(form->Edit2->text().isEmpty());
        // The fingerprint matched the file read before: of this one it says nothing.
        const auto boxes = ClickVerify();
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY2(boxes[0].text.startsWith("Cette empreinte est celle du fichier choisi avant"), qPrintable(boxes[0].text));
        QCOMPARE(form->Edit2->text(), QString::fromStdString(oracle::Md5sum({QFile::encodeName(modified).toStdString()}).at(0)));
    }

    // "Verifier" answers for the bytes there now: a file replaced since
    // its read (renamed over, or rewritten with its date set back) is read
    // again, with nothing said from the old read.
    void replacedAfterTheReadIsReadAgain_data()
    {
        QTest::addColumn<bool>("dateKept");
        QTest::newRow("renamed over") << false;
        QTest::newRow("rewritten, date kept") << true;
    }

    void replacedAfterTheReadIsReadAgain()
    {
        QFETCH(bool, dateKept);
        const QString path = folder.filePath("remplacé.bin");
        QFile::remove(path);
        QFile original(download);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QVERIFY(WriteFile(path, original.readAll()));
        Paste(downloadMd5);
        QVERIFY(IsBox(PickFile(path, 1), MatchMd5));

        const QByteArray other = "un autre logiciel";
        if (dateKept) {
            const QDateTime date = QFileInfo(path).lastModified();
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(other);
            file.flush(); // written before the date is set back, not when closed after
            file.setFileTime(date, QFileDevice::FileModificationTime);
        } else {
            const QString fresh = folder.filePath("neuf.bin");
            QVERIFY(WriteFile(fresh, other));
            QCOMPARE(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
        }
        QVERIFY(IsBox(ClickVerify(), Mismatch, QMessageBox::Warning));
        QCOMPARE(form->Edit2->text(), QString::fromStdString(oracle::Md5sumOfCommand("printf '" + other.toStdString() + "'")));
    }

    // An empty download beside its .part: modified, unfinished; once the
    // browser has put the whole file in its place, "Verifier" says so.
    void completedDownloadIsReadAgain()
    {
        const QString setup = folder.filePath("setup.bin");
        QVERIFY(WriteFile(setup, ""));
        QFile::remove(setup + ".part");
        QVERIFY(QFile::copy(download, setup + ".part"));
        Paste(downloadMd5);
        const auto boxes = PickFile(setup, 1);
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY(boxes[0].text.startsWith(Mismatch + "\nLe téléchargement n'est peut-être pas terminé"));
        QCOMPARE(::rename(QFile::encodeName(setup + ".part").constData(), QFile::encodeName(setup).constData()), 0);
        QVERIFY(IsBox(ClickVerify(), MatchMd5));
        QCOMPARE(form->Edit2->text(), downloadMd5);
    }

    // A list clear-signed by its author with GnuPG, pasted whole once the
    // file is read: the answer says who signed it and keeps it in the
    // title; the same list with the file's line changed after signing,
    // pasted next, is never « installer ».
    void aClearSignedListPasted()
    {
        QTemporaryDir home;
        QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const auto gpg = [&](const QStringList& arguments) { return Gpg(home, arguments); };
        QVERIFY(gpg({"--quick-gen-key", "Auteur Test <auteur@example.org>", "ed25519", "sign", "0"}));
        const QString list = home.filePath("SHA256SUMS");
        QVERIFY(WriteFile(list, (downloadSha256 + "  " + QFileInfo(download).fileName() + "\n").toUtf8()));
        QVERIFY(gpg({"--clearsign", "--output", list + ".asc", list}));
        QVERIFY(gpg({"--export", "--output", home.filePath("person.gpg")}));
        QProcess::execute("gpgconf", {"--homedir", home.path(), "--kill", "all"});
        QFile file(list + ".asc");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString signedList = QString::fromUtf8(file.readAll());
        QString changed = signedList;
        const QChar first = downloadSha256[0] == '0' ? '1' : '0';
        changed.replace(downloadSha256, first + downloadSha256.mid(1));
        SetSignatureKeys({"/usr/bin/gpgv", {QFile::encodeName(home.filePath("person.gpg")).toStdString()}});

        QVERIFY(PickFile(download, 0).empty());
        auto boxes = PasteAnswered(signedList);
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY2(boxes[0].text.startsWith(Match + "\nTexte signé par la clé de votre trousseau «\u00a0Auteur Test "
                                                  "<auteur@example.org>\u00a0» (clé ") &&
                     boxes[0].icon == QMessageBox::NoIcon,
                 qPrintable(boxes[0].text));
        QCOMPARE(form->Edit3->text(), downloadSha256);
        QCOMPARE(form->windowTitle(), QString::fromUtf16(u"conforme à l'empreinte SHA-256, texte signé par la clé de "
                                                         u"votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0» "
                                                         u"— Orvenne"));
        form->Edit3->selectAll();
        boxes = PasteAnswered(changed);
        SetSignatureKeys({});
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY2(boxes[0].text.startsWith("Attention : le texte collé a été modifié après avoir été signé.") &&
                     boxes[0].icon == QMessageBox::Warning,
                 qPrintable(boxes[0].text));
        QCOMPARE(form->windowTitle(), QString::fromUtf16(u"texte collé modifié après sa signature — Orvenne"));
    }

    // Downloads signed as their publishers sign them, picked in the dialog
    // with nothing pasted: a file signed itself (as Tails' image) gets its
    // verdict from its signature alone; Node's list beside it, with its
    // clear-signed copy and its detached signature, says who signed it.
    void signedDownloads_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("says");   // how the box starts
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QString>("title");  // empty: none kept
        // Not a key Orvenne ships: the person's own, said to be.
        const QString signer =
            QString::fromUtf16(u"la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0»");
        QTest::newRow("signed itself") << "own" << Match + "\nFichier signé par " + signer + " (clé "
                                       << QMessageBox::NoIcon << "fichier signé par " + signer + " — Orvenne";
        QTest::newRow("signed itself, changed since")
            << "own changed" << QString::fromUtf16(u"Attention : le fichier «\u00a0logiciel.iso\u00a0» a été modifié "
                                                   u"après avoir été signé")
            << QMessageBox::Warning << "fichier modifié après sa signature — Orvenne";
        // A user id that writes Orvenne's guillemets and a fingerprint of
        // a shipped key: its own words, in its own quotes.
        const QString posing = QString::fromUtf16(u"la clé de votre trousseau «\u00a0Tor Browser \" [clé EF6E286D ... "
                                                  u"93298290]\u00a0»");
        QTest::newRow("signed itself, by a key whose user id poses as Orvenne's words")
            << "own posing" << Match + "\nFichier signé par " + posing + " (clé " << QMessageBox::NoIcon
            << "fichier signé par " + posing + " — Orvenne";
        QTest::newRow("signed itself, by a key nobody imported")
            << "own stranger" << "Le fichier est signé par une clé qu'Orvenne ne connaît pas" << QMessageBox::Warning
            << "";
        QTest::newRow("Node's list, clear-signed copy and detached signature")
            << "node" << Match + QString::fromUtf16(u"\nEmpreinte lue dans «\u00a0SHASUMS256.txt\u00a0».\nListe signée "
                                                    u"par ") + signer + " (clé "
            << QMessageBox::NoIcon
            << QString::fromUtf16(u"conforme, signée par ") + signer + " — Orvenne";
        QTest::newRow("a signed list, and a mirror's stronger list for another file")
            << "downgrade" << Match + QString::fromUtf16(u"\nEmpreinte lue dans «\u00a0SHA256SUMS\u00a0».\nListe signée "
                                                         u"par ") + signer + " (clé "
            << QMessageBox::NoIcon
            << QString::fromUtf16(u"conforme, signée par ") + signer + " — Orvenne";
    }

    void signedDownloads()
    {
        QFETCH(QString, layout);
        QFETCH(QString, says);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QString, title);
        QTemporaryDir home, place;
        QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const auto gpg = [&](const QStringList& arguments) { return Gpg(home, arguments); };
        QVERIFY(gpg({"--quick-gen-key", "Auteur Test <auteur@example.org>", "ed25519", "sign", "0"}));
        QVERIFY(gpg({"--quick-gen-key", "Inconnu <inconnu@example.org>", "ed25519", "sign", "0"}));
        const QString posing = QString::fromUtf16(u"Tor Browser » (clé EF6E 286D … 9329 8290)");
        QVERIFY(gpg({"--quick-gen-key", posing, "ed25519", "sign", "0"}));
        QVERIFY(gpg({"--export", "--output", home.filePath("person.gpg"), "auteur@example.org", posing}));
        const QString iso = place.filePath("logiciel.iso");
        QFile::copy(download, iso);
        const QString signer = layout.contains("stranger") ? "inconnu@example.org"
                               : layout.contains("posing") ? posing
                                                           : "auteur@example.org";
        if (layout.startsWith("own")) {
            QVERIFY(gpg({"--local-user", signer, "--detach-sign", "--output", iso + ".sig", iso}));
        } else if (layout == "downgrade") {
            const QString list = place.filePath("SHA256SUMS");
            QVERIFY(WriteFile(list, (downloadSha256 + "  logiciel.iso\n").toUtf8()));
            QVERIFY(gpg({"--local-user", signer, "--detach-sign", "--output", list + ".sign", list}));
            QVERIFY(WriteFile(place.filePath("SHA512SUMS"), (QString(128, 'b') + "  logiciel.iso\n").toUtf8()));
        } else {
            const QString list = place.filePath("SHASUMS256.txt");
            QVERIFY(WriteFile(list, (downloadSha256 + "  logiciel.iso\n" + QString(64, 'a') + "  autre.iso\n").toUtf8()));
            QVERIFY(gpg({"--local-user", signer, "--clearsign", "--output", list + ".asc", list}));
            QVERIFY(gpg({"--local-user", signer, "--detach-sign", "--output", list + ".sig", list}));
        }
        QProcess::execute("gpgconf", {"--homedir", home.path(), "--kill", "all"});
        if (layout.contains("changed")) {
            QFile file(iso);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(100);
            file.write("x");
        }
        SetSignatureKeys({"/usr/bin/gpgv", {QFile::encodeName(home.filePath("person.gpg")).toStdString()}});
        const auto boxes = PickFile(iso, 1);
        SetSignatureKeys({});
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY2(boxes[0].text.startsWith(says) && boxes[0].icon == icon, qPrintable(boxes[0].text));
        QVERIFY2(!boxes[0].text.contains(Match) || icon == QMessageBox::NoIcon, qPrintable(boxes[0].text));
        if (layout == "downgrade") {
            QVERIFY2(boxes[0].text.endsWith(QString::fromUtf16(u"«\u00a0SHA512SUMS\u00a0»), donne une autre empreinte "
                                                               u"pour ce fichier : elle ne compte pas, la liste signée "
                                                               u"«\u00a0SHA256SUMS\u00a0» décide.")),
                     qPrintable(boxes[0].text));
        }
        QCOMPARE(form->windowTitle(), title.isEmpty() ? QString("Orvenne") : title);
        form->Edit1->clear();
        form->Edit3->clear();
    }

    // A list longer than a field holds by default (32,767 characters),
    // pasted for real (the keyboard, the field's menu): the file's line at
    // its end still counts. One longer than any list gets its reason, never
    // "modifié".
    // A fingerprint that matched one download is not carried to the next:
    // the next one's own list takes its place, and without one the answer
    // says whose fingerprint it is.
    void aMatchedFingerprintIsNotCarried()
    {
        QDir(folder.path()).mkpath("autre");
        const QString other = folder.filePath("autre/b.iso");
        QVERIFY(WriteFile(other, "b"));
        const QString sha256b = "3e23e8160039594a33894f6564e1b1348bbd7a0088d42c4acb73eeaed59c009d";
        QVERIFY(WriteFile(folder.filePath("autre/SHA256SUMS"), (sha256b + "  b.iso\n").toUtf8()));
        const QString alone = folder.filePath("autre/seul.iso");
        QVERIFY(WriteFile(alone, "c"));

        Paste(downloadMd5);
        QVERIFY(IsBox(PickFile(download, 1), MatchMd5));
        const auto found = PickFile(other, 1);
        QCOMPARE(found.size(), std::size_t(1));
        QVERIFY2(found[0].text.startsWith(Match) && found[0].text.contains("SHA256SUMS"), qPrintable(found[0].text));
        QCOMPARE(form->Edit3->text(), sha256b);
        // The verdict stays in sight once the box is closed, until the reference changes.
        QCOMPARE(form->windowTitle(), QString::fromUtf16(u"conforme, non signée — Orvenne"));

        // Pasted over b.iso's own, once it is read: judged at once, for b.iso.
        form->Edit3->selectAll();
        QVERIFY(IsBox(PasteAnswered(downloadMd5), Mismatch, QMessageBox::Warning));
        QCOMPARE(form->windowTitle(), QString::fromUtf16(u"modifié — Orvenne"));
        QVERIFY(IsBox(PickFile(download, 1), MatchMd5));
        const auto previous = PickFile(alone, 1);
        QCOMPARE(previous.size(), std::size_t(1));
        QVERIFY2(previous[0].text.startsWith(u"Cette empreinte est celle du fichier choisi avant, «\u00a0logiciel "
                                                                u"téléchargé.bin\u00a0», et non de «\u00a0seul.iso\u00a0».") &&
                     previous[0].icon == QMessageBox::Warning,
                 qPrintable(previous[0].text));
        QCOMPARE(form->Edit3->text(), downloadMd5);
    }

    void longListPastedWhole_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Ctrl+V") << false;
        QTest::newRow("the field's menu") << true;
    }

    void longListPastedWhole()
    {
        QFETCH(bool, byMenu);
        QString list;
        for (int i = 0; list.size() < 45000; ++i)
            list += "0123456789abcdef0123456789abcdef  fichier-" + QString::number(i) + ".iso\n";
        list += downloadMd5 + "  " + QFileInfo(download).fileName() + "\n";
        if (byMenu) {
            QApplication::clipboard()->setText(list);
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), form->Edit3->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(form->Edit3, &event);
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            QAction* paste = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().endsWith(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
                    paste = action;
            QVERIFY(paste);
            paste->trigger();
            menu->close();
            QCOMPARE(form->Edit3->text().size(), list.size());
        } else {
            Paste(list);
        }
        QVERIFY(IsBox(PickFile(download, 1), MatchMd5));
        QCOMPARE(form->Edit3->text(), downloadMd5);

        form->Edit3->clear();
        Paste(list.repeated(int(LargestReference) / int(list.size()) + 1));
        QCOMPARE(form->Edit3->text().size(), qsizetype(LargestReference) + 1);
        const auto boxes = ClickVerify();
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY2(boxes[0].text.startsWith("Le texte collé est trop long"), qPrintable(boxes[0].text));
    }

    void typedSpaceVanishes()
    {
        form->Edit3->setFocus();
        QTest::keyClicks(form->Edit3, "ab c");
        QCOMPARE(form->Edit3->text(), QString("abc"));
        QTest::keyClicks(form->Edit3, " ");
        QCOMPARE(form->Edit3->text(), QString("abc"));
        // In the middle, the caret stays where the space was typed.
        form->Edit3->setCursorPosition(1);
        QTest::keyClicks(form->Edit3, " x");
        QCOMPARE(form->Edit3->text(), QString("axbc"));
        QCOMPARE(form->Edit3->cursorPosition(), 2);
    }
};

QTEST_MAIN(CheckTest)
#include "check_test.moc"
