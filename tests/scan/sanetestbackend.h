#pragma once
// Points SANE at a private configuration that loads only its "test" backend
// (devices "test:0" and "test:1"), so scanner tests run the same on every
// machine and never probe real hardware.
#include <QDir>
#include <QFile>
#include <QString>
#include <dlfcn.h>

// Call before the first scanner is made. False when the backend's own
// configuration (libsane-common) is missing.
inline bool UseSaneTestBackend(const QString& folder)
{
    QDir().mkpath(folder);
    QFile list(folder + QStringLiteral("/dll.conf"));
    if (!list.open(QIODevice::WriteOnly) || list.write("test\n") != 5)
        return false;
    list.close();
    // Without the backend's own file its defaults are unusable.
    const QString config = folder + QStringLiteral("/test.conf");
    QFile::remove(config);
    if (!QFile::copy(QStringLiteral("/etc/sane.d/test.conf"), config))
        return false;
    qputenv("SANE_CONFIG_DIR", folder.toLocal8Bit());
    // The backend's reader thread keeps a buffer when a scan is cancelled;
    // held loaded past sane_exit, the backend stays named in LeakSanitizer's
    // report, where lsan-sane.supp can excuse it.
    dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    return true;
}
