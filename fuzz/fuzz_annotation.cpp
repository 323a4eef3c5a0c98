// The album's annotation reader on arbitrary bytes, as a picture's ".txt"
// file: it must not crash, takes only small text (no NUL, at most the
// bound), gives lines without line breaks that write back to bytes that
// read as the same lines, and the hand-over to the designer turns them into
// one description key each.
#include "annotations.h"
#include "showhandover.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/fuzz-annotation-XXXXXX"));
    const QString picture = root.filePath(QStringLiteral("picture.jpg"));
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(AnnotationPathFor(picture));
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(bytes) == bytes.size());
    }
    QStringList lines;
    QString error;
    const bool read = ReadAnnotationLines(picture, lines, &error);
    require(read != bytes.contains('\0') || qint64(size) > MaxAnnotationBytes);
    require(read || (!error.isEmpty() && lines.isEmpty()));
    for (const QString& line : lines)
        require(!line.contains(u'\r') && !line.contains(u'\n'));
    // Written and read again the lines are the same, but for a byte-order
    // mark at the very start, which reading takes as the file's own.
    QStringList again = SplitLines(DecodeText(JoinLinesCrlf(lines)));
    QStringList expected = lines;
    if (!expected.isEmpty() && expected.first().startsWith(QChar(0xFEFF)))
        expected.first().remove(0, 1);
    require(again == expected);

    const QStringList show = ShowLinesFor({ picture }, TShowDefaults(), {}, nullptr);
    int descriptions = 0;
    for (const QString& line : show) {
        require(!line.contains(u'\r') && !line.contains(u'\n'));
        descriptions += line.startsWith(QStringLiteral("Description")) ? 1 : 0;
    }
    require(descriptions == lines.size());
    return 0;
}
