// Runs the real main block as `orvenne NAME` with LANG=C, from the folder
// that holds NAME, a name that is not UTF-8: the window shows the file's
// fingerprint at start, and Qt speaks French while the environment that
// Orvenne hands on is the user's.
#include "Orvenne.h"
#include "Unit1.h"
#include "oracle.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const std::string Name = "logiciel-\xff\xfe.bin";
std::string Folder;
std::string Expected;

void Fail(const char* what)
{
    std::fprintf(stderr, "start file: %s\n", what);
    std::_Exit(2);
}

void CheckOnceRead()
{
    QTimer::singleShot(50, [] {
        if (!Form1)
            Fail("no window");
        if (Form1->Reading() || Form1->Edit2->text().isEmpty())
            return CheckOnceRead();
        if (Form1->Edit2->text().toStdString() != Expected)
            Fail("the fingerprint is not the file's");
        if (Form1->Edit1->text() != QFile::decodeName(QByteArray::fromStdString(Folder + "/" + Name)))
            Fail("the file field does not name the file");
        if (QLocale::system().language() != QLocale::French ||
            !QLocale::system().formattedDataSize(75).contains("octets"))
            Fail("Qt's locale is not French");
        if (qgetenv("LANG") != "C" || qgetenv("LC_ALL") != "C")
            Fail("the user's LANG and LC_ALL were not given back");
        Form1->close();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(CheckOnceRead)

int main(int, char**)
{
    char folder[] = "/tmp/orvenne-start-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        Fail("no folder");
    Folder = folder;
    std::ofstream(Name, std::ios::binary) << "les octets du logiciel";
    Expected = oracle::Md5sum({Folder + "/" + Name}).at(0);

    std::string program = "orvenne";
    std::string name = Name;
    char* arguments[] = {program.data(), name.data(), nullptr};
    const int status = OrvenneMain(2, arguments);
    std::remove((Folder + "/" + Name).c_str());
    rmdir(folder);
    return status;
}
