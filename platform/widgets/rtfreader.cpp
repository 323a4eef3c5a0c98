#include "rtfreader.h"

#include "rtfwords.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cctype>
#include <vector>

namespace {
constexpr int DefaultCodePage = 1252;
constexpr int DefaultHalfPoints = 24;
constexpr quint64 NoFormatKey = ~quint64(0);

enum class Destination { Text, Skip, FontTable, ColourTable };

struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = DefaultHalfPoints;
    int colour = 0; // index into the colour table, 0: automatic
    int font = -1;
    int unicodeSkip = 1; // \ucN: fallback characters after \uN
    Qt::Alignment alignment = Qt::AlignLeft;
};

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return DefaultCodePage;
    }
}

class RtfReader {
public:
    RtfReader(const QByteArray& bytes, QTextDocument& document, RtfBounds bounds)
        : m_bytes(bytes)
        , m_cursor(&document)
        , m_maxParagraphs(std::max(bounds.Paragraphs, 1))
        , m_maxRuns(std::max(bounds.FormatRuns, 1))
    {
    }

    void Run();
    QString Warning() const { return m_warning; }
    RtfCut Cut() const { return m_cut; }

private:
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    GroupState& state() { return m_stack.back(); }
    void openGroup();
    void closeGroup();
    void controlWord(RtfWord word, bool hasParameter, qint64 parameter);
    void controlSymbol(char symbol);
    void character(QChar c);
    void byteInCodePage(char byte);
    void flushBytes();
    void flushText();
    void paragraph();
    // Stops reading here: the rest of the text is not read.
    void cutAt(RtfCut bound, const QString& warning);
    void alignBlock();
    void skipFallback();
    void warn(const QString& text)
    {
        if (m_warning.isEmpty())
            m_warning = text;
    }
    quint64 currentFormatKey() const;
    const QTextCharFormat& formatOf(quint64 key);
    int currentCodePage() const;

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    const int m_maxParagraphs;
    const int m_maxRuns;
    int m_runs = 0; // runs of text inserted
    int m_paragraphs = 1; // the document starts with one
    int m_blockLength = 0; // characters in the current paragraph
    RtfCut m_cut = RtfCut::None;
    std::vector<GroupState> m_stack { GroupState {} };
    qint64 m_droppedDepth = 0; // groups opened beyond the depth limit
    bool m_blockHasText = false;
    int m_documentCodePage = DefaultCodePage;
    QHash<int, int> m_fontCodePages;
    int m_tableFont = -1;
    QList<QColor> m_colours { QColor() };
    bool m_colourStarted = false;
    int m_red = 0, m_green = 0, m_blue = 0;
    QString m_text; // characters waiting, all in m_textFormat
    QTextCharFormat m_textFormat;
    quint64 m_textFormatKey = NoFormatKey;
    // m_textFormat is the format of the current group state: looked at
    // again only after a control word or the end of a group, not per
    // character.
    bool m_formatCurrent = false;
    // One format object per distinct format, made once: a text that
    // changes format at every word reuses a handful of them.
    QHash<quint64, QTextCharFormat> m_formats;
    QByteArray m_pendingBytes; // \'hh bytes waiting to be decoded together
    int m_pendingCodePage = DefaultCodePage;
    int m_skipAfterUnicode = 0;
    QString m_warning;
};

// The character format of the current group state, packed: size, bold,
// italic, underline and the colour itself (the colour table may change).
quint64 RtfReader::currentFormatKey() const
{
    const GroupState& s = m_stack.back();
    quint64 key = quint64(std::clamp(s.halfPoints, 2, 3276));
    key |= quint64(s.bold) << 12 | quint64(s.italic) << 13 | quint64(s.underline) << 14;
    if (s.colour > 0 && s.colour < m_colours.size() && m_colours[s.colour].isValid())
        key |= (quint64(m_colours[s.colour].rgb() & 0xFFFFFF) | 0x1000000) << 15;
    return key;
}

const QTextCharFormat& RtfReader::formatOf(quint64 key)
{
    auto found = m_formats.find(key);
    if (found != m_formats.end())
        return *found;
    QTextCharFormat format;
    format.setFontWeight(key & (1 << 12) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(key & (1 << 13));
    format.setFontUnderline(key & (1 << 14));
    format.setFontPointSize((key & 0xFFF) / 2.0);
    if (const quint64 colour = key >> 15)
        format.setForeground(QColor(QRgb(colour & 0xFFFFFF)));
    return *m_formats.insert(key, format);
}

int RtfReader::currentCodePage() const
{
    const int font = m_stack.back().font;
    return m_fontCodePages.value(font, m_documentCodePage);
}

void RtfReader::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(m_pendingCodePage)).constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    QString decoded = decoder.isValid() ? decoder.decode(m_pendingBytes) : QString::fromLatin1(m_pendingBytes);
    m_pendingBytes.clear();
    for (QChar c : decoded)
        character(c);
}

void RtfReader::flushText()
{
    if (m_text.isEmpty())
        return;
    if (m_runs >= m_maxRuns) {
        cutAt(RtfCut::FormatRuns, QStringLiteral("The text changes format more than %1 times; it is cut there.").arg(m_maxRuns));
        return;
    }
    ++m_runs;
    m_cursor.insertText(m_text, m_textFormat);
    m_text.resize(0); // keeps its buffer for the next run
}

void RtfReader::character(QChar c)
{
    if (m_cut != RtfCut::None || state().destination != Destination::Text)
        return;
    if (!m_blockHasText) {
        alignBlock();
        m_blockHasText = true;
    }
    if (!m_formatCurrent) {
        const quint64 key = currentFormatKey();
        if (key != m_textFormatKey) {
            flushText();
            m_textFormat = formatOf(key);
            m_textFormatKey = key;
        }
        m_formatCurrent = true;
    }
    if (m_cut != RtfCut::None)
        return; // at the bound of runs
    m_text += c;
    // A paragraph too long is broken after a space near the bound, or at
    // the bound's end when there is none.
    ++m_blockLength;
    if ((m_blockLength >= MaxRtfParagraphLength && c == u' ') || m_blockLength >= MaxRtfParagraphLength + 256)
        paragraph();
}

void RtfReader::alignBlock()
{
    QTextBlockFormat block = m_cursor.blockFormat();
    if (block.alignment() == state().alignment)
        return;
    flushText();
    block.setAlignment(state().alignment);
    m_cursor.setBlockFormat(block);
}

void RtfReader::byteInCodePage(char byte)
{
    const int codePage = currentCodePage();
    if (!m_pendingBytes.isEmpty() && codePage != m_pendingCodePage)
        flushBytes();
    m_pendingCodePage = codePage;
    m_pendingBytes += byte;
}

void RtfReader::paragraph()
{
    flushBytes();
    if (state().destination != Destination::Text)
        return;
    // A paragraph takes the properties in force where it ends.
    alignBlock();
    flushText();
    if (m_cut != RtfCut::None)
        return;
    if (m_paragraphs >= m_maxParagraphs) {
        cutAt(RtfCut::Paragraphs, QStringLiteral("The text has more than %1 paragraphs; it is cut there.").arg(m_maxParagraphs));
        return;
    }
    m_cursor.insertBlock(QTextBlockFormat(), formatOf(currentFormatKey()));
    ++m_paragraphs;
    m_blockLength = 0;
    m_blockHasText = false;
}

void RtfReader::cutAt(RtfCut bound, const QString& warning)
{
    warn(warning);
    m_cut = bound;
    m_text.clear();
    m_pos = m_bytes.size();
}

void RtfReader::openGroup()
{
    flushBytes();
    if (m_droppedDepth > 0 || m_stack.size() >= size_t(MaxRtfGroupDepth)) {
        if (m_droppedDepth == 0)
            warn(QStringLiteral("Groups nest deeper than %1; their content is left out.").arg(MaxRtfGroupDepth));
        ++m_droppedDepth;
        return;
    }
    m_stack.push_back(m_stack.back());
}

void RtfReader::closeGroup()
{
    flushBytes();
    if (m_droppedDepth > 0) {
        --m_droppedDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return; // a closing brace too many
    if (m_stack.back().destination == Destination::FontTable)
        m_tableFont = -1;
    m_stack.pop_back();
    m_formatCurrent = false;
}

void RtfReader::skipFallback()
{
    if (m_skipAfterUnicode > 0)
        --m_skipAfterUnicode;
}

void RtfReader::controlWord(RtfWord word, bool hasParameter, qint64 parameter)
{
    GroupState& s = state();
    m_formatCurrent = false;
    const int value = int(std::clamp<qint64>(parameter, -100000, 100000));
    const bool on = !hasParameter || parameter != 0;

    // Destinations.
    switch (word) {
    case RtfWord::SkippedDestination:
        s.destination = Destination::Skip;
        return;
    case RtfWord::FontTable:
        s.destination = Destination::FontTable;
        return;
    case RtfWord::ColourTable:
        s.destination = Destination::ColourTable;
        m_colours.clear(); // its first entry, usually empty, is the automatic colour
        m_colourStarted = false;
        return;
    default:
        break;
    }
    if (s.destination == Destination::FontTable) {
        if (word == RtfWord::Font)
            m_tableFont = value;
        else if (word == RtfWord::FontCharset && m_tableFont >= 0)
            m_fontCodePages.insert(m_tableFont, CodePageOfCharset(value));
        else if (word == RtfWord::CodePage && m_tableFont >= 0)
            m_fontCodePages.insert(m_tableFont, value);
        return;
    }
    if (s.destination == Destination::ColourTable) {
        m_colourStarted = true;
        if (word == RtfWord::Red)
            m_red = std::clamp(value, 0, 255);
        else if (word == RtfWord::Green)
            m_green = std::clamp(value, 0, 255);
        else if (word == RtfWord::Blue)
            m_blue = std::clamp(value, 0, 255);
        return;
    }

    if (word == RtfWord::Unicode) {
        if (s.destination == Destination::Text) {
            flushBytes();
            const bool inRange = parameter >= -32768 && parameter <= 65535;
            character(inRange ? QChar(char16_t(parameter < 0 ? parameter + 65536 : parameter)) : QChar::ReplacementCharacter);
        }
        m_skipAfterUnicode = s.unicodeSkip;
        return;
    }
    // Every other control word stands for one fallback character.
    skipFallback();
    switch (word) {
    case RtfWord::Paragraph: paragraph(); break;
    case RtfWord::Line: character(QChar::LineSeparator); break;
    case RtfWord::Tab: character(u'\t'); break;
    case RtfWord::AnsiCodePage: m_documentCodePage = value; break;
    case RtfWord::UnicodeSkip: s.unicodeSkip = std::clamp(value, 0, 10); break;
    case RtfWord::Bold: s.bold = on; break;
    case RtfWord::Italic: s.italic = on; break;
    case RtfWord::Underline: s.underline = on; break;
    case RtfWord::UnderlineNone: s.underline = false; break;
    case RtfWord::FontSize: s.halfPoints = hasParameter ? value : DefaultHalfPoints; break;
    case RtfWord::ColourIndex: s.colour = value; break;
    case RtfWord::Font: s.font = value; break;
    case RtfWord::Plain:
        s.bold = s.italic = s.underline = false;
        s.halfPoints = DefaultHalfPoints;
        s.colour = 0;
        break;
    case RtfWord::ParagraphDefaults:
    case RtfWord::AlignLeft: s.alignment = Qt::AlignLeft; break;
    case RtfWord::AlignRight: s.alignment = Qt::AlignRight; break;
    case RtfWord::AlignCentre: s.alignment = Qt::AlignHCenter; break;
    case RtfWord::Justify: s.alignment = Qt::AlignJustify; break;
    case RtfWord::EmDash: character(QChar(0x2014)); break;
    case RtfWord::EnDash: character(QChar(0x2013)); break;
    case RtfWord::Bullet: character(QChar(0x2022)); break;
    case RtfWord::LeftQuote: character(QChar(0x2018)); break;
    case RtfWord::RightQuote: character(QChar(0x2019)); break;
    case RtfWord::LeftDoubleQuote: character(QChar(0x201C)); break;
    case RtfWord::RightDoubleQuote: character(QChar(0x201D)); break;
    case RtfWord::Binary: {
        // Binary data of the given length, never text.
        const qint64 left = m_bytes.size() - m_pos;
        if (!hasParameter || parameter < 0 || parameter > left) {
            warn(QStringLiteral("The file ends inside binary data."));
            m_pos = m_bytes.size();
            return;
        }
        m_pos += parameter;
        break;
    }
    default:
        break;
    }
}

void RtfReader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        if (m_skipAfterUnicode > 0) {
            --m_skipAfterUnicode;
            return;
        }
        flushBytes();
        character(QLatin1Char(symbol));
        return;
    case '~':
        skipFallback();
        character(QChar(0x00A0));
        return;
    case '_':
        skipFallback();
        character(QChar(0x2011));
        return;
    case '*':
        // An optional destination: skipped unless known, and none we read
        // starts this way.
        state().destination = Destination::Skip;
        return;
    case '\n':
    case '\r':
        skipFallback();
        paragraph();
        return;
    case '\'': {
        if (m_pos + 2 > m_bytes.size()) {
            m_pos = m_bytes.size();
            return;
        }
        bool ok = false;
        const int byte = m_bytes.mid(m_pos, 2).toInt(&ok, 16);
        m_pos += 2;
        if (m_skipAfterUnicode > 0) {
            --m_skipAfterUnicode;
            return;
        }
        if (ok && state().destination == Destination::Text)
            byteInCodePage(char(byte));
        return;
    }
    default:
        skipFallback(); // \- optional hyphen, \| and others: nothing to show
        return;
    }
}

void RtfReader::Run()
{
    // One edit of the document: each insertion on its own would go over the
    // paragraph's earlier runs again.
    m_cursor.beginEditBlock();
    while (!atEnd()) {
        const char c = m_bytes[m_pos++];
        if (m_droppedDepth > 0 && c != '{' && c != '}' && c != '\\')
            continue;
        if (c == '{') {
            openGroup();
        } else if (c == '}') {
            closeGroup();
        } else if (c == '\\') {
            if (atEnd())
                break;
            const char next = m_bytes[m_pos];
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                ++m_pos;
                if (m_droppedDepth == 0)
                    controlSymbol(next);
                else if (next == '\'')
                    m_pos = std::min(m_pos + 2, m_bytes.size());
                continue;
            }
            const qsizetype start = m_pos;
            while (!atEnd() && std::isalpha(static_cast<unsigned char>(m_bytes[m_pos])) && m_pos - start < 32)
                ++m_pos;
            const RtfWord word = RtfWordOf(std::string_view(m_bytes.constData() + start, size_t(m_pos - start)));
            bool negative = false;
            if (!atEnd() && m_bytes[m_pos] == '-') {
                negative = true;
                ++m_pos;
            }
            bool hasParameter = false;
            qint64 parameter = 0;
            int digits = 0;
            while (!atEnd() && std::isdigit(static_cast<unsigned char>(m_bytes[m_pos]))) {
                if (digits++ < 12)
                    parameter = parameter * 10 + (m_bytes[m_pos] - '0');
                hasParameter = true;
                ++m_pos;
            }
            if (negative)
                parameter = -parameter;
            if (!atEnd() && m_bytes[m_pos] == ' ')
                ++m_pos; // the blank that ends a control word belongs to it
            if (m_droppedDepth == 0) {
                if (word != RtfWord::Binary)
                    flushBytes();
                controlWord(word, hasParameter, parameter);
            } else if (word == RtfWord::Binary && hasParameter && parameter >= 0) {
                m_pos = parameter > m_bytes.size() - m_pos ? m_bytes.size() : m_pos + parameter;
            }
        } else if (c == '\r' || c == '\n') {
            continue;
        } else if (state().destination == Destination::ColourTable) {
            if (c == ';') {
                m_colours.append(m_colourStarted ? QColor(m_red, m_green, m_blue) : QColor());
                m_colourStarted = false;
                m_red = m_green = m_blue = 0;
            }
        } else if (m_skipAfterUnicode > 0) {
            --m_skipAfterUnicode;
        } else if (state().destination == Destination::Text) {
            if (static_cast<unsigned char>(c) >= 0x80)
                byteInCodePage(c);
            else {
                flushBytes();
                character(QLatin1Char(c));
            }
        }
    }
    if (m_cut == RtfCut::None) {
        flushBytes();
        flushText();
    }
    m_cursor.endEditBlock();
    if (m_cut == RtfCut::None && (m_stack.size() > 1 || m_droppedDepth > 0))
        warn(QStringLiteral("The file ends inside an open group."));
}
} // namespace

bool LooksLikeRtf(const QByteArray& bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

bool ReadRtfDocument(const QByteArray& rtf, QTextDocument& document, QString* warningText, RtfBounds bounds, RtfCut* cut)
{
    document.clear();
    if (cut)
        *cut = RtfCut::None;
    if (!LooksLikeRtf(rtf)) {
        if (warningText)
            *warningText = QStringLiteral("The file is not rich text.");
        return false;
    }
    RtfReader reader(rtf, document, bounds);
    reader.Run();
    if (warningText)
        *warningText = reader.Warning();
    if (cut)
        *cut = reader.Cut();
    return true;
}
