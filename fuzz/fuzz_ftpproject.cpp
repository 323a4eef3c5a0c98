// The web-page project reader on arbitrary files: whatever the file says,
// every path it hands to the upload lies inside the project's web folder or
// its "pictures" folder, hidden by no part of its name, and is a page or a
// picture; that folder is the one album folder the settings remember here
// ("/tmp/site", as the seed names it), so the reader's confinement of an
// album made before records is what is measured.
#include "ftpproject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzz.tpr"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QString site = QStringLiteral("/tmp/site");
    const FtpProject project = ReadFtpProject(path, { site });
    if (!project.error.isEmpty())
        require(project.first.isEmpty() && project.second.isEmpty());
    for (const QString& file : project.first + project.second) {
        require(project.webFolder == site);
        require(QDir::isAbsolutePath(file));
        const QString inside = QDir::cleanPath(file).mid(site.size() + 1);
        require(QDir::cleanPath(file).startsWith(site + QLatin1Char('/')));
        const QStringList parts = inside.split(QLatin1Char('/'));
        require(parts.size() == 1 || (parts.size() == 2 && parts[0].compare(QLatin1String("pictures"), Qt::CaseInsensitive) == 0));
        for (const QString& part : parts)
            require(!part.startsWith(QLatin1Char('.')));
        const QString name = parts.last().toLower();
        const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.')));
        require(QStringList { ".html", ".htm", ".bmp", ".jpg", ".jpeg", ".tif", ".tiff", ".wmf", ".pcx", ".png", ".tga" }
                    .contains(ext));
    }
    return 0;
}
