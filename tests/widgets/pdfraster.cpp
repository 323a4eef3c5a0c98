#include "pdfraster.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Runs a poppler tool by path; its standard output, or an empty text.
QString runTool(const QString& name, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

QList<QImage> RasterisePdf(const QString& pdf, int dpi)
{
    QTemporaryDir folder;
    const QString prefix = folder.filePath("page");
    QList<QImage> pages;
    runTool("pdftoppm", { "-r", QString::number(dpi), pdf, prefix });
    const QStringList names = QDir(folder.path()).entryList({ "page-*.ppm" }, QDir::Files, QDir::Name);
    for (const QString& name : names)
        pages << QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32);
    return pages;
}

QList<QSize> PdfImageSizes(const QString& pdf)
{
    QList<QSize> sizes;
    const QStringList lines = runTool("pdfimages", { "-list", pdf }).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2)) {
        const QStringList columns = line.simplified().split(' ');
        if (columns.size() > 4)
            sizes << QSize(columns[3].toInt(), columns[4].toInt());
    }
    return sizes;
}

QString PdfInfo(const QString& pdf, const QString& field)
{
    const QStringList lines = runTool("pdfinfo", { pdf }).split('\n');
    for (const QString& line : lines)
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

QRect BoundsOf(const QImage& page, const std::function<bool(QRgb)>& match)
{
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (match(row[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}
