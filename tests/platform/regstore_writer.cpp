// A second program for the settings-store tests.
//   regstore_writer write <key> <prefix> <count>: writes values <prefix>0 ...
//       into <key>, each as its own change of the store.
//   regstore_writer write-big <key> <prefix> <count>: the same with values of
//       1 KB each.
//   regstore_writer die-locked: takes the store's lock and dies holding it.
//   regstore_writer hold-locked: takes the store's lock, says "locked" and
//       holds it until it is killed.
#include "paths.h"
#include "regstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Takes the store's lock as every writer does (an exclusive flock).
bool TakeStoreLock()
{
    const RegistryFile store(RegRoot::CurrentUser);
    ForceFolder(QFileInfo(store.Path()).absolutePath());
    const int fd = ::open(QFile::encodeName(store.LockPath()).constData(), O_RDWR | O_CREAT, 0600);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("write")) {
        TRegistry reg;
        if (!reg.OpenKey(args[2], true)) {
            std::fprintf(stderr, "%s\n", qPrintable(reg.ErrorText()));
            return 1;
        }
        const int count = args[4].toInt();
        for (int i = 0; i < count; ++i)
            if (!reg.WriteString(args[3] + QString::number(i), QString::number(i))) {
                std::fprintf(stderr, "%s\n", qPrintable(reg.ErrorText()));
                return 1;
            }
        return 0;
    }
    if (args.size() == 5 && args[1] == QLatin1String("write-big")) {
        TRegistry reg;
        if (!reg.OpenKey(args[2], true))
            return 1;
        const QString value(1024, u'x');
        for (int i = 0; i < args[4].toInt(); ++i)
            if (!reg.WriteString(args[3] + QString::number(i), value))
                return 1;
        return 0;
    }
    if (args.size() == 2 && args[1] == QLatin1String("die-locked")) {
        if (!TakeStoreLock())
            return 1;
        _exit(0); // no destructors: the lock file stays behind, as after a crash
    }
    if (args.size() == 2 && args[1] == QLatin1String("hold-locked")) {
        if (!TakeStoreLock())
            return 1;
        std::printf("locked\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    std::fprintf(stderr, "usage: regstore_writer write <key> <prefix> <count> | die-locked | hold-locked\n");
    return 2;
}
