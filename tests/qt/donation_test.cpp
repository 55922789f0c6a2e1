// The donation panel folds and unfolds under the pointer; its button and
// link hand their addresses to the desktop.
#include "BuildSettings.h"
#include "Controls.h"
#include "Unit1.h"
#include "shown_form.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

// Stands in for the browser while it lives: the desktop hands it every
// http(s) address.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Qt finds the receiving slot by its name as a string, so "Open" here must stay the same as
    // the slot below; the compiler won't notice a rename.
    UrlCatcher()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // The handlers are registered for the whole process. Left in place, they would still point at
    // this object after its end and would also catch the addresses of later tests.
    ~UrlCatcher() override
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // In order of arrival, repeats kept. Tests compare the whole list, so an address opened twice
    // or one too many fails as surely as a missing one.
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};

class DonationTest : public FormTest {
    Q_OBJECT

private:

    // Folded or not, at its fixed size, with its corner where it was.
    bool IsFolded(bool folded, QPoint corner) const
    {
        // Equal minimum and maximum sizes are what makes the window fixed. The panel's geometry is
        // compared only when unfolded; folded, its being hidden is enough.
        const bool ok = form->size() == QSize(ClientWidth, folded ? FoldedClientHeight : UnfoldedClientHeight) &&
                        form->minimumSize() == form->maximumSize() && form->GroupBox3->isVisible() == !folded &&
                        form->Button2->isVisible() == !folded && form->Label5->isVisible() == !folded &&
                        form->pos() == corner &&
                        (folded || form->GroupBox3->geometry() == QRect(3, 187, 459, 53));
        // A failed QVERIFY on the caller's side would only say that the call gave false; this
        // shows which measure was off.
        if (!ok)
            qWarning() << "size" << form->size() << "at" << form->pos() << "panel" << form->GroupBox3->isVisible()
                       << form->GroupBox3->geometry();
        return ok;
    }

    // The wait polls while events are processed. If it fails, it returns from this helper only:
    // the test is marked failed, but its caller goes on.
    void Unfold()
    {
        // Two points: a move to where the pointer already is is no move.
        QTest::mouseMove(form->Image3, QPoint(3, 3));
        QTest::mouseMove(form->Image3, QPoint(8, 8));
        QTRY_VERIFY(form->GroupBox3->isVisible());
    }

private slots:
    void pointerFoldsAndUnfolds()
    {
        // Taken before the first move, so that every later fold and unfold is held to the same
        // starting corner.
        const QPoint corner = form->pos();
        form->Edit1->setText("/tmp/logiciel.bin");
        form->Edit2->setText("0cc175b9c0f1b6a831c399e269772661");
        // The same digest as in Edit2 but in capitals: a fold that rewrote or normalised either
        // field would show in the comparisons at the end.
        form->Edit3->setText("0CC175B9C0F1B6A831C399E269772661");
        QVERIFY(IsFolded(true, corner));
        for (int round = 0; round < 3; ++round) {
            // After a fold, the first point has to unfold the panel; the next two move within
            // Image3 while it is already open, and must neither fold it nor shift the window.
            for (QPoint at : {QPoint(2, 2), QPoint(8, 8), QPoint(15, 15)}) {
                QTest::mouseMove(form->Image3, at);
                QApplication::processEvents();
                QVERIFY(IsFolded(false, corner));
            }
            QTest::mouseMove(form->Image4, QPoint(8, 8));
            QApplication::processEvents();
            QVERIFY(IsFolded(true, corner));
        }
        QCOMPARE(form->Edit1->text(), QString("/tmp/logiciel.bin"));
        QCOMPARE(form->Edit2->text(), QString("0cc175b9c0f1b6a831c399e269772661"));
        QCOMPARE(form->Edit3->text(), QString("0CC175B9C0F1B6A831C399E269772661"));
    }

    void tabReachesTheDonationButtonOnlyUnfolded()
    {
        Unfold();
        form->Edit1->setFocus();
        // The full circle from Edit1 back to itself: nine Tabs, with the panel's Button2 and
        // Label5 between Image3 and Image4.
        const QList<QWidget*> cycle = {form->SpeedButton1, form->Edit2, form->Edit3, form->Button3, form->Image3,
                                       form->Button2,      form->Label5, form->Image4, form->Edit1};
        for (QWidget* expected : cycle) {
            // Sent to whichever widget holds the focus, so each step starts where the previous one
            // landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        // Folded again, Tab must go from Image3 straight to Edit1, skipping Button2, Label5 and
        // Image4.
        QTest::mouseMove(form->Image4, QPoint(8, 8));
        QApplication::processEvents();
        form->Button3->setFocus();
        QTest::keyClick(form->Button3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Image3);
        QTest::keyClick(form->Image3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
    }

    // Without a mouse: the plus unfolds with Space, the link opens with
    // Enter, the minus folds; the focus follows.
    void keyboardReachesThePanel()
    {
        UrlCatcher browser;
        const QPoint corner = form->pos();
        form->Button3->setFocus();
        QTest::keyClick(form->Button3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Image3);
        QTest::keyClick(form->Image3, Qt::Key_Space);
        // No events are processed by hand in between: the panel must be open, and the focus moved
        // into it, by the time the key click returns.
        QVERIFY(IsFolded(false, corner));
        QCOMPARE(QApplication::focusWidget(), form->Button2);
        QTest::keyClick(form->Button2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Label5);
        QTest::keyClick(form->Label5, Qt::Key_Return);
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(OrvenneHomePageAddress)});
        QTest::keyClick(form->Label5, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Image4);
        QTest::keyClick(form->Image4, Qt::Key_Return);
        QVERIFY(IsFolded(true, corner));
        QCOMPARE(QApplication::focusWidget(), form->Image3);
    }

    // What a screen reader finds: the plus and the minus as buttons, the
    // link as a link, each named and pressed as a click would.
    void screenReaderPressesThem()
    {
        UrlCatcher browser;
        const QPoint corner = form->pos();
        // The checks inside return from the lambda alone, so the state is verified again after
        // each press.
        const auto press = [](QWidget* widget, QAccessible::Role role, const QString& name) {
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(item);
            QCOMPARE(item->role(), role);
            QCOMPARE(item->text(QAccessible::Name), name);
            QAccessibleActionInterface* actions = item->actionInterface();
            QVERIFY(actions);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
        };
        press(form->Image3, QAccessible::Button, "Afficher le panneau des dons");
        QVERIFY(IsFolded(false, corner));
        press(form->Label5, QAccessible::Link, form->Label5->text());
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(OrvenneHomePageAddress)});
        press(form->Image4, QAccessible::Button, "Masquer le panneau des dons");
        QVERIFY(IsFolded(true, corner));
    }

    void buttonAndLinkOpenTheirAddresses()
    {
        UrlCatcher browser;
        Unfold();

        // The addresses compiled in, whatever a packager set them to.
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(OrvenneDonationAddress)});

        // Emptied so that the next comparison sees the link's address alone, without the button's.
        browser.opened.clear();
        QTest::mouseClick(form->Label5, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(OrvenneHomePageAddress)});

        // Each click opens the page again.
        QTest::mouseClick(form->Label5, Qt::LeftButton, {}, QPoint(5, 5));
        // The list was not cleared after the previous click: one address from that click and one
        // from this make two.
        QCOMPARE(browser.opened.size(), 2);
    }

    void withoutABrowserNothingHappens()
    {
        Unfold();
        const QRect before = form->geometry();
        // Accepts one warning of whatever text, but also requires it: the test fails if no warning
        // comes before it ends.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTest::mouseClick(form->Label5, Qt::LeftButton, {}, QPoint(5, 5));
        // Neither click may move, resize or fold the window, nor leave a modal box open over it.
        QCOMPARE(form->geometry(), before);
        QVERIFY(form->GroupBox3->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(DonationTest)
#include "donation_test.moc"
