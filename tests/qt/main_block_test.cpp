// Runs the program's real main block: once the window shows, checks what
// start-up set, opens and cancels the open dialog, then closes the window.
// The main block must return 0.
#include "Orvenne.h"
#include "Unit1.h"

#include "Controls.h"

#include <QLineEdit>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "main block: %s\n", what);
    std::_Exit(2);
}

void CloseOnceShown()
{
    QTimer::singleShot(0, [] {
        if (!Form1 || !Form1->isVisible())
            Fail("the window is not shown");
        if (QGuiApplication::applicationDisplayName() != "Orvenne" || Form1->windowTitle() != "Orvenne")
            Fail("the title is not Orvenne");
        if (QCoreApplication::translate("QPlatformTheme", "Cancel") != "Annuler")
            Fail("Qt's own texts are not French");
        if (QGuiApplication::windowIcon().isNull())
            Fail("no application icon");
        if (Form1->OpenDialog1)
            Fail("the open dialog is built before it is needed");
        // Run as `main_block_test -- -reverse`: a file, not the toolkit's option.
        if (QGuiApplication::isRightToLeft())
            Fail("a file's name was taken for the toolkit's option");
        if (!Form1->Edit1->text().isEmpty() && !Form1->Edit1->text().endsWith("/-reverse"))
            Fail("the file given after -- is not the one in the file field");
        // Opened and cancelled, as a person would: what it remembers
        // goes with the program (the test looks in the home folder).
        QTimer::singleShot(500, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                Fail("the open dialog does not show");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        Form1->Button1Click();
        if (!Form1->OpenDialog1 || !Form1->OpenDialog1->testOption(QFileDialog::DontUseNativeDialog))
            Fail("the open dialog is not Qt's own, in French");
        Form1->close();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(CloseOnceShown)

int main(int argc, char** argv)
{
    return OrvenneMain(argc, argv);
}
