/*
 * Holds the main window to fixed expectations: a table of its controls, its state at start, its
 * fonts, tab order, hints and painted pixels. FormTest's init() runs before each test function and
 * before each row of the table, so a test can unfold or resize its form without marking the next
 * one. The checks on keyboard focus need the window to be active, which init() waits for.
 */
#include "BuildSettings.h"
#include "Controls.h"
#include "Unit1.h"
#include "shown_form.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <memory>

class WindowTest : public FormTest {
    Q_OBJECT

private:

    // Searches the form's whole tree by object name, so a control nested in a group box is found
    // too. The result is null when no child has both that name and type T.
    template <typename T = QWidget>
    T* Control(const QString& name) const
    {
        return form->findChild<T*>(name);
    }

private slots:
    // Qt Test pairs this with controlTable() by the _data suffix and runs that function once per
    // row.
    void controlTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry"); // a label: width 0, it fits its text
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");

        // Positions are relative to the parent named in the row, not to the window. GroupBox3
        // starts at y 187 and is 53 high, so it ends at 240, below Panel1's folded height of 189.
        const struct {
            const char* name;
            const char* kind;
            const char* parent;
            QRect geometry;
            const char* text;
            bool shown;
        } rows[] = {
            {"Panel1", "QFrame", "Form1", {0, 0, 465, 189}, "", true},
            {"GroupBox1", "QGroupBox", "Panel1", {3, 3, 459, 86}, "Calcul MD5 de l'empreinte du fichier", true},
            {"Label1", "QLabel", "GroupBox1", {49, 24, 0, 13}, "Fichier :", true},
            {"Label2", "QLabel", "GroupBox1", {42, 56, 0, 13}, "Résultat :", true},
            {"SpeedButton1", "QToolButton", "GroupBox1", {376, 16, 59, 25}, "", true},
            {"Image1", "TImage", "GroupBox1", {8, 56, 41, 25}, "", true},
            {"Button1", "QPushButton", "GroupBox1", {248, 74, 75, 25}, "Ouvrir", false},
            {"Edit1", "QLineEdit", "GroupBox1", {96, 20, 273, 21}, "", true},
            {"Edit2", "QLineEdit", "GroupBox1", {96, 50, 337, 21}, "", true},
            {"GroupBox2", "QGroupBox", "Panel1", {3, 89, 459, 96},
             "Copier l'empreinte MD5 donnée par l'auteur du logiciel", true},
            {"Image3", "TImage", "GroupBox2", {8, 72, 17, 17}, "", true},
            {"Edit3", "TEdit", "GroupBox2", {96, 28, 337, 21}, "", true},
            {"Button3", "QPushButton", "GroupBox2", {344, 60, 91, 25}, "Verifier", true},
            {"GroupBox3", "QGroupBox", "Panel1", {3, 187, 459, 53},
             "C'est gratuit, mais les dons ça aide à continuer", false},
            {"Label3", "QLabel", "GroupBox3", {24, 24, 3, 13}, "", true},
            {"Image2", "TImage", "GroupBox3", {312, 24, 25, 25}, "", true},
            {"Label4", "QLabel", "GroupBox3", {128, 24, 3, 13}, "", true},
            {"Image4", "TImage", "GroupBox3", {8, 32, 17, 17}, "", true},
            {"Label5", "TLinkLabel", "GroupBox3", {56, 24, 0, 13}, OrvenneLinkCaption, true},
            {"Button2", "QPushButton", "GroupBox3", {344, 16, 89, 25}, "Faire un don", true},
        };
        // Values are streamed in the order the columns were added above. Each row is named after
        // its control, so a failure says which one is wrong.
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.name << row.kind << row.parent << row.geometry
                                    << QString::fromUtf8(row.text) << row.shown;
    }

    void controlTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, shown);

        QWidget* control = Control(name);
        QVERIFY2(control, qPrintable(name));
        // The exact class is compared: a plain QLineEdit in place of Edit3's TEdit would fail,
        // although one may stand in for the other elsewhere.
        QCOMPARE(control->metaObject()->className(), kind);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        // isHidden() tells the control's own state, not its parent's. Button2 is listed as shown
        // although GroupBox3 around it is hidden; isVisible() would give false for it.
        QCOMPARE(!control->isHidden(), shown);

        // The text lives under a different getter in each class. Panel1, a bare QFrame, matches no
        // branch and leaves the string empty, as its row expects.
        QString shownText;
        if (auto* label = qobject_cast<QLabel*>(control))
            shownText = label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            shownText = edit->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            shownText = button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(control))
            shownText = box->title();
        QCOMPARE(shownText, text);

        // Unfolded, so that the donation panel is laid out too; the rest
        // stands where it stood.
        form->GroupBox3->show();
        form->setFixedHeight(UnfoldedClientHeight);
        QApplication::processEvents();
        // Panel1 follows the window's height, so the 189 of its row gives way to the unfolded
        // height. The other rows are compared as written.
        if (name == "Panel1")
            geometry.setHeight(UnfoldedClientHeight);
        QCOMPARE(control->pos(), geometry.topLeft());
        QCOMPARE(control->height(), geometry.height());
        // A width of 0 in the table means the label must be as wide as its own size hint, which
        // varies with the font. Label3 and Label4 have no text and keep a fixed width of 3.
        if (geometry.width() != 0)
            QCOMPARE(control->width(), geometry.width());
        else
            QCOMPARE(control->width(), control->sizeHint().width());
    }

    void windowAtStart()
    {
        QCOMPARE(form->windowTitle(), QString("Orvenne"));
        QCOMPARE(form->size(), QSize(ClientWidth, FoldedClientHeight));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        // The group is hidden itself; Button2 and Label5 are only out of sight because of it,
        // hence isVisible() for them.
        QVERIFY(form->GroupBox3->isHidden());
        QVERIFY(!form->Button2->isVisible());
        QVERIFY(!form->Label5->isVisible());
        for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3})
            QVERIFY(edit->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
        QVERIFY(!form->OpenDialog1); // built when first needed

        // The offscreen screen has no frame: the centre is exact.
        const QRect desktop = form->screen()->virtualGeometry();
        // Half of what the frame leaves free goes on each side, rounded down: a frame 465 wide on
        // a desktop 800 wide starts at 335 / 2 = 167. The desktop's own origin is not added, so
        // the sum is for one that begins at 0, 0.
        QCOMPARE(form->frameGeometry().topLeft(),
                 QPoint((desktop.width() - form->frameGeometry().width()) / 2,
                        (desktop.height() - form->frameGeometry().height()) / 2));
    }

    void fonts()
    {
        const QFontMetrics metrics(form->font());
        QCOMPARE(form->font().pixelSize(), 11);
        // The same 13 pixels are the labels' height in the control table, so a change of font
        // shows in both tests.
        QCOMPARE(metrics.height(), 13);
        QVERIFY(form->Label5->font().underline());
        QCOMPARE(form->Label5->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form->Label5->palette().color(form->Label5->foregroundRole()),
                 form->palette().color(QPalette::Link));
    }

    void tabOrder()
    {
        // The folder button follows the file field, so that a file can be
        // picked from the keyboard; the green plus follows "Verifier".
        const QList<QWidget*> cycle = {form->SpeedButton1, form->Edit2,  form->Edit3,       form->Button3,
                                       form->Image3,       form->Edit1, form->SpeedButton1};
        form->Edit1->setFocus();
        // Each Tab goes to the control that the previous one focused, so the steps depend on their
        // order. The sixth comes back to Edit1 and the seventh reaches SpeedButton1 again, which
        // shows that the order closes on itself. Button1 is hidden and takes no turn.
        for (QWidget* expected : cycle) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        // None is the default button: Enter presses only the focused one.
        for (QPushButton* button : {form->Button1, form->Button2, form->Button3})
            QVERIFY(!button->isDefault());
    }

    void hintsOnFourControlsOnly()
    {
        QStringList withHint;
        // Widgets whose window() is not the form, such as those of a dialog it owns, are left out.
        for (QWidget* control : form->findChildren<QWidget*>())
            if (control->window() == form.get() && !control->toolTip().isEmpty())
                withHint << control->objectName() + ": " + control->toolTip();
        // findChildren() returns the controls in tree order; sorting makes the comparison
        // independent of it.
        withHint.sort();
        QCOMPARE(withHint, QStringList({"Button3: Compare le résultat à la clé donnée par l'auteur",
                                        "Edit1: Fichier que vous avez téléchargé",
                                        "Edit2: Résultat MD5 du fichier",
                                        "Edit3: Copier la série MD5 de l'auteur pour ce logiciel"}));
        // findChildren() does not return the form itself, so its own hint is checked apart.
        QVERIFY(form->toolTip().isEmpty());
    }

    void picturesShowNoTransparentColour()
    {
        // Both states are painted because Image2 and Image4 appear only once the window is
        // unfolded.
        for (bool unfolded : {false, true}) {
            form->GroupBox3->setVisible(unfolded);
            form->setFixedHeight(unfolded ? UnfoldedClientHeight : FoldedClientHeight);
            const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int drawn = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    // Format_RGB32 carries 0xff in its top byte; masking it leaves the bare colour
                    // to compare.
                    const QRgb pixel = shot.pixel(x, y) & 0xffffff;
                    QVERIFY2(pixel != 0xff00ff && pixel != 0xfcfefc,
                             qPrintable(QString("transparent colour at %1, %2").arg(x).arg(y)));
                    drawn += pixel == 0x00a000; // the plus sign's green
                }
            // A blank picture would pass the colour check above, so some of the plus sign must
            // have been painted.
            QVERIFY2(drawn > 0, "the plus sign was drawn");
        }
        // The picture's size is checked, not the control's: Image1 is 41 by 25 in the table but
        // holds a 16 by 16 picture.
        for (TImage* image : {form->Image1, form->Image2, form->Image3, form->Image4})
            QCOMPARE(image->pixmap().size(), QSize(16, 16));
        QCOMPARE(form->SpeedButton1->iconSize(), QSize(16, 16));
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
