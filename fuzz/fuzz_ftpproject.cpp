// The web-page project reader on arbitrary files: whatever the file says,
// every path it hands to the upload lies inside the project's web folder,
// and that folder is no system folder. Every folder counts as an album
// folder here, so the reader's confinement is what is measured.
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
    const FtpProject project = ReadFtpProject(path, { QStringLiteral("/") });
    if (!project.error.isEmpty())
        require(project.first.isEmpty() && project.second.isEmpty());
    if (project.error.isEmpty()) {
        for (const QString system : { QStringLiteral("/etc"), QStringLiteral("/dev") })
            require(project.webFolder != system && !project.webFolder.startsWith(system + QLatin1Char('/')));
    }
    const QString prefix = project.webFolder.endsWith(QLatin1Char('/')) ? project.webFolder : project.webFolder + QLatin1Char('/');
    for (const QString& file : project.first + project.second) {
        require(QDir::isAbsolutePath(file));
        require(QDir::cleanPath(file).startsWith(prefix));
    }
    return 0;
}
