#include "foldersearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <vector>

bool IsSearchPictureName(const QString& name)
{
    static const QStringList types { QStringLiteral(".jpg"), QStringLiteral(".bmp"), QStringLiteral(".wmf"),
        QStringLiteral(".png"), QStringLiteral(".pcx"), QStringLiteral(".tif"), QStringLiteral(".tga") };
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && types.contains(name.mid(dot).toLower());
}

bool IsSearchableFolderName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('.'));
}

bool IsSystemFolder(const QString& absolutePath)
{
    const QString path = QDir::cleanPath(absolutePath);
    for (const char* root : { "/proc", "/sys", "/dev", "/run" }) {
        const QString r = QLatin1String(root);
        if (path == r || path.startsWith(r + QLatin1Char('/')))
            return true;
    }
    return false;
}

namespace {
struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FolderIdentity& o) const { return device == o.device && inode == o.inode; }
};
size_t qHash(const FolderIdentity& id, size_t seed = 0)
{
    return ::qHash(id.device, seed) ^ ::qHash(id.inode, seed);
}

bool IdentityOf(const QString& path, FolderIdentity& id)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id = { quint64(st.st_dev), quint64(st.st_ino) };
    return true;
}
} // namespace

int TPictureFolderSearch::Walk(const QString& start, const std::atomic<bool>& cancel,
    const std::function<void(const QString&)>& found, const std::function<void(const QString&)>& searching)
{
    int count = 0;
    if (start.isEmpty())
        return 0;
    QSet<FolderIdentity> seen;
    std::vector<QString> stack { QDir::cleanPath(QFileInfo(start).absoluteFilePath()) };
    while (!stack.empty() && !cancel.load()) {
        const QString folder = stack.back();
        stack.pop_back();
        FolderIdentity id;
        if (!IdentityOf(folder, id) || seen.contains(id) || IsSystemFolder(folder))
            continue;
        seen.insert(id);
        const QString shown = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (searching)
            searching(shown);

        const QDir dir(folder);
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (std::any_of(files.begin(), files.end(), IsSearchPictureName)) {
            ++count;
            if (found)
                found(shown);
        }
        QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        subfolders.erase(std::remove_if(subfolders.begin(), subfolders.end(),
                             [](const QString& n) { return !IsSearchableFolderName(n); }),
            subfolders.end());
        std::sort(subfolders.begin(), subfolders.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            stack.push_back(dir.filePath(*it));
    }
    return count;
}

TPictureFolderSearch::TPictureFolderSearch(QObject* parent)
    : QObject(parent)
{
}

TPictureFolderSearch::~TPictureFolderSearch()
{
    Cancel();
    Wait();
}

bool TPictureFolderSearch::Start(const QString& folder)
{
    if (m_running || folder.isEmpty())
        return false;
    Wait();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    const auto cancel = m_cancel;
    m_thread = std::thread([this, cancel, folder] {
        auto lastStatus = std::chrono::steady_clock::time_point();
        const int count = Walk(
            folder, *cancel,
            [this](const QString& found) {
                QMetaObject::invokeMethod(this, [this, found] { emit FolderFound(found); }, Qt::QueuedConnection);
            },
            [this, &lastStatus](const QString& searching) {
                // The status line needs no more than a few texts a second.
                const auto now = std::chrono::steady_clock::now();
                if (now - lastStatus < std::chrono::milliseconds(50))
                    return;
                lastStatus = now;
                QMetaObject::invokeMethod(
                    this, [this, searching] { emit Searching(searching); }, Qt::QueuedConnection);
            });
        const bool cancelled = cancel->load();
        QMetaObject::invokeMethod(
            this,
            [this, count, cancelled] {
                m_running = false;
                emit Finished(count, cancelled);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void TPictureFolderSearch::Cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}

void TPictureFolderSearch::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
