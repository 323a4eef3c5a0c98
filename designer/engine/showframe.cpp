#include "showframe.h"

#include <algorithm>

const QStringList& TransitionNames()
{
    static const QStringList names = { QStringLiteral("None"), QStringLiteral("Wipe from left"),
        QStringLiteral("Wipe from right"), QStringLiteral("Wipe from top"), QStringLiteral("Wipe from bottom"),
        QStringLiteral("Explode"), QStringLiteral("Implode"), QStringLiteral("Grow from top left"),
        QStringLiteral("Grow from bottom left"), QStringLiteral("Grow from top right"),
        QStringLiteral("Grow from bottom right"), QStringLiteral("Horizontal curtains"),
        QStringLiteral("Vertical curtains"), QStringLiteral("Horizontal curtains (both)"),
        QStringLiteral("Vertical curtains (both)"), QStringLiteral("Merge") };
    return names;
}

bool SameFrameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString UniqueFrameName(const QString& name, const QStringList& taken)
{
    const auto isTaken = [&taken](const QString& candidate) {
        return std::any_of(taken.cbegin(), taken.cend(),
            [&candidate](const QString& other) { return SameFrameName(candidate, other); });
    };
    const qsizetype dot = std::max<qsizetype>(name.indexOf(QLatin1Char('.')), 0);
    QString candidate = name;
    for (int n = 1; isTaken(candidate); ++n)
        candidate = name.left(dot) + QString::number(n) + name.mid(dot);
    return candidate;
}
