/*
 * Points HOME and the XDG folders at fresh subfolders of a temporary folder owned by each
 * TestEnvironment, and selects the offscreen platform unless one is already set, so tests never
 * read or write the user's real state.
 */
#include "testenv.h"

#include <QDir>
#include <QFile>

TestEnvironment::TestEnvironment()
{
    const QString base = m_dir.path();
    const struct {
        const char* var;
        const char* sub;
    } folders[] = {
        { "HOME", "home" },
        { "XDG_CONFIG_HOME", "config" },
        { "XDG_DATA_HOME", "data" },
        { "XDG_CACHE_HOME", "cache" },
        { "XDG_RUNTIME_DIR", "runtime" },
    };
    for (const auto& f : folders) {
        const QString path = base + u'/' + QLatin1String(f.sub);
        QDir().mkpath(path);
        // Owner-only access, which is what a runtime folder is expected to have.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(f.var, path.toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString TestEnvironment::makeFolder(const QString& name) const
{
    const QString path = m_dir.path() + u'/' + name;
    QDir().mkpath(path);
    return path;
}

QString TestEnvironment::dataFolder()
{
    const QString fromEnv = qEnvironmentVariable("MORVELL_TEST_DATA");
    // The environment variable overrides the compiled-in fixture folder.
    return fromEnv.isEmpty() ? QStringLiteral(MORVELL_TEST_DATA_DIR) : fromEnv;
}
