#pragma once
// A small reader of rich text (RTF) into a QTextDocument, for the texts that
// ship beside the programs: paragraphs and line breaks, bold, italic,
// underline, font size and colour, alignment, escaped characters ("\'hh" in
// the code page of the font or document, "\uN" with its fallback skipped).
// Pictures, objects, headers and other destinations are skipped. The input
// is untrusted: groups nest to any depth without recursion (content deeper
// than MaxRtfGroupDepth is dropped) and "\binN" is checked against the bytes
// that are left.
#include <QByteArray>
#include <QString>

class QTextDocument;

inline constexpr int MaxRtfGroupDepth = 256;
// An editor lays out a paragraph whole and keeps every paragraph of its
// document: a paragraph longer than this many characters is broken (after
// a space near the end where there is one), and reading stops after the
// bound of paragraphs.
inline constexpr int MaxRtfParagraphLength = 4096;
inline constexpr int MaxRtfParagraphs = 100000;
// Each run of text in one format is a fragment the document keeps and
// lays out apart (about a microsecond each to insert, more to lay out):
// reading also stops after the bound of runs.
inline constexpr int MaxRtfFormatRuns = 1000000;

struct RtfBounds {
    int Paragraphs = MaxRtfParagraphs;
    int FormatRuns = MaxRtfFormatRuns;
};

// Which bound a text was cut at.
enum class RtfCut { None, Paragraphs, FormatRuns };

// True when the bytes start (after blanks) with "{\rtf".
bool LooksLikeRtf(const QByteArray& bytes);

// Replaces the document's content with the rich text. Returns false when
// the bytes are not rich text (the document is then left empty); a damaged
// file keeps what could be read, and warningText (when given) says what was
// wrong with it. A text past one of the bounds is read up to there: cut
// (when given) says which, and warningText says so.
bool ReadRtfDocument(const QByteArray& rtf, QTextDocument& document, QString* warningText = nullptr,
    RtfBounds bounds = {}, RtfCut* cut = nullptr);
