#pragma once
// The figures and texts of Create CD that need no drive: the disc's label,
// the progress line and the gauge's scale.
#include <QString>
#include <QtGlobal>

// "Morvell - " + the last name of the show folder's path (Windows or local
// separators, a trailing separator ignored). The burner cuts it to what the
// disc format holds.
QString CdVolumeLabel(const QString& showFolder);

// The status text while the burn runs: the bytes written so far, or the
// lead-in/lead-out note once every byte of the image is written.
QString BurnProgressText(qint64 bytesWritten, qint64 imageBytes);

// The gauge counts in int: bytes while the image fits, coarser steps for
// larger images, so the bar never overflows.
class TBurnGaugeScale {
public:
    explicit TBurnGaugeScale(qint64 imageBytes);
    int Maximum() const;
    int Position(qint64 bytesWritten) const;

private:
    qint64 m_imageBytes;
    qint64 m_unit;
};
