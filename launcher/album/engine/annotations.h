#pragma once
// Annotations: a text file beside each picture, named by the picture's full
// file name with ".txt" appended, one annotation line per text line. Written
// as UTF-8 with CRLF line ends; read as UTF-8 or, failing that, Windows-1252
// (files written on Windows). The font every annotation is shown in lives in
// the annotation font key.
#include <QFont>
#include <QColor>
#include <QString>
#include <QStringList>

// "picture.jpg" -> "picture.jpg.txt".
QString AnnotationPathFor(const QString& picturePath);
bool HasAnnotation(const QString& picturePath);

// The largest annotation file read; an annotation is typed text, and the
// file may be anything that came with the picture.
inline constexpr qint64 MaxAnnotationBytes = 1024 * 1024;
// The lines of the picture's annotation; empty when it has none. False,
// with errorText, when the file exists but cannot be read, is larger than
// MaxAnnotationBytes, is no regular file or holds bytes no text holds (NUL).
bool ReadAnnotationLines(const QString& picturePath, QStringList& lines, QString* errorText = nullptr);
// Writes the lines to an annotation file (creating or replacing it) as a
// whole or not at all. An empty list gives an empty file.
bool WriteAnnotationFile(const QString& annotationPath, const QStringList& lines, QString* errorText = nullptr);

// The largest file "Open file" takes into the annotation.
inline constexpr qint64 MaxAnnotationImportBytes = 1024 * 1024;
// Reads a text file chosen by the user: refused when larger than 1 MB or when
// it holds bytes no text file holds (NUL).
bool ReadTextForAnnotation(const QString& path, QStringList& lines, QString* errorText = nullptr);

// "\software\quorbin\morvell\annotation font".
extern const QString AnnotationFontKey;
struct TAnnotationFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10;
    int Color = 0; // a Windows colour value (0x00BBGGRR)
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    QFont ToFont() const;
    QColor TextColor() const;
    static TAnnotationFont From(const QFont& font, const QColor& color);
};
// Opens the key (created when missing) and reads the seven values.
TAnnotationFont ReadAnnotationFont();
// Writes all seven values; false with errorText when the store refused.
bool WriteAnnotationFont(const TAnnotationFont& font, QString* errorText = nullptr);
