#include "viewerfile.h"

#include "outsidefile.h"
#include "paths.h"
#include "text.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// Lines as the editor makes paragraphs of them: CR LF, CR and LF each end one.
qsizetype LineCount(const QString& text)
{
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            ++lines;
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (text[i] == u'\n') {
            ++lines;
        }
    }
    return lines;
}
} // namespace

ViewerFile ReadViewerFile(const QString& folder, const QString& name, qint64 maxBytes)
{
    ViewerFile result;
    const QString wanted = JoinPath(folder, name);
    const QString path = ResolvePath(folder, name);
    if (path.isEmpty()) {
        result.ErrorText = QStringLiteral("The file \"%1\" was not found.").arg(wanted);
        return result;
    }
    const TOutsideFile file = ReadOutsideFile(path, maxBytes);
    if (!file.Ok && file.Size > maxBytes) {
        result.ErrorText = QStringLiteral("The file \"%1\" is too large to show (%2 bytes; at most %3 bytes).")
                               .arg(path)
                               .arg(file.Size)
                               .arg(maxBytes);
        return result;
    }
    if (!file.Ok) {
        result.ErrorText = QStringLiteral("The file \"%1\" could not be read. %2").arg(path, file.Problem);
        return result;
    }
    result.Path = path;
    result.Rich = file.Bytes.trimmed().startsWith("{\\rtf");
    if (!result.Rich) {
        QString plain = BreakLongLines(DecodeText(file.Bytes));
        if (LineCount(plain) > MaxViewerParagraphs) {
            result.ErrorText = TooManyParagraphsText(path);
            return result;
        }
        result.Plain = std::move(plain);
    }
    result.Bytes = file.Bytes;
    result.Loaded = true;
    return result;
}

QString TooManyParagraphsText(const QString& path)
{
    return QStringLiteral("The file \"%1\" is too long to show (more than %2 paragraphs).").arg(path).arg(MaxViewerParagraphs);
}

QString TooManyFormatRunsText(const QString& path)
{
    return QStringLiteral("The file \"%1\" is too long to show (more than %2 changes of format).")
        .arg(path)
        .arg(MaxViewerFormatRuns);
}

QString BreakLongLines(const QString& text, int maxLine)
{
    QString out;
    out.reserve(text.size() + text.size() / std::max(maxLine, 1));
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            out += c;
            lineStart = out.size();
            continue;
        }
        if (out.size() - lineStart >= maxLine && !c.isLowSurrogate()) {
            if (c == u' ') {
                out += c;
                out += u'\n';
                lineStart = out.size();
                continue;
            }
            // At the last space of the line's tail when there is one, so
            // words stay whole.
            qsizetype at = out.size();
            for (qsizetype j = out.size() - 1; j > lineStart && j >= out.size() - 256; --j) {
                if (out[j] == u' ') {
                    at = j + 1;
                    break;
                }
            }
            out.insert(at, u'\n');
            lineStart = at + 1;
        }
        out += c;
    }
    return out;
}
