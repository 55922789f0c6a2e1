// A read stalled in the kernel: a FUSE file system whose reads take
// seconds to answer (stalled_read.sh mounts it and names its file in
// ORVENNE_STALLED_FILE). Escape, another file and closing each answer at
// once, many times over, and what the stopped reads leave goes once they
// come back.
#include "Unit1.h"
#include "shown_form.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int Rounds = 50;
constexpr qint64 PromptMs = 500;

int Threads()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

class StalledReadTest : public FormTest {
    Q_OBJECT

private:
    QByteArray stalled = qgetenv("ORVENNE_STALLED_FILE");

    // Starts reading the stalled file; false if it is not being read.
    bool StartStalled()
    {
        form->Edit1->setText(QString::fromLocal8Bit(stalled));
        form->Edit1Enter();
        return form->Reading();
    }

private slots:
    void initTestCase()
    {
        if (stalled.isEmpty())
            QSKIP("no stalled file system: run through stalled_read.sh");
    }

    void stoppingAnswersAtOnceEveryTime()
    {
        QTemporaryDir folder;
        const QString small = folder.filePath("petit.bin");
        QVERIFY(WriteFile(small, "a"));
        const int threads = Threads();
        const long memory = ResidentKiB();

        qint64 slowest = 0;
        for (int round = 0; round < Rounds; ++round) {
            QVERIFY(StartStalled());
            QTest::qWait(20); // the read is in the kernel by now
            QElapsedTimer clock;
            clock.start();
            if (round % 2 == 0) {
                QTest::keyClick(form->Edit3, Qt::Key_Escape);
            } else {
                // Another file chosen: the stalled read gives way.
                form->OpenFile(QFile::encodeName(small));
            }
            slowest = std::max(slowest, clock.elapsed());
            QTRY_VERIFY_WITH_TIMEOUT(!form->Reading(), 5000);
            QVERIFY(!form->Edit2->text().startsWith("Lecture en cours"));
        }
        qInfo() << "slowest stop of" << Rounds << ":" << slowest << "ms";
        QVERIFY2(slowest < PromptMs, qPrintable(QString::number(slowest)));

        // Each stopped read ends once its file system answers: nothing is
        // left of them.
        QTRY_VERIFY_WITH_TIMEOUT(Threads() <= threads + 1, 120000);
        qInfo() << "threads" << threads << "->" << Threads() << ", resident" << memory << "->" << ResidentKiB() << "KiB";
        QVERIFY(ResidentKiB() < memory + 20 * 1024);
    }

    // The open dialog in the stalled file's folder: it lists it without
    // reading any file's contents on the window's thread.
    void dialogOpensAtOnceBesideAStalledFile()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QFileInfo(QString::fromLocal8Bit(stalled)).absolutePath()));
        QElapsedTimer clock;
        qint64 shown = -1;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog && shown < 0) {
                shown = clock.elapsed();
                // Long enough for its list to be drawn, icons and kinds
                // included.
                QTimer::singleShot(300, dialog, [dialog] { dialog->close(); });
            }
        });
        poll.start(10);
        clock.start();
        form->Button1Click();
        const qint64 closed = clock.elapsed();
        poll.stop();
        QDir::setCurrent(before);
        qInfo() << "dialog shown after" << shown << "ms, closed after" << closed << "ms";
        QVERIFY(shown >= 0 && shown < PromptMs);
        QVERIFY2(closed < 300 + PromptMs, qPrintable(QString::number(closed)));
    }

    void closingAnswersAtOnce()
    {
        QVERIFY(StartStalled());
        QTest::qWait(20);
        QElapsedTimer clock;
        clock.start();
        form.reset();
        QVERIFY2(clock.elapsed() < PromptMs, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_MAIN(StalledReadTest)
#include "stalled_read_test.moc"
