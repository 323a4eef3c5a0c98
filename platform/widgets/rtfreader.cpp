#include "rtfreader.h"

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
    RtfReader(const QByteArray& bytes, QTextDocument& document, int maxParagraphs)
        : m_bytes(bytes)
        , m_cursor(&document)
        , m_maxParagraphs(std::max(maxParagraphs, 1))
    {
    }

    void Run();
    QString Warning() const { return m_warning; }
    bool Cut() const { return m_cut; }

private:
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    GroupState& state() { return m_stack.back(); }
    void openGroup();
    void closeGroup();
    void controlWord(const QByteArray& word, bool hasParameter, qint64 parameter);
    void controlSymbol(char symbol);
    void character(QChar c);
    void byteInCodePage(char byte);
    void flushBytes();
    void flushText();
    void paragraph();
    void alignBlock();
    void skipFallback();
    void warn(const QString& text)
    {
        if (m_warning.isEmpty())
            m_warning = text;
    }
    QTextCharFormat currentFormat() const;
    int currentCodePage() const;

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    const int m_maxParagraphs;
    int m_paragraphs = 1; // the document starts with one
    int m_blockLength = 0; // characters in the current paragraph
    bool m_cut = false;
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
    // m_textFormat is the format of the current group state: made again
    // only after a control word or the end of a group, not per character.
    bool m_formatCurrent = false;
    QByteArray m_pendingBytes; // \'hh bytes waiting to be decoded together
    int m_pendingCodePage = DefaultCodePage;
    int m_skipAfterUnicode = 0;
    QString m_warning;
};

QTextCharFormat RtfReader::currentFormat() const
{
    const GroupState& s = m_stack.back();
    QTextCharFormat format;
    format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(s.italic);
    format.setFontUnderline(s.underline);
    format.setFontPointSize(std::clamp(s.halfPoints, 2, 3276) / 2.0);
    if (s.colour > 0 && s.colour < m_colours.size() && m_colours[s.colour].isValid())
        format.setForeground(m_colours[s.colour]);
    return format;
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
    m_cursor.insertText(m_text, m_textFormat);
    m_text.clear();
}

void RtfReader::character(QChar c)
{
    if (m_cut || state().destination != Destination::Text)
        return;
    if (!m_blockHasText) {
        alignBlock();
        m_blockHasText = true;
    }
    if (!m_formatCurrent) {
        const QTextCharFormat format = currentFormat();
        if (!m_text.isEmpty() && format != m_textFormat)
            flushText();
        m_textFormat = format;
        m_formatCurrent = true;
    }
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
    if (m_paragraphs >= m_maxParagraphs) {
        // The rest is not read: the text is cut here.
        warn(QStringLiteral("The text has more than %1 paragraphs; it is cut there.").arg(m_maxParagraphs));
        m_cut = true;
        m_pos = m_bytes.size();
        return;
    }
    m_cursor.insertBlock(QTextBlockFormat(), currentFormat());
    ++m_paragraphs;
    m_blockLength = 0;
    m_blockHasText = false;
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

void RtfReader::controlWord(const QByteArray& word, bool hasParameter, qint64 parameter)
{
    GroupState& s = state();
    m_formatCurrent = false;
    const int value = int(std::clamp<qint64>(parameter, -100000, 100000));
    const bool on = !hasParameter || parameter != 0;

    // Destinations.
    static const char* const skipped[] = { "info", "stylesheet", "pict", "object", "header", "footer", "headerl",
        "headerr", "headerf", "footerl", "footerr", "footerf", "footnote", "field", "fldinst", "xe", "tc", "themedata",
        "colorschememapping", "latentstyles", "datastore", "listtable", "listoverridetable", "rsidtbl", "generator",
        "filetbl", "revtbl", "pgdsctbl", "mmathPr", "nonshppict", "bkmkstart", "bkmkend" };
    for (const char* name : skipped) {
        if (word == name) {
            s.destination = Destination::Skip;
            return;
        }
    }
    if (word == "fonttbl") {
        s.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        s.destination = Destination::ColourTable;
        m_colours.clear(); // its first entry, usually empty, is the automatic colour
        m_colourStarted = false;
        return;
    }
    if (s.destination == Destination::FontTable) {
        if (word == "f")
            m_tableFont = value;
        else if (word == "fcharset" && m_tableFont >= 0)
            m_fontCodePages.insert(m_tableFont, CodePageOfCharset(value));
        else if (word == "cpg" && m_tableFont >= 0)
            m_fontCodePages.insert(m_tableFont, value);
        return;
    }
    if (s.destination == Destination::ColourTable) {
        m_colourStarted = true;
        if (word == "red")
            m_red = std::clamp(value, 0, 255);
        else if (word == "green")
            m_green = std::clamp(value, 0, 255);
        else if (word == "blue")
            m_blue = std::clamp(value, 0, 255);
        return;
    }

    if (word == "u") {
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
    if (word == "par" || word == "sect" || word == "page")
        paragraph();
    else if (word == "line")
        character(QChar::LineSeparator);
    else if (word == "tab")
        character(u'\t');
    else if (word == "ansicpg")
        m_documentCodePage = value;
    else if (word == "uc")
        s.unicodeSkip = std::clamp(value, 0, 10);
    else if (word == "b")
        s.bold = on;
    else if (word == "i")
        s.italic = on;
    else if (word == "ul")
        s.underline = on;
    else if (word == "ulnone")
        s.underline = false;
    else if (word == "fs")
        s.halfPoints = hasParameter ? value : DefaultHalfPoints;
    else if (word == "cf")
        s.colour = value;
    else if (word == "f")
        s.font = value;
    else if (word == "plain") {
        s.bold = s.italic = s.underline = false;
        s.halfPoints = DefaultHalfPoints;
        s.colour = 0;
    } else if (word == "pard")
        s.alignment = Qt::AlignLeft;
    else if (word == "ql")
        s.alignment = Qt::AlignLeft;
    else if (word == "qr")
        s.alignment = Qt::AlignRight;
    else if (word == "qc")
        s.alignment = Qt::AlignHCenter;
    else if (word == "qj")
        s.alignment = Qt::AlignJustify;
    else if (word == "emdash")
        character(QChar(0x2014));
    else if (word == "endash")
        character(QChar(0x2013));
    else if (word == "bullet")
        character(QChar(0x2022));
    else if (word == "lquote")
        character(QChar(0x2018));
    else if (word == "rquote")
        character(QChar(0x2019));
    else if (word == "ldblquote")
        character(QChar(0x201C));
    else if (word == "rdblquote")
        character(QChar(0x201D));
    else if (word == "bin") {
        // Binary data of the given length, never text.
        const qint64 left = m_bytes.size() - m_pos;
        if (!hasParameter || parameter < 0 || parameter > left) {
            warn(QStringLiteral("The file ends inside binary data."));
            m_pos = m_bytes.size();
            return;
        }
        m_pos += parameter;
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
            const QByteArray word = m_bytes.mid(start, m_pos - start);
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
                if (word != "bin")
                    flushBytes();
                controlWord(word, hasParameter, parameter);
            } else if (word == "bin" && hasParameter && parameter >= 0) {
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
    if (!m_cut) {
        flushBytes();
        flushText();
    }
    m_cursor.endEditBlock();
    if (!m_cut && (m_stack.size() > 1 || m_droppedDepth > 0))
        warn(QStringLiteral("The file ends inside an open group."));
}
} // namespace

bool LooksLikeRtf(const QByteArray& bytes)
{
    return bytes.trimmed().startsWith("{\\rtf");
}

bool ReadRtfDocument(const QByteArray& rtf, QTextDocument& document, QString* warningText, int maxParagraphs, bool* cut)
{
    document.clear();
    if (cut)
        *cut = false;
    if (!LooksLikeRtf(rtf)) {
        if (warningText)
            *warningText = QStringLiteral("The file is not rich text.");
        return false;
    }
    RtfReader reader(rtf, document, maxParagraphs);
    reader.Run();
    if (warningText)
        *warningText = reader.Warning();
    if (cut)
        *cut = reader.Cut();
    return true;
}
