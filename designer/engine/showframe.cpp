#include "showframe.h"

QString UniqueFrameName(const QString& name, const QStringList& taken)
{
    const qsizetype dot = std::max<qsizetype>(name.indexOf(QLatin1Char('.')), 0);
    QString candidate = name;
    for (int n = 1; taken.contains(candidate, Qt::CaseSensitive); ++n)
        candidate = name.left(dot) + QString::number(n) + name.mid(dot);
    return candidate;
}
