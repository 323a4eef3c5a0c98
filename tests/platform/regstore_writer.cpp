// A second program for the settings-store tests.
//   regstore_writer write <key> <prefix> <count>: writes values <prefix>0 ...
//       into <key>, each as its own change of the store.
//   regstore_writer die-locked: takes the store's lock and dies holding it.
#include "paths.h"
#include "regstore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <cstdio>
#include <unistd.h>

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
    if (args.size() == 2 && args[1] == QLatin1String("die-locked")) {
        const RegistryFile store(RegRoot::CurrentUser);
        ForceFolder(QFileInfo(store.Path()).absolutePath());
        QLockFile lock(store.LockPath());
        if (!lock.tryLock(0))
            return 1;
        _exit(0); // no destructors: the lock file stays behind, as after a crash
    }
    std::fprintf(stderr, "usage: regstore_writer write <key> <prefix> <count> | die-locked\n");
    return 2;
}
