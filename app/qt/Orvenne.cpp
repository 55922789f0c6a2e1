// The program unit: starts the application, creates the main window, runs
// the message loop until the window is closed.
#include "Orvenne.h"

#include "BuildSettings.h"
#include "Controls.h"
#include "Unit1.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "command_line.h"
#include "signature.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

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
            ShowError(QString::fromUtf16(UnexpectedError));
        }
        return false;
    }

private:
    static void ShowError(const QString& text)
    {
        QMessageBox box(QMessageBox::Critical, Text(ApplicationTitle), text, QMessageBox::Ok);
        box.exec();
    }
};

// Qt's own dialogs take sizes, dates and file types from the system's
// locale, which LANG and LC_* name. For Qt they say French, whatever they
// say; the programs Orvenne starts (the browser) get the user's own back.
class TFrenchForQt {
public:
    TFrenchForQt()
    {
        for (const char* name : Names)
            Saved.push_back(qgetenv(name));
        qputenv("LC_ALL", "fr_FR.UTF-8");
        qputenv("LC_MESSAGES", "fr_FR.UTF-8");
        qputenv("LANG", "fr_FR.UTF-8");
        qputenv("LANGUAGE", "fr");
    }
    // Once the application and its locale exist.
    void GiveBack()
    {
        (void)QLocale::system(); // read from the environment once, and kept
        for (std::size_t i = 0; i < std::size(Names); ++i) {
            if (Saved[i].isNull())
                qunsetenv(Names[i]);
            else
                qputenv(Names[i], Saved[i]);
        }
    }

private:
    static constexpr const char* Names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::vector<QByteArray> Saved;
};

// Qt 6 asks for the file dialog's kinds of file ("Folder", "Drive") under a
// context where Debian's French translations have none; they have them
// under the contexts of Qt 5.
class TRenamedContexts : public QTranslator {
public:
    TRenamedContexts(const QTranslator& french, QObject* parent)
        : QTranslator(parent), French(french)
    {
    }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        for (const char* old : {"QFileIconProvider", "QFileDialog"})
            for (const char* meaning : {disambiguation, static_cast<const char*>(nullptr)})
                if (QString text = French.translate(old, source, meaning, n); !text.isEmpty())
                    return text;
        return {};
    }

private:
    const QTranslator& French;
};

// Qt's own dialogs and buttons speak French whatever the desktop's language.
void SpeakFrench(QApplication& application)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto* translator = new QTranslator(&application);
    if (translator->load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
        QApplication::installTranslator(new TRenamedContexts(*translator, &application));
    }
}

std::vector<std::string> Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

// A name relative to where Orvenne was started, made whole, byte for byte.
QByteArray WholePath(const std::string& path)
{
    const QByteArray bytes = QByteArray::fromStdString(path);
    if (bytes.startsWith('/'))
        return bytes;
    return QFile::encodeName(QDir::currentPath()) + '/' + bytes;
}

// One of the toolkit's own options (-platform, -reverse, -style, ...),
// which it takes out of the command line itself.
bool IsToolkitOption(std::string_view option)
{
    static constexpr std::string_view Options[] = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "reverse", "session", "style", "stylesheet", "widgetcount", "display",
        "geometry", "title", "name", "visual", "ncols", "cmap", "nograb", "dograb", "fontengine"};
    option.remove_prefix(std::min(option.find_first_not_of('-'), option.size()));
    option = option.substr(0, option.find('='));
    return std::find(std::begin(Options), std::end(Options), option) != std::end(Options);
}

} // namespace

int OrvenneMain(int argc, char** argv)
{
    // --help, --version and a misuse need no display.
    const TCommandLine early = ReadCommandLine(Arguments(argc, argv), OrvenneProgram, OrvenneVersion);
    if (early.What == TCommandLine::Help || early.What == TCommandLine::Version ||
        (early.What == TCommandLine::Misuse && !IsToolkitOption(early.Unknown))) {
        std::fputs(early.Text.c_str(), early.What == TCommandLine::Misuse ? stderr : stdout);
        return early.ExitStatus;
    }

    // The toolkit takes its own options out of what it is given, even past
    // "--": it is given only what comes before.
    const auto dashes = std::find_if(argv, argv + argc, [](const char* argument) { return argument == std::string_view("--"); });
    int toolkitCount = int(dashes - argv);
    std::vector<char*> toolkitArguments(argv, dashes);
    toolkitArguments.push_back(nullptr);
    TFrenchForQt french;
    TApplication application(toolkitCount, toolkitArguments.data());
    french.GiveBack();
    std::vector<std::string> arguments = Arguments(toolkitCount, toolkitArguments.data());
    arguments.insert(arguments.end(), dashes, argv + argc);
    const TCommandLine line = ReadCommandLine(arguments, OrvenneProgram, OrvenneVersion);
    if (line.What != TCommandLine::Run) {
        std::fputs(line.Text.c_str(), line.What == TCommandLine::Misuse ? stderr : stdout);
        return line.ExitStatus;
    }

    application.setApplicationName(OrvenneProgram);
    application.setApplicationDisplayName(Text(ApplicationTitle));
    application.setDesktopFileName(OrvenneAppId);
    LoadResources();
    application.setWindowIcon(QIcon(":/orvenne/icons/orvenne-48.png"));
    SpeakFrench(application);

    // Qt's dialog keeps its history in the user's settings; Orvenne keeps
    // nothing from one run to the next. Declared before the window, the
    // folder outlives the dialog that writes into it.
    QTemporaryDir forgotten;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, forgotten.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, forgotten.path());

    SetSignatureKeys(FindSignatureKeys(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                                       OrvenneBuiltKeyring));

    TForm1 form;
    ShowCentred(form);
    if (line.File)
        form.HandOver(WholePath(*line.File));
    application.exec();
    return 0;
}
