#pragma once
// What the text viewer shows: a file from the program folder, rich text or
// plain text (UTF-8 or Windows-1252), read whole up to a size limit.
#include <QByteArray>
#include <QString>

inline constexpr qint64 MaxViewerFileBytes = 8 * 1024 * 1024;
// The editor keeps and lays out every paragraph: a text of more is refused,
// so that any text shown comes up within a second or two and the window
// closes at once (bench/bench_textviewer.cpp).
inline constexpr int MaxViewerParagraphs = 100000;
// Each run of rich text in one format is a piece the editor keeps and lays
// out apart: a text that changes format more often is refused too.
inline constexpr int MaxViewerFormatRuns = 1000000;

struct ViewerFile {
    bool Loaded = false;
    bool Rich = false; // the bytes are rich text
    QString Path; // the file read
    QByteArray Bytes; // as read
    QString Plain; // decoded, when not rich text
    QString ErrorText; // why nothing was loaded, naming the file
};

// The refusal of a text of more than MaxViewerParagraphs paragraphs.
QString TooManyParagraphsText(const QString& path);
// The refusal of a rich text of more than MaxViewerFormatRuns runs.
QString TooManyFormatRunsText(const QString& path);

// Text with every line longer than maxLine characters broken into lines of
// about that many (after a space near the end where there is one): the
// editor lays out a paragraph whole, and one of 8 MB would hold it for long.
QString BreakLongLines(const QString& text, int maxLine = 4096);

// Reads folder + name (name found without regard to case). Plain text of
// more than MaxViewerParagraphs lines (long lines broken) is refused here;
// rich text is counted as it is read.
ViewerFile ReadViewerFile(const QString& folder, const QString& name, qint64 maxBytes = MaxViewerFileBytes);
