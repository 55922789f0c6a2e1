// The program unit: starts the application, creates the main window, runs
// the message loop until the window is closed.
#include "Orvenne.h"

#include "BuildSettings.h"
#include "Unit1.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <exception>

namespace {

// The last-resort net: an exception that escapes an event handler is shown
// in an error box and the program goes on. Our own code reports failures as
// values; only Qt's or the library's can end up here.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            ShowError(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            ShowError("Erreur inattendue.");
        }
        return false;
    }

private:
    static void ShowError(const QString& text)
    {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok);
        box.exec();
    }
};

// Qt's own dialogs and buttons speak French whatever the desktop's language.
void SpeakFrench(QApplication& application)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* translator = new QTranslator(&application);
    if (translator->load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int OrvenneMain(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.setApplicationName(OrvenneProgram);
    application.setApplicationDisplayName(ApplicationTitle);
    application.setDesktopFileName(OrvenneAppId);
    LoadResources();
    application.setWindowIcon(QIcon(":/orvenne/icons/orvenne-48.png"));
    SpeakFrench(application);

    TForm1 form;
    ShowCentred(form);
    application.exec();
    return 0;
}
