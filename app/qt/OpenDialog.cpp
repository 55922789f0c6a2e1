// The open dialog: Qt's own, in French wherever Orvenne runs, opening
// where downloads are, with icons told by names alone.
#include "Controls.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Icons and kinds of file told by their names alone: a file's contents may
// sit on a share that takes its time, and the dialog asks on the window's
// thread.
class TNameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir() || info.isRoot())
            return QFileIconProvider::icon(info.isRoot() ? Drive : Folder);
        const QMimeType type = Names.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        const QIcon themed = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        return themed.isNull() ? QFileIconProvider::icon(File) : themed;
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir() || info.isRoot())
            return QFileIconProvider::type(info);
        return Names.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase Names;
};

} // namespace

TOpenDialog::TOpenDialog(QWidget* parent)
    : QFileDialog(parent)
{
    static TNameOnlyIcons icons;
    setIconProvider(&icons);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Any name may be typed, even one that names nothing.
    setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog, which speaks French wherever Orvenne runs: a
    // desktop's dialog speaks the desktop's language.
    setOption(QFileDialog::DontUseNativeDialog);
}

// Enter in the name box can close the dialog with the name completer's list
// still open: it would take the focus from the window and swallow the first
// click there. It goes first, while the dialog still has the focus to take.
void TOpenDialog::done(int result)
{
    for (QCompleter* completer : findChildren<QCompleter*>())
        if (completer->popup() && completer->popup()->isVisible())
            completer->popup()->hide();
    QFileDialog::done(result);
}

namespace {

// Where downloads are, then the desktop's usual places, then « Ordinateur »,
// which lists the mounted drives (USB sticks, other disks) from the
// dialog's own thread: asking each drive here, on the window's thread,
// would wait on a network mount that no longer answers. Looked at as the
// dialog opens, never before.
QList<QUrl> Places()
{
    QList<QUrl> places;
    const auto add = [&](const QString& folder) {
        const QUrl url = QUrl::fromLocalFile(folder);
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !places.contains(url))
            places.push_back(url);
    };
    for (const auto location : {QStandardPaths::DownloadLocation, QStandardPaths::DesktopLocation,
                                QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation})
        add(QStandardPaths::writableLocation(location));
    places.push_back(QUrl("file:"));
    return places;
}

} // namespace

bool TOpenDialog::Execute(const QString& chosen)
{
    setSidebarUrls(Places());
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        setDirectory(chosen);
    else if (!chosen.isEmpty() && QFileInfo(chosen).isAbsolute())
        selectFile(chosen);
    else if (!FileName.isEmpty())
        selectFile(FileName);
    else if (const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
             QFileInfo(downloads).isDir())
        setDirectory(downloads);
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return false;
    FileName = selectedFiles().constFirst();
    return true;
}
