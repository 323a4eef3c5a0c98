/*
 * Keeps a picture's annotation as a text file beside it, named by adding ".txt" to the picture
 * path. Annotations and imported texts go through one reader that checks size and content, and
 * annotations are written by atomic replacement with CRLF line ends. The annotation font lives in
 * its own settings key as a name, a size, a colour and style flags. TAnnotationFont converts to
 * and from QFont and QColor, storing the colour with red in the low byte, and each value read
 * falls back to the struct's default.
 */
#include "annotations.h"

#include "atomicfile.h"
#include "outsidefile.h"
#include "regstore.h"
#include "text.h"

#include <QFile>
#include <QFileInfo>

const QString AnnotationFontKey = QStringLiteral("\\software\\quorbin\\morvell\\annotation font");

QString AnnotationPathFor(const QString& picturePath)
{
    return picturePath + QStringLiteral(".txt");
}

bool HasAnnotation(const QString& picturePath)
{
    // True only for an existing regular file, so a directory of that name does not count.
    return QFileInfo(AnnotationPathFor(picturePath)).isFile();
}

namespace {
// Annotations and the texts taken into them come with pictures from anywhere:
// read only when they are small text files.
bool ReadLines(const QString& path, QStringList& lines, qint64 limit, QString* errorText)
{
    // Sets errorText when one is given and returns false, so each check below is a single return.
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    const TOutsideFile file = ReadOutsideFile(path, limit);
    // A failed read above the limit is reported as too large rather than as an open error; the
    // limit is shown in whole KB, e.g. 65536 bytes as 64 KB.
    if (!file.Ok && file.Size > limit)
        return fail(QStringLiteral("\"%1\" is larger than %2 KB and is not taken as an annotation.")
                        .arg(path)
                        .arg(limit / 1024));
    if (!file.Ok)
        return fail(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.Problem));
    // A zero byte marks binary content, which is rejected before any decoding.
    if (file.Bytes.contains('\0'))
        return fail(QStringLiteral("\"%1\" is not a text file.").arg(path));
    lines = SplitLines(DecodeText(file.Bytes));
    return true;
}
} // namespace

bool ReadAnnotationLines(const QString& picturePath, QStringList& lines, QString* errorText)
{
    // Cleared first, so a failed read leaves the caller's list empty.
    lines.clear();
    const QString path = AnnotationPathFor(picturePath);
    // A picture without an annotation is no error: the list stays empty and the call succeeds.
    if (!QFileInfo::exists(path))
        return true;
    return ReadLines(path, lines, MaxAnnotationBytes, errorText);
}

bool WriteAnnotationFile(const QString& annotationPath, const QStringList& lines, QString* errorText)
{
    return WriteFileAtomically(annotationPath, JoinLinesCrlf(lines), errorText);
}

bool ReadTextForAnnotation(const QString& path, QStringList& lines, QString* errorText)
{
    QStringList read;
    // Reading into a local list leaves the caller's lines unchanged on failure; the limit here is
    // MaxAnnotationImportBytes.
    if (!ReadLines(path, read, MaxAnnotationImportBytes, errorText))
        return false;
    lines = read;
    return true;
}

QFont TAnnotationFont::ToFont() const
{
    QFont font(Name);
    // A stored size of zero or less falls back to 10 points.
    font.setPointSize(Size > 0 ? Size : 10);
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    return font;
}

QColor TAnnotationFont::TextColor() const
{
    const auto value = static_cast<quint32>(Color);
    // Same byte order as the stored value: red in the low byte, then green, then blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TAnnotationFont TAnnotationFont::From(const QFont& font, const QColor& color)
{
    TAnnotationFont f;
    f.Name = font.family();
    // pointSize is -1 for a font sized in pixels, and the default size is kept then.
    f.Size = font.pointSize() > 0 ? font.pointSize() : f.Size;
    f.Color = color.red() | (color.green() << 8) | (color.blue() << 16);
    f.Bold = font.bold();
    f.Italic = font.italic();
    f.Underline = font.underline();
    f.StrikeOut = font.strikeOut();
    return f;
}

TAnnotationFont ReadAnnotationFont()
{
    TAnnotationFont f;
    // Passes true, as the writers do, where the album's readers pass false.
    const TRegIniFile key(AnnotationFontKey, true);
    f.Name = key.ReadString(QString(), QStringLiteral("Name"), f.Name);
    f.Size = key.ReadInteger(QString(), QStringLiteral("Size"), f.Size);
    f.Color = key.ReadInteger(QString(), QStringLiteral("Color"), f.Color);
    f.Bold = key.ReadBool(QString(), QStringLiteral("Bold"), f.Bold);
    f.Italic = key.ReadBool(QString(), QStringLiteral("Italic"), f.Italic);
    f.Underline = key.ReadBool(QString(), QStringLiteral("Underline"), f.Underline);
    f.StrikeOut = key.ReadBool(QString(), QStringLiteral("StrikeOut"), f.StrikeOut);
    return f;
}

bool WriteAnnotationFont(const TAnnotationFont& font, QString* errorText)
{
    TRegIniFile key(AnnotationFontKey, true);
    // Stops at the first refused write; values written before it stay, and the store's error text
    // is passed out.
    const bool ok = key.WriteString(QString(), QStringLiteral("Name"), font.Name)
        && key.WriteInteger(QString(), QStringLiteral("Size"), font.Size)
        && key.WriteInteger(QString(), QStringLiteral("Color"), font.Color)
        && key.WriteBool(QString(), QStringLiteral("Bold"), font.Bold)
        && key.WriteBool(QString(), QStringLiteral("Italic"), font.Italic)
        && key.WriteBool(QString(), QStringLiteral("Underline"), font.Underline)
        && key.WriteBool(QString(), QStringLiteral("StrikeOut"), font.StrikeOut);
    if (!ok && errorText)
        *errorText = key.ErrorText();
    return ok;
}
