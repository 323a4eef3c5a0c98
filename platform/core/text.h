#pragma once
// Text helpers in the shape the program code expects: file-name parts in the
// Windows manner, tolerant decoding of text files and CRLF output.
#include <QByteArray>
#include <QString>
#include <QStringList>

using AnsiString = QString;

// The extension of a file name, dot included: the text from the last dot to
// the end, provided no path separator ("/", "\" or ":") follows that dot.
QString ExtractFileExt(const QString& fileName);
// The name after the last path separator.
QString ExtractFileName(const QString& fileName);
// The folder part, ending in "/" (empty when there is none).
QString ExtractFilePath(const QString& fileName);
// The file name with its extension replaced (ext includes the dot).
QString ChangeFileExt(const QString& fileName, const QString& ext);
// Folder + "/" + name, with exactly one separator between them.
QString JoinPath(const QString& folder, const QString& name);
// Turns Windows separators into "/" (show files written on Windows).
QString ToLocalSeparators(const QString& path);

// Decodes text a user may have brought from Windows: UTF-8 when the bytes are
// valid UTF-8 (a BOM is dropped), Windows-1252 otherwise.
QString DecodeText(const QByteArray& bytes);
// Encodes 1252 text the way Windows would, for byte-exact companion files.
QByteArray EncodeWindows1252(const QString& text);
// Splits text on CRLF, LF or lone CR. A final line end makes no empty line.
QStringList SplitLines(const QString& text);
// Joins lines with CRLF after each line, encoded as UTF-8.
QByteArray JoinLinesCrlf(const QStringList& lines);

// Parses a whole decimal integer (leading/trailing blanks allowed); returns
// fallback when the text is not one.
int ParseIntOr(const QString& text, int fallback);
// Parses a decimal number with "." or "," as the decimal mark, whatever the
// user's locale says; returns fallback when the text is not one.
double ParseDoubleOr(const QString& text, double fallback);
