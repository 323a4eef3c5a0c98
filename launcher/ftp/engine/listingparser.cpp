#include "listingparser.h"

#include "text.h"

#include <optional>

namespace {

bool IsBlank(QChar c)
{
    return c == ' ' || c == '\t';
}

// Walks a line token by token; a token ends at a blank, and runs of blanks
// between tokens count as one separator.
class Tokens {
public:
    explicit Tokens(const QString& line)
        : m_line(line)
    {
        SkipBlanks();
    }
    // The next token; empty at the end of the line.
    QString Next()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_line.size() && !IsBlank(m_line[m_pos]))
            ++m_pos;
        const QString token = m_line.mid(start, m_pos - start);
        SkipBlanks();
        return token;
    }
    // Everything after the tokens read so far.
    QString Rest() const { return m_line.mid(m_pos); }

private:
    void SkipBlanks()
    {
        while (m_pos < m_line.size() && IsBlank(m_line[m_pos]))
            ++m_pos;
    }
    const QString& m_line;
    qsizetype m_pos = 0;
};

std::optional<qint64> ReadSize(const QString& text)
{
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    if (!ok || size < 0 || text.startsWith('+'))
        return std::nullopt;
    return size;
}

bool StartsWithDigit(const QString& text)
{
    return !text.isEmpty() && text[0].isDigit() && text[0].unicode() < 128;
}

// A name no command could carry is not offered to the user, nor one longer
// than any file system allows (255 bytes).
constexpr qsizetype LongestName = 255;
// No line of an entry comes near this: the name and the fields before it.
constexpr qsizetype LongestLine = 4096;
bool SendableName(const QString& name)
{
    return !name.isEmpty() && !name.contains('\r') && !name.contains('\n') && !name.contains(QChar(0))
        && name.size() <= LongestName && name.toUtf8().size() <= LongestName;
}

bool AllDigits(const QString& text, qsizetype least, qsizetype most)
{
    if (text.size() < least || text.size() > most)
        return false;
    for (const QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

// "Nov", "Mär", "déc." as some servers write months in their language.
bool MonthLike(const QString& text)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text[i].isLetter() && !(text[i] == '.' && i == text.size() - 1 && i > 0))
            return false;
    return true;
}

// "14:02" or "2001".
bool StampLike(const QString& text)
{
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return AllDigits(text, 4, 4);
    return AllDigits(text.left(colon), 1, 2) && AllDigits(text.mid(colon + 1), 2, 2);
}

// A Unix line is read by the fields that end it: size, month, day, time or
// year, then the name. Whatever stands between the link count and the size
// (owner and group, either holding blanks) is not needed.
std::optional<TRemoteEntry> ParseUnixLine(const QString& line, const QString& yearText, const QString& timeText)
{
    Tokens tokens(line);
    TRemoteEntry entry;
    entry.attributes = tokens.Next();
    // The month stands at least fifth: permissions, links, owner, size, month.
    QStringList read;
    for (;;) {
        const QString token = tokens.Next();
        if (token.isEmpty())
            return std::nullopt;
        read << token;
        const qsizetype n = read.size();
        if (n >= 6 && MonthLike(read[n - 3]) && AllDigits(read[n - 2], 1, 2) && StampLike(read[n - 1]))
            break;
    }
    const qsizetype n = read.size();
    const std::optional<qint64> size = ReadSize(read[n - 4]);
    if (!size || !AllDigits(read[n - 4], 1, 20))
        return std::nullopt;
    const QString month = read[n - 3];
    QString day = read[n - 2];
    const QString stamp = read[n - 1];
    QString name = tokens.Rest();
    while (name.endsWith('\r') || name.endsWith(' '))
        name.chop(1);
    if (name.isEmpty())
        return std::nullopt;
    if (entry.attributes.startsWith('l')) {
        const qsizetype arrow = name.indexOf(" -> ");
        if (arrow >= 0)
            name.truncate(arrow);
    }
    if (day.size() == 1)
        day.prepend('0');
    entry.name = name;
    entry.size = *size;
    entry.date = day + " " + month + " "
        + (stamp.contains(':') ? yearText + " " + stamp : stamp + " " + timeText);
    return entry;
}

// "01-15-24  02:30PM       <DIR>          web" or "...   10240 index.html":
// "<DIR>" marks a folder only where the size stands.
std::optional<TRemoteEntry> ParseDosLine(const QString& line, bool& folder)
{
    Tokens tokens(line);
    const QString day = tokens.Next();
    const QString time = tokens.Next();
    const QString sizeText = tokens.Next();
    const QString name = tokens.Rest().trimmed();
    folder = sizeText == "<DIR>";
    const std::optional<qint64> size = folder ? std::optional<qint64>(0) : ReadSize(sizeText);
    if (day.isEmpty() || time.isEmpty() || !size || name.isEmpty())
        return std::nullopt;
    TRemoteEntry entry;
    entry.name = name;
    entry.size = *size;
    const qsizetype timeAt = line.indexOf(time, line.indexOf(day) + day.size());
    entry.date = line.left(timeAt + time.size()).trimmed(); // date and time as listed
    return entry;
}

} // namespace

namespace {

// Reads one line into the listing; the entries past the limit are counted,
// not kept.
void ReadLine(const QString& line, const QString& yearText, const QString& timeText, int limit,
    TRemoteListing& listing)
{
    if (line.size() <= 30 || line.contains("[ANONYMOUS"))
        return; // "total 24", banners
    std::optional<TRemoteEntry> entry;
    bool folder = false;
    if (StartsWithDigit(line)) {
        entry = ParseDosLine(line, folder);
    } else {
        folder = line[0] == 'd';
        entry = ParseUnixLine(line, yearText, timeText);
    }
    if (!entry || !SendableName(entry->name)) {
        ++listing.unreadable;
        return;
    }
    if (qsizetype(listing.folders.size() + listing.files.size()) >= limit) {
        ++listing.notListed;
        return;
    }
    (folder ? listing.folders : listing.files).push_back(std::move(*entry));
}

} // namespace

TRemoteListing ParseListing(const QStringList& lines, const QString& yearText, const QString& timeText, int limit)
{
    TRemoteListing listing;
    for (const QString& line : lines)
        ReadLine(line, yearText, timeText, limit, listing);
    return listing;
}

TRemoteListing ParseListing(const QByteArray& listingBytes, const QString& yearText, const QString& timeText,
    int limit)
{
    TRemoteListing listing;
    qsizetype start = 0;
    while (start < listingBytes.size()) {
        qsizetype end = listingBytes.indexOf('\n', start);
        if (end < 0)
            end = listingBytes.size();
        qsizetype length = end - start;
        if (length > 0 && listingBytes[end - 1] == '\r')
            --length;
        if (length > LongestLine) {
            ++listing.unreadable; // no entry is that long; it is not even decoded
        } else if (length > 0) {
            ReadLine(DecodeText(QByteArray::fromRawData(listingBytes.constData() + start, length)), yearText,
                timeText, limit, listing);
        }
        start = end + 1;
    }
    return listing;
}
