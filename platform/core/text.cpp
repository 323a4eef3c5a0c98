/*
 * Splits and rebuilds file names in the Windows manner, where "/", "\" and ":" all end a folder
 * part. It decodes text by trying UTF-8 before Windows-1252, and breaks or joins text as CRLF
 * lines. ExtractFileName and ExtractFilePath cut at the same separator, the one found by
 * lastSeparator.
 */
#include "text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\' || c == u':';
}

qsizetype lastSeparator(const QString& s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (isSeparator(s[i]))
            return i;
    return -1;
}
} // namespace

// Scans from the end and stops at the first separator, so "dir.v2/readme" has no extension while
// "a/b.tar.gz" gives ".gz".
QString ExtractFileExt(const QString& fileName)
{
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName[i];
        if (c == u'.')
            return fileName.mid(i);
        if (isSeparator(c))
            break;
    }
    return {};
}

QString ExtractFileName(const QString& fileName)
{
    return fileName.mid(lastSeparator(fileName) + 1);
}

QString ExtractFilePath(const QString& fileName)
{
    const qsizetype sep = lastSeparator(fileName);
    if (sep < 0)
        return {};
    QString path = ToLocalSeparators(fileName.left(sep + 1));
    // A drive prefix alone, as in "C:file", leaves "C:" here; the added slash makes it "C:/".
    if (path.endsWith(u':'))
        path += u'/';
    return path;
}

QString ChangeFileExt(const QString& fileName, const QString& ext)
{
    const QString old = ExtractFileExt(fileName);
    return fileName.left(fileName.size() - old.size()) + ext;
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString f = folder;
    // Chopping stops at one character so a root "/" survives. "dir//" with "/a" gives "dir/a", and
    // "/" with "x" gives "/x" through the branch below.
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\')))
        f.chop(1);
    QString n = name;
    while (n.startsWith(u'/') || n.startsWith(u'\\'))
        n.remove(0, 1);
    if (f == QLatin1String("/"))
        return f + n;
    return f + u'/' + n;
}

QString ToLocalSeparators(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

QString DecodeText(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // The decoder is stateless and decodes the whole buffer in one call, so hasError reports any
    // invalid byte anywhere in the file.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    // When this Qt build lacks a Windows-1252 codec, the bytes are read as Latin-1 instead.
    if (cp1252.isValid())
        return cp1252.decode(data);
    return QString::fromLatin1(data);
}

QByteArray EncodeWindows1252(const QString& text)
{
    QStringEncoder enc("windows-1252");
    if (!enc.isValid())
        return text.toLatin1();
    return enc.encode(text);
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // A CR followed by LF counts as one line end, so "a\r\nb\n" gives "a" and "b" with no
            // empty last line, while "a\n\nb" keeps its empty middle line.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QByteArray JoinLinesCrlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

int ParseIntOr(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : fallback;
}

double ParseDoubleOr(const QString& text, double fallback)
{
    QString t = text.trimmed();
    // "1,5" and "1.5" both give 1.5, but "1.000,5" becomes "1.000.5" and falls back.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble is locale-independent
    return ok ? v : fallback;
}
