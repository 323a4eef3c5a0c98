/*
 * Drive-free helpers for Create CD: the volume label taken from the folder path, the progress text
 * and the int scale of the gauge.
 */
#include "createcdsteps.h"

#include <limits>

QString CdVolumeLabel(const QString& showFolder)
{
    QString folder = showFolder;
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    // The last separator of any kind wins; with none, the cut is -1 and mid(0) keeps the whole
    // name, so "C:\Shows\Trip\" gives "Trip".
    const qsizetype cut = qMax(folder.lastIndexOf(u'/'), qMax(folder.lastIndexOf(u'\\'), folder.lastIndexOf(u':')));
    return QStringLiteral("Morvell - ") + folder.mid(cut + 1);
}

QString BurnProgressText(qint64 bytesWritten, qint64 imageBytes)
{
    if (bytesWritten < imageBytes)
        return QStringLiteral("Burning CD - written %1 of %2").arg(bytesWritten).arg(imageBytes);
    return QStringLiteral("Writing lead in/lead out");
}

TBurnGaugeScale::TBurnGaugeScale(qint64 imageBytes)
    : m_imageBytes(qMax<qint64>(imageBytes, 0))
{
    constexpr qint64 largest = std::numeric_limits<int>::max();
    // For 5,000,000,000 bytes the unit is rounded up to 3, so Maximum is 1,666,666,666 and fits in
    // int.
    m_unit = m_imageBytes <= largest ? 1 : (m_imageBytes + largest - 1) / largest;
}

int TBurnGaugeScale::Maximum() const
{
    return int(m_imageBytes / m_unit);
}

int TBurnGaugeScale::Position(qint64 bytesWritten) const
{
    return int(qBound<qint64>(0, bytesWritten, m_imageBytes) / m_unit);
}
