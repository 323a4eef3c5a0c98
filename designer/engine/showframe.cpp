#include "showframe.h"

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

QString UniqueFrameName(const QString& name, const QStringList& taken)
{
    const qsizetype dot = std::max<qsizetype>(name.indexOf(QLatin1Char('.')), 0);
    QString candidate = name;
    for (int n = 1; taken.contains(candidate, Qt::CaseSensitive); ++n)
        candidate = name.left(dot) + QString::number(n) + name.mid(dot);
    return candidate;
}
