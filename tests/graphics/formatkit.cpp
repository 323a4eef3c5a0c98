#include "formatkit.h"

#include "bmpgraphic.h"
#include "metafilegraphic.h"
#include "pcxgraphic.h"
#include "tgagraphic.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstring>

namespace formatkit {

TDibGraphic MakePicture(int width, int height, int bitCount)
{
    TDibGraphic pic(width, height, bitCount);
    if (bitCount <= 8) {
        const int n = 1 << bitCount;
        QVector<QRgb> palette(n);
        for (int i = 0; i < n; ++i) // reversed and tinted: not a grey ramp, not in order
            palette[i] = qRgb((n - 1 - i) * 255 / (n - 1), (i * 97) % 256, (i * 31 + 40) % 256);
        pic.SetPalette(palette);
    }
    for (int y = 0; y < height; ++y) {
        uchar* row = pic.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int v = x * 7 + y * 13 + (x * y) % 5;
            switch (bitCount) {
            case 1:
                if ((x + y) % 3 == 0)
                    row[x >> 3] |= uchar(0x80 >> (x & 7));
                break;
            case 4:
                row[x >> 1] |= uchar((x & 1) ? (v & 15) : ((v & 15) << 4));
                break;
            case 8:
                row[x] = uchar(v);
                break;
            case 24:
                row[3 * x] = uchar(v);
                row[3 * x + 1] = uchar(x * 3);
                row[3 * x + 2] = uchar(255 - y * 2);
                break;
            case 32:
                row[4 * x] = uchar(v);
                row[4 * x + 1] = uchar(x * 3);
                row[4 * x + 2] = uchar(255 - y * 2);
                row[4 * x + 3] = 0xFF;
                break;
            }
        }
    }
    return pic;
}

namespace {
bool Report(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}
} // namespace

bool SamePixels(const TDibGraphic& a, const TDibGraphic& b, QString* why)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitCount() != b.BitCount())
        return Report(why,
            QStringLiteral("%1x%2x%3 against %4x%5x%6")
                .arg(a.Width())
                .arg(a.Height())
                .arg(a.BitCount())
                .arg(b.Width())
                .arg(b.Height())
                .arg(b.BitCount()));
    if (a.BitCount() <= 8 && a.Palette() != b.Palette())
        return Report(why, QStringLiteral("palettes differ"));
    const int bits = a.BitCount();
    for (int y = 0; y < a.Height(); ++y) {
        const uchar* p = a.ConstScanLine(y);
        const uchar* q = b.ConstScanLine(y);
        for (int x = 0; x < a.Width(); ++x) {
            bool same;
            switch (bits) {
            case 1:
                same = ((p[x >> 3] ^ q[x >> 3]) & (0x80 >> (x & 7))) == 0;
                break;
            case 4:
                same = ((p[x >> 1] ^ q[x >> 1]) & ((x & 1) ? 0x0F : 0xF0)) == 0;
                break;
            default:
                same = std::memcmp(p + x * (bits / 8), q + x * (bits / 8), bits == 32 ? 3 : bits / 8) == 0;
            }
            if (!same)
                return Report(why, QStringLiteral("pixel %1,%2 differs").arg(x).arg(y));
        }
    }
    return true;
}

bool SameColours(const TDibGraphic& a, const TDibGraphic& b, QString* why)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return Report(
            why, QStringLiteral("%1x%2 against %3x%4").arg(a.Width()).arg(a.Height()).arg(b.Width()).arg(b.Height()));
    const TDibGraphic wa = a.ConvertedTo32();
    const TDibGraphic wb = b.ConvertedTo32();
    for (int y = 0; y < a.Height(); ++y) {
        const quint32* p = reinterpret_cast<const quint32*>(wa.ConstScanLine(y));
        const quint32* q = reinterpret_cast<const quint32*>(wb.ConstScanLine(y));
        for (int x = 0; x < a.Width(); ++x)
            if ((p[x] & 0xFFFFFF) != (q[x] & 0xFFFFFF))
                return Report(why,
                    QStringLiteral("pixel %1,%2: %3 against %4")
                        .arg(x)
                        .arg(y)
                        .arg(p[x] & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                        .arg(q[x] & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    }
    return true;
}

TDibGraphic FromColours(int width, int height, const QVector<QRgb>& colours)
{
    TDibGraphic pic(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<quint32*>(pic.ScanLine(y))[x] = colours.value(y * width + x) | 0xFF000000u;
    return pic;
}

QByteArray SaveToBytes(const TGraphicFile& graphic)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!graphic.SaveToStream(buffer))
        qWarning("save failed: %s", qPrintable(graphic.ErrorText()));
    return buffer.data();
}

namespace {
// With MORVELL_FUZZ_SEEDS set to a folder, every small file a test feeds a
// reader is kept in <folder>/fuzz_<format>/ as a seed for that fuzz target.
void KeepAsSeed(const TGraphicFile& graphic, const QByteArray& bytes)
{
    const QString root = qEnvironmentVariable("MORVELL_FUZZ_SEEDS");
    if (root.isEmpty() || bytes.isEmpty() || bytes.size() > 4096)
        return;
    const char* target = dynamic_cast<const TBitmapGraphic*>(&graphic) ? "fuzz_bmp"
        : dynamic_cast<const TPcxGraphic*>(&graphic)                   ? "fuzz_pcx"
        : dynamic_cast<const TTgaGraphic*>(&graphic)                   ? "fuzz_tga"
        : dynamic_cast<const TMetaFileGraphic*>(&graphic)              ? "fuzz_wmf"
                                                                       : nullptr;
    if (!target)
        return;
    const QString folder = root + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}
} // namespace

bool LoadFromBytes(TGraphicFile& graphic, const QByteArray& bytes)
{
    KeepAsSeed(graphic, bytes);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return graphic.LoadFromStream(buffer);
}

namespace {
// Hands out its bytes once, front to back, like a pipe.
class SequentialBytes : public QIODevice {
public:
    explicit SequentialBytes(const QByteArray& bytes)
        : m_bytes(bytes)
    { }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_bytes.size() - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};
} // namespace

bool LoadFromStreamOfKind(TGraphicFile& graphic, const QByteArray& bytes, StreamKind kind)
{
    const QByteArray before = "other bytes";
    if (kind == StreamKind::Sequential) {
        SequentialBytes pipe(bytes);
        pipe.open(QIODevice::ReadOnly);
        return graphic.LoadFromStream(pipe);
    }
    QByteArray data = kind == StreamKind::AfterOtherBytes ? before + bytes : bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    if (kind == StreamKind::AfterOtherBytes)
        buffer.seek(before.size());
    return graphic.LoadFromStream(buffer);
}

TDibGraphic MakeRunsAndLiterals(int width, int height, int bitCount)
{
    TDibGraphic pic = MakePicture(width, height, bitCount);
    const int pixelBytes = bitCount / 8;
    for (int y = 0; y < height; ++y) {
        uchar* row = pic.ScanLine(y);
        // Flat from a third of the row to a length that changes with the row.
        const int from = width / 3;
        const int to = std::min(width, from + (y * 37) % (width - from + 1));
        for (int x = from + 1; x < to; ++x)
            std::memcpy(row + x * pixelBytes, row + from * pixelBytes, size_t(pixelBytes));
    }
    return pic;
}

QByteArray RunTool(const QString& program, const QStringList& arguments)
{
    if (!QFileInfo(program).isExecutable()) {
        QTest::qFail(
            qPrintable(program + QStringLiteral(" is missing (scripts/install-deps installs it)")), __FILE__, __LINE__);
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QTest::qFail(
            qPrintable(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError())),
            __FILE__, __LINE__);
        return {};
    }
    return process.readAllStandardOutput();
}

TDibGraphic ParsePpm(const QByteArray& ppm)
{
    // Header: "P6", width, height, maxval, each after white space, then one byte of it.
    QList<QByteArray> fields;
    qsizetype i = 0;
    while (fields.size() < 4 && i < ppm.size()) {
        while (i < ppm.size() && QChar::isSpace(uchar(ppm[i])))
            ++i;
        if (i < ppm.size() && ppm[i] == '#') {
            while (i < ppm.size() && ppm[i] != '\n')
                ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < ppm.size() && !QChar::isSpace(uchar(ppm[i])))
            ++i;
        fields.append(ppm.mid(start, i - start));
    }
    ++i;
    if (fields.size() < 4 || fields[0] != "P6" || fields[3] != "255")
        return {};
    const int w = fields[1].toInt();
    const int h = fields[2].toInt();
    if (ppm.size() - i < qint64(w) * h * 3)
        return {};
    TDibGraphic pic(w, h, 24);
    const uchar* src = reinterpret_cast<const uchar*>(ppm.constData()) + i;
    for (int y = 0; y < h; ++y) {
        uchar* dst = pic.ScanLine(y);
        for (int x = 0; x < w; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return pic;
}

Bytes& Bytes::u8(int v)
{
    data.append(char(v));
    return *this;
}
Bytes& Bytes::u16(int v)
{
    data.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return *this;
}
Bytes& Bytes::u32(quint32 v)
{
    for (int i = 0; i < 4; ++i)
        data.append(char((v >> (8 * i)) & 0xFF));
    return *this;
}
Bytes& Bytes::raw(const QByteArray& bytes)
{
    data.append(bytes);
    return *this;
}
Bytes& Bytes::zeros(int n)
{
    data.append(QByteArray(n, '\0'));
    return *this;
}

void CheckReadsAs(TGraphicFile& graphic, const QByteArray& file, int width, const QVector<QRgb>& expected)
{
    QVERIFY2(LoadFromBytes(graphic, file), qPrintable(graphic.ErrorText()));
    QString why;
    QVERIFY2(SameColours(graphic, FromColours(width, int(expected.size() / width), expected), &why), qPrintable(why));
}

void CheckRefused(TGraphicFile& graphic, const QByteArray& bytes, const QString& fragment)
{
    const TDibGraphic before = MakePicture(3, 2, 24);
    graphic.AssignPicture(before);
    QVERIFY2(!LoadFromBytes(graphic, bytes), "a damaged file was accepted");
    QVERIFY2(graphic.ErrorText().contains(fragment, Qt::CaseInsensitive), qPrintable(graphic.ErrorText()));
    QString why;
    QVERIFY2(SamePixels(graphic.Picture(), before, &why), qPrintable(why));
}
} // namespace formatkit
