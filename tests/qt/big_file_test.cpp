// A check on a file of several GiB: the window stays alive, shows its
// progress, stops on Escape, and still gives the one right answer.
#include "Unit1.h"
#include "modal_script.h"
#include "oracle.h"
#include "shown_form.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

class BigFileTest : public FormTest {
    Q_OBJECT

private:
    QTemporaryDir folder;
    QString big;    // sparse: it costs no disk, only the time to read it
    QString bigMd5;

    // Chooses `path` in the dialog; `boxes` message boxes are to follow.
    void StartPick(ModalScript& script, const QString& path, int boxes = 0)
    {
        script.ChooseFile(path);
        for (int i = 0; i < boxes; ++i)
            script.ReadBox();
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    }

    int Percent() const
    {
        const QString text = form->Edit2->text();
        const int sign = int(text.indexOf('%'));
        return sign < 0 ? -1 : text.left(sign).trimmed().section(' ', -1).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        big = folder.filePath("image-disque.iso");
        const QByteArray path = QFile::encodeName(big);
        const int descriptor = open(path.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(descriptor >= 0);
        const off_t length = (off_t(2) << 30) + 5;
        for (off_t at : {off_t(0), off_t(1) << 30, length - 7})
            QCOMPARE(pwrite(descriptor, "Orvenne", 7, at), ssize_t(7));
        close(descriptor);
        bigMd5 = QString::fromStdString(oracle::Md5sum({path.toStdString()}).at(0));
    }

    void progressGrowsEscapeStopsThenTheWholeRunMatches()
    {
        ModalScript quiet; // no box is expected
        QApplication::clipboard()->setText(bigMd5.toUpper());
        form->Edit3->setFocus();
        QTest::keyClick(form->Edit3, Qt::Key_V, Qt::ControlModifier); // as a person pastes
        StartPick(quiet, big);
        QVERIFY(form->Reading());

        QTRY_VERIFY_WITH_TIMEOUT(Percent() >= 0, 5000);
        const int first = Percent();
        QTRY_VERIFY_WITH_TIMEOUT(Percent() > first, 10000);

        // Stopping is said: the progress names Escape, "Verifier" shows
        // as the stop button.
        QVERIFY2(form->Edit2->text().endsWith("Échap pour arrêter"), qPrintable(form->Edit2->text()));
        QCOMPARE(form->Button3->text(), QString("Arrêter"));

        // Escape in a field reaches the window. (Offscreen, no window
        // manager gives the focus back after the dialog.)
        QApplication::setActiveWindow(form.get());
        form->Edit3->setFocus();
        QTest::keyClick(form->Edit3, Qt::Key_Escape);
        QVERIFY(!form->Reading());
        QCOMPARE(form->Button3->text(), QString("Verifier"));
        QCOMPARE(form->Edit2->text(), QString("Lecture arrêtée"));
        QTest::qWait(300);
        QCOMPARE(form->Edit2->text(), QString("Lecture arrêtée")); // no late progress, no fingerprint
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY2(quiet.Done(), qPrintable(quiet.unexpected.join("; ")));

        // Stopped by mouse, too.
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        QVERIFY(form->Reading());
        QTRY_COMPARE(form->Button3->text(), QString("Arrêter"));
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        QVERIFY(!form->Reading());
        QCOMPARE(form->Edit2->text(), QString("Lecture arrêtée"));
        QCOMPARE(form->Button3->text(), QString("Verifier"));
        QVERIFY2(quiet.Done(), qPrintable(quiet.unexpected.join("; ")));

        // "Verifier" reads the file named, to the end.
        ModalScript script;
        script.ReadBox();
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        QVERIFY(form->Reading());
        QTRY_VERIFY_WITH_TIMEOUT(!form->Reading(), 120000);
        QVERIFY(script.Done());
        QCOMPARE(script.boxes.size(), std::size_t(1));
        QCOMPARE(script.boxes[0].text, MatchMd5);
        QCOMPARE(form->Edit2->text(), bigMd5);
    }

    void anotherFileChosenDuringTheReadIsTheOneJudged()
    {
        const QString small = folder.filePath("petit.bin");
        QVERIFY(WriteFile(small, "pas l'image"));

        form->Edit3->setText(bigMd5);
        {
            ModalScript first;
            StartPick(first, big);
            QVERIFY(first.Done());
        }
        QVERIFY(form->Reading());
        ModalScript second;
        StartPick(second, small, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!form->Reading(), 30000);
        QTest::qWait(200);
        QVERIFY2(second.Done(), qPrintable(second.unexpected.join("; ") + " boxes " + QString::number(second.boxes.size())));
        QCOMPARE(second.boxes.size(), std::size_t(1));
        QVERIFY(second.boxes[0].text.startsWith("Attention ce logiciel à été modifié"));
        QCOMPARE(form->Edit1->text(), small);
    }

    void closingMidReadEndsAtOnce()
    {
        ModalScript script;
        StartPick(script, big);
        QVERIFY(form->Reading());
        QTest::qWait(100);
        QElapsedTimer clock;
        clock.start();
        form.reset();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!Form1);
    }
};

QTEST_MAIN(BigFileTest)
#include "big_file_test.moc"
