#include "versionrule.h"

#include <QStringList>

namespace {
qint64 partValue(const QString& part)
{
    qint64 value = 0;
    for (QChar c : part.trimmed()) {
        if (!c.isDigit())
            break;
        value = std::min<qint64>(value * 10 + c.digitValue(), 1'000'000'000);
    }
    return value;
}
} // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    const qsizetype parts = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < parts; ++i) {
        const qint64 x = i < left.size() ? partValue(left[i]) : 0;
        const qint64 y = i < right.size() ? partValue(right[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool VersionAtLeast(const QString& version, const QString& minimum)
{
    return CompareVersions(version, minimum) >= 0;
}

QString ToolkitVersionNotice(const QString& runningVersion)
{
    if (VersionAtLeast(runningVersion, QLatin1String(MinimumToolkitVersion)))
        return {};
    return QStringLiteral("Morvell! has determined that the Qt toolkit on your computer has a version number of %1\r\n"
                          "Normally a version of at least %2 is required.  This may mean that the buttons on the "
                          "launcher are blank.\r\n"
                          "If this is the case you need to update the Qt 6 libraries of your system.\r\n"
                          "If you can see the buttons please disregard this message")
        .arg(runningVersion.isEmpty() ? QStringLiteral("1.0") : runningVersion,
            QLatin1String(MinimumToolkitVersion));
}

QString MissingHelpNotice()
{
    return QStringLiteral("Morvell! could not find its help pages (the folder \"morvell.chm\") beside the program.\r\n"
                          "If they are not present Morvell! will still run but the help system will be unavailable");
}
