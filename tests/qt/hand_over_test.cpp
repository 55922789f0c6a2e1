// A file handed over as people do: the keyboard, a drop from a file manager;
// and the names a screen reader says.
#include "Unit1.h"
#include "modal_script.h"
#include "oracle.h"
#include "shown_form.h"
#include "signature.h"

#include <QAccessible>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

class HandOverTest : public FormTest {
    Q_OBJECT

private:
    QTemporaryDir folder;
    QString download;
    QString downloadMd5;

    // Drops `uriList` (and `text`, as file managers add) on `target`.
    void Drop(QWidget* target, const QByteArray& uriList, const QString& text = {})
    {
        QMimeData data;
        data.setData("text/uri-list", uriList);
        if (!text.isNull())
            data.setText(text);
        const QPointF at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
    }

    // An author's key, made in `home`, in the keyring of the person's that
    // Orvenne reads; the author then signs with it (Sign). False on failure.
    bool AuthorsKey(const QTemporaryDir& home)
    {
        if (!QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
            !Sign(home, {"--quick-gen-key", "Auteur Test <auteur@example.org>", "ed25519", "sign", "0"}) ||
            !Sign(home, {"--export", "--output", home.filePath("person.gpg")}))
            return false;
        SetSignatureKeys({"/usr/bin/gpgv", {QFile::encodeName(home.filePath("person.gpg")).toStdString()}});
        return true;
    }
    static bool Sign(const QTemporaryDir& home, const QStringList& arguments)
    {
        return QProcess::execute("gpg", QStringList{"--batch", "--quiet", "--yes", "--pinentry-mode", "loopback",
                                                    "--passphrase", "", "--homedir", home.path()} +
                                            arguments) == 0;
    }
    const QString Signer = QString::fromUtf16(u"la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0»");

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        download = folder.filePath("mon logiciel%.bin");
        QVERIFY(WriteFile(download, "les octets du logiciel"));
        downloadMd5 = QString::fromStdString(oracle::Md5sum({QFile::encodeName(download).toStdString()}).at(0));
    }

    void ctrlOOpensTheDialogFromAnyField()
    {
        for (QWidget* from : {static_cast<QWidget*>(form->Edit3), static_cast<QWidget*>(form->Button3)}) {
            // Nothing of the dialog stays open to swallow the next click. (The
            // window manager gives the focus back; offscreen, the test does.)
            QVERIFY(!QApplication::activePopupWidget());
            QApplication::setActiveWindow(form.get());
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            ModalScript script;
            script.ChooseFile(download);
            from->setFocus();
            QTest::keyClick(from, Qt::Key_O, Qt::ControlModifier);
            QVERIFY(WaitForTheRead());
            QVERIFY2(script.Done(), qPrintable(from->objectName() + ": " + script.unexpected.join("; ")));
            QCOMPARE(form->Edit2->text(), downloadMd5);
            form->Edit1->clear();
        }
    }

    void enterChecksTheTypedPathAndPressesButtons()
    {
        form->Edit3->setText(downloadMd5);
        form->Edit1->setFocus();
        form->Edit1->setText(download);
        {
            ModalScript script;
            script.ReadBox();
            QTest::keyClick(form->Edit1, Qt::Key_Return);
            QVERIFY(WaitForTheRead());
            QVERIFY(script.Done());
            QCOMPARE(script.boxes.at(0).text, MatchMd5);
        }
        {
            ModalScript script;
            script.ReadBox();
            form->Button3->setFocus();
            QTest::keyClick(form->Button3, Qt::Key_Return);
            QVERIFY(WaitForTheRead());
            QVERIFY(script.Done());
        }
        // A reference typed, then Enter in its field: the verdict.
        form->Edit3->clear();
        form->Edit3->setFocus();
        QTest::keyClicks(form->Edit3, downloadMd5.toUpper());
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            ModalScript script;
            script.ReadBox();
            QTest::keyClick(form->Edit3, key);
            QVERIFY(WaitForTheRead());
            QVERIFY(script.Done());
            QCOMPARE(script.boxes.at(0).text, MatchMd5);
        }
        {
            ModalScript script;
            script.ChooseFile(QString()); // Escape
            form->SpeedButton1->setFocus();
            QTest::keyClick(form->SpeedButton1, Qt::Key_Return);
            QVERIFY(script.Done());
        }
    }

    void dropOfOneLocalFileChecksIt_data()
    {
        QTest::addColumn<bool>("onAField");
        QTest::addColumn<bool>("withText");
        QTest::newRow("on the window, URI list only") << false << false;
        QTest::newRow("on the reference field, with text") << true << true;
    }

    void dropOfOneLocalFileChecksIt()
    {
        QFETCH(bool, onAField);
        QFETCH(bool, withText);
        const QByteArray uri = QUrl::fromLocalFile(download).toEncoded();
        QVERIFY(uri.contains("%20") && uri.contains("%25"));
        Drop(onAField ? static_cast<QWidget*>(form->Edit3) : form->Panel1, uri + "\r\n",
             withText ? QString::fromLatin1(uri) : QString());
        QVERIFY(WaitForTheRead());
        QCOMPARE(form->Edit1->text(), download);
        QCOMPARE(form->Edit2->text(), downloadMd5);
        QVERIFY(form->Edit3->text().isEmpty()); // no file:// glued into it
    }

    void dropOfTheUnusableIsRefused_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QString>("says");
        QTest::newRow("remote") << QByteArray("https://example.org/a.iso\r\n") << "téléchargez d'abord";
        QTest::newRow("two files") << QByteArray("file:///tmp/a\r\nfile:///tmp/b\r\n") << "un seul fichier";
    }

    void dropOfTheUnusableIsRefused()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(QString, says);
        ModalScript script;
        script.ReadBox();
        Drop(form->Panel1, uriList);
        QVERIFY(script.Done());
        QVERIFY2(script.boxes.at(0).text.contains(says), qPrintable(script.boxes.at(0).text));
        QCOMPARE(script.boxes.at(0).icon, QMessageBox::Warning);
        QVERIFY(form->Edit1->text().isEmpty());
        QVERIFY(!form->Reading());
    }

    // A list dropped is the reference; the one file it names beside it is
    // chosen and checked.
    void droppedChecksumFileIsTheReference()
    {
        const QString list = folder.filePath("SHA256SUMS.md5");
        QVERIFY(WriteFile(list, ("0cc175b9c0f1b6a831c399e269772661  autre.bin\n" + downloadMd5 +
                                 "  mon logiciel%.bin\n").toUtf8()));
        ModalScript script;
        script.ReadBox();
        Drop(form->Panel1, QUrl::fromLocalFile(list).toEncoded());
        QVERIFY(WaitForTheRead());
        QVERIFY(script.Done());
        QCOMPARE(form->Edit1->text(), download);
        QCOMPARE(form->Edit3->text(), downloadMd5);
        QCOMPARE(script.boxes.at(0).text, QString("Vous pouvez installer le logiciel\nLa liste n'est pas signée : elle "
                                                  "prouve que le fichier est complet, pas qu'il vient de l'auteur."));
        QVERIFY(QFile::remove(list));
    }

    // A release's list dropped: every file it names in its folder is read,
    // and the tally said; sha256sum made the list and names the same file
    // modified. The result field keeps the tally, for a screen reader too.
    void aReleaseDroppedGetsItsTally()
    {
        QTemporaryDir release;
        QVERIFY(release.isValid());
        for (const char* name : {"un.iso", "deux.iso", "trois.iso"})
            QVERIFY(WriteFile(release.filePath(name), "les octets de la version 2"));
        QVERIFY(std::system(("cd '" + release.path().toStdString() + "' && sha256sum un.iso deux.iso trois.iso "
                             "quatre.iso > SHA256SUMS 2>/dev/null; true").c_str()) == 0);
        QVERIFY(WriteFile(release.filePath("deux.iso"), "les octets changés"));
        const std::string said =
            oracle::CheckList("sha256sum", release.path().toStdString(), "SHA256SUMS");
        QVERIFY(said.find("deux.iso: FAILED") != std::string::npos);

        ModalScript script;
        script.ReadBox();
        Drop(form->Panel1, QUrl::fromLocalFile(release.filePath("SHA256SUMS")).toEncoded());
        QVERIFY(WaitForTheRead());
        QVERIFY(QTest::qWaitFor([&] { return !script.boxes.empty(); }, 10000));
        QVERIFY(script.Done());
        QCOMPARE(script.boxes.at(0).icon, QMessageBox::Warning);
        QCOMPARE(script.boxes.at(0).text,
                 QString("Attention ce logiciel à été modifié\n2 fichiers sur 3 sont conformes à «\u00a0SHA256SUMS\u00a0»."
                         "\nFichier modifié : «\u00a0deux.iso\u00a0».\nLa liste n'est pas signée : elle prouve que les "
                         "fichiers sont complets, pas qu'ils viennent de l'auteur."));
        const QString tally = "1 fichier modifié sur 3, selon «\u00a0SHA256SUMS\u00a0»";
        QAccessibleInterface* result = QAccessible::queryAccessibleInterface(form->Edit2);
        QVERIFY(result);
        QCOMPARE(result->text(QAccessible::Value), tally);
        // Which file was modified, still said once the box is closed.
        QVERIFY2(result->text(QAccessible::Description).contains(QString::fromUtf16(u"Fichier modifié : «\u00a0deux.iso\u00a0»")),
                 qPrintable(result->text(QAccessible::Description)));
        QVERIFY(form->windowTitle().startsWith(tally));
        QVERIFY(form->Edit1->text().isEmpty());
    }

    // A release's file rewritten while the tally is under way, once its own
    // read is over and while a larger one is still read: the tally is of
    // the bytes it holds when it is said, modified, as sha256sum -c says.
    void aReleaseChangedDuringItsTally()
    {
        QTemporaryDir release;
        QVERIFY(release.isValid());
        // A gibibyte that takes a moment to read, and the digest OpenSSL
        // gives its zeros; sha256sum lists the others.
        QFile large(release.filePath("gros.iso"));
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(qint64(1) << 30));
        large.close();
        for (const char* name : {"petit.iso", "autre.iso"})
            QVERIFY(WriteFile(release.filePath(name), "les octets de la version 2"));
        const std::string folder = release.path().toStdString();
        QVERIFY(std::system(("cd '" + folder + "' && head -c 1073741824 /dev/zero | openssl dgst -sha256 -r | "
                             "sed 's/ .*/  gros.iso/' > SHA256SUMS && sha256sum petit.iso autre.iso >> SHA256SUMS")
                                .c_str()) == 0);

        ModalScript script;
        script.ReadBox();
        Drop(form->Panel1, QUrl::fromLocalFile(release.filePath("SHA256SUMS")).toEncoded());
        // The small files are read at once, beside the large one; one of
        // them is then written to.
        QVERIFY(QTest::qWaitFor([&] { return form->Reading(); }, 10000));
        QTest::qWait(50);
        QFile small(release.filePath("petit.iso"));
        QVERIFY(small.open(QIODevice::ReadWrite) && small.seek(10) && small.write("X") == 1);
        small.close();
        QVERIFY2(form->Reading(), "the large file still read");
        QVERIFY(WaitForTheRead());
        QVERIFY(QTest::qWaitFor([&] { return !script.boxes.empty(); }, 10000));
        QVERIFY(script.Done());
        QVERIFY(std::system(("cd '" + folder + "' && grep petit.iso SHA256SUMS > petit.sha256").c_str()) == 0);
        QVERIFY(oracle::CheckList("sha256sum", folder, "petit.sha256").find("petit.iso: FAILED") != std::string::npos);
        QCOMPARE(script.boxes.at(0).icon, QMessageBox::Warning);
        QCOMPARE(script.boxes.at(0).text,
                 QString("Attention ce logiciel à été modifié\n2 fichiers sur 3 sont conformes à «\u00a0SHA256SUMS\u00a0»."
                         "\nFichier modifié : «\u00a0petit.iso\u00a0».\nLa liste n'est pas signée : elle prouve que les "
                         "fichiers sont complets, pas qu'ils viennent de l'auteur."));
        QVERIFY(form->windowTitle().startsWith("1 fichier modifié sur 3"));
    }

    // This release's signed list saved by the browser as "SHA256SUMS (1)",
    // its own signature beside it, dropped where last release's signed
    // SHA256SUMS lies too: judged by its own signature, in the box and the
    // title, never accused by last release's.
    void aBrowsersCopyOfASignedListDropped()
    {
        QTemporaryDir home, place;
        QVERIFY(AuthorsKey(home));
        const QString iso = place.filePath("logiciel.iso");
        QVERIFY(QFile::copy(download, iso));
        const QString sha256 = QString::fromStdString(oracle::Sum("sha256sum", QFile::encodeName(iso).toStdString()));
        QVERIFY(WriteFile(place.filePath("SHA256SUMS"), (QString(64, 'b') + "  logiciel.iso\n").toUtf8()));
        QVERIFY(WriteFile(place.filePath("SHA256SUMS (1)"), (sha256 + "  logiciel.iso\n").toUtf8()));
        for (const QString list : {"SHA256SUMS", "SHA256SUMS (1)"})
            QVERIFY(Sign(home, {"--detach-sign", "--output", place.filePath(list + ".sign"), place.filePath(list)}));
        QProcess::execute("gpgconf", {"--homedir", home.path(), "--kill", "all"});
        ModalScript script;
        script.ReadBox();
        Drop(form->Panel1, QUrl::fromLocalFile(place.filePath("SHA256SUMS (1)")).toEncoded());
        QVERIFY(WaitForTheRead());
        QVERIFY(QTest::qWaitFor([&] { return !script.boxes.empty(); }, 10000));
        SetSignatureKeys({});
        QVERIFY(script.Done());
        QVERIFY2(script.boxes.at(0).text.startsWith("Vous pouvez installer le logiciel\nListe signée par " + Signer),
                 qPrintable(script.boxes.at(0).text));
        QCOMPARE(form->windowTitle(), QString::fromUtf16(u"conforme, signée par ") + Signer +
                                          " — Orvenne");
    }

    // The signature dropped, as a gpg user would hand it: what it signs
    // beside it is checked, and named in the file field.
    void aSignatureDropped()
    {
        QTemporaryDir home, place;
        QVERIFY(AuthorsKey(home));
        const QString image = place.filePath("tails-amd64.img");
        QVERIFY(QFile::copy(download, image));
        QVERIFY(Sign(home, {"--detach-sign", "--output", image + ".sig", image}));
        QProcess::execute("gpgconf", {"--homedir", home.path(), "--kill", "all"});
        ModalScript script;
        script.ReadBox();
        Drop(form->Panel1, QUrl::fromLocalFile(image + ".sig").toEncoded());
        QVERIFY(QTest::qWaitFor([&] { return !script.boxes.empty(); }, 10000));
        QVERIFY(WaitForTheRead());
        SetSignatureKeys({});
        QVERIFY(script.Done());
        QVERIFY2(script.boxes.at(0).text.startsWith("Vous pouvez installer le logiciel\nFichier signé par " + Signer),
                 qPrintable(script.boxes.at(0).text));
        QCOMPARE(form->Edit1->text(), image);
        QVERIFY(form->Edit3->text().isEmpty());
        // Once the box is closed, the window says who signed: in the result
        // field, where no fingerprint was compared, and whole to a screen
        // reader.
        QCOMPARE(form->Edit2->text(), "fichier signé par " + Signer);
        QAccessibleInterface* result = QAccessible::queryAccessibleInterface(form->Edit2);
        QVERIFY(result);
        QVERIFY2(result->text(QAccessible::Description).contains("Fichier signé par " + Signer),
                 qPrintable(result->text(QAccessible::Description)));
        QVERIFY(form->windowTitle().startsWith("fichier signé par " + Signer));
    }

    // Copied before Orvenne opens on the download (a page's labelled
    // fingerprint, sha256sum's line): taken, by the paste's rules, once the
    // file handed over is chosen.
    void theClipboardAtStart_data()
    {
        QTest::addColumn<QString>("copied");
        const QString sha256 = QString::fromStdString(oracle::Sum("sha256sum", QFile::encodeName(download).toStdString()));
        QTest::newRow("a labelled fingerprint") << "SHA256: " + sha256;
        QTest::newRow("sha256sum's label") << "SHA256sum: " + sha256;
        QTest::newRow("sha256sum's line") << sha256 + "  " + QFileInfo(download).fileName();
    }
    void theClipboardAtStart()
    {
        QFETCH(QString, copied);
        form.reset();
        QApplication::clipboard()->setText(copied);
        form = std::make_unique<TForm1>();
        ShowCentred(*form);
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        ModalScript script;
        script.ReadBox();
        Drop(form->Panel1, QUrl::fromLocalFile(download).toEncoded());
        QVERIFY(QTest::qWaitFor([&] { return !script.boxes.empty(); }, 10000));
        QVERIFY(WaitForTheRead());
        QVERIFY(script.Done());
        QCOMPARE(script.boxes.at(0).text, MatchSha256FromClipboard);
        QVERIFY(!form->Edit3->text().isEmpty());
        QVERIFY(copied.contains(form->Edit3->text()));
    }

    // Coming back to the window with a fingerprint copied: it fills the
    // empty reference field. One copied for something else is said to be
    // so, never "modified".
    void clipboardWhenTheWindowComesBack_data()
    {
        QTest::addColumn<bool>("its");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("its fingerprint") << true << MatchSha256FromClipboard << QMessageBox::NoIcon;
        QTest::newRow("another one") << false
                                     << "L'empreinte du presse-papiers ne correspond pas à ce fichier.\n"
                                        "Collez l'empreinte SHA-256 donnée par l'auteur pour ce fichier."
                                     << QMessageBox::Warning;
    }

    void clipboardWhenTheWindowComesBack()
    {
        QFETCH(bool, its);
        QFETCH(QString, says);
        QFETCH(QMessageBox::Icon, icon);
        QTemporaryDir alone;
        const QString path = alone.filePath("seul.iso");
        QVERIFY(QFile::copy(download, path));
        form->HandOver(QFile::encodeName(path));
        QVERIFY(WaitForTheRead());
        QVERIFY(form->Edit3->text().isEmpty());

        const QString sha256 = QString::fromStdString(oracle::Sum("sha256sum", QFile::encodeName(path).toStdString()));
        const QString copied = its ? sha256 : QString(sha256).replace(0, 1, sha256[0] == '0' ? "1" : "0");
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!form->isActiveWindow());
        QApplication::clipboard()->setText("  " + copied.toUpper() + "\n");
        ModalScript script;
        script.ReadBox();
        QApplication::setActiveWindow(form.get()); // the box comes at once, and takes the front
        QTRY_VERIFY(script.Done());
        QCOMPARE(script.boxes.at(0).text, says);
        QCOMPARE(script.boxes.at(0).icon, icon);
        QCOMPARE(form->Edit3->text(), copied.toUpper());
        QCOMPARE(QApplication::clipboard()->text(), "  " + copied.toUpper() + "\n"); // left as it was
        if (its)
            return;
        // Pasted by the person over itself (Ctrl+A, Ctrl+V), it is theirs:
        // one that differs is then « modifié ».
        ModalScript pasted;
        pasted.ReadBox();
        form->Edit3->setFocus();
        QTest::keyClick(form->Edit3, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->Edit3, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(WaitForTheRead());
        QTRY_VERIFY(pasted.Done());
        QVERIFY2(pasted.boxes.at(0).text.startsWith("Attention ce logiciel à été modifié"),
                 qPrintable(pasted.boxes.at(0).text));
    }

    void screenReaderNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("window") << "Form1" << "Orvenne" << QAccessible::Window;
        QTest::newRow("file field") << "Edit1" << "Fichier" << QAccessible::EditableText;
        QTest::newRow("result field") << "Edit2" << "Résultat" << QAccessible::EditableText;
        QTest::newRow("reference field") << "Edit3" << "Copier l'empreinte MD5 donnée par l'auteur du logiciel"
                                         << QAccessible::EditableText;
        QTest::newRow("folder button") << "SpeedButton1" << "Parcourir" << QAccessible::Button;
        QTest::newRow("verify button") << "Button3" << "Verifier" << QAccessible::Button;
        // Pictures that only adorn, and labels that say nothing: names of
        // their own, or none, never their group box's title said again.
        QTest::newRow("calculator") << "Image1" << "Calculatrice" << QAccessible::Graphic;
        QTest::newRow("coin") << "Image2" << "Pièce de monnaie" << QAccessible::Graphic;
        QTest::newRow("empty label 3") << "Label3" << "" << QAccessible::StaticText;
        QTest::newRow("empty label 4") << "Label4" << "" << QAccessible::StaticText;
    }

    void screenReaderNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QObject* object = control == "Form1" ? static_cast<QObject*>(form.get()) : form->findChild<QObject*>(control);
        QVERIFY(object);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->role(), role);
        if (auto* widget = qobject_cast<QWidget*>(object); widget && !widget->toolTip().isEmpty())
            QCOMPARE(accessible->text(QAccessible::Description), widget->toolTip());
    }
};

QTEST_MAIN(HandOverTest)
#include "hand_over_test.moc"
