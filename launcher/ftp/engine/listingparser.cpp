#include "listingparser.h"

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

// A name no command could carry is not offered to the user.
bool SendableName(const QString& name)
{
    return !name.isEmpty() && !name.contains('\r') && !name.contains('\n') && !name.contains(QChar(0));
}

std::optional<TRemoteEntry> ParseUnixLine(const QString& line, const QString& yearText, const QString& timeText)
{
    Tokens tokens(line);
    TRemoteEntry entry;
    entry.attributes = tokens.Next();
    tokens.Next(); // links
    const QString owner = tokens.Next();
    const QString t3 = tokens.Next();
    const QString t4 = tokens.Next();
    if (entry.attributes.isEmpty() || owner.isEmpty() || t3.isEmpty() || t4.isEmpty())
        return std::nullopt;
    QString sizeText;
    QString month;
    if (StartsWithDigit(t4) || !StartsWithDigit(t3)) {
        sizeText = t4;
        month = tokens.Next();
    } else { // no group column
        month = t4;
        sizeText = t3;
    }
    QString day = tokens.Next();
    const QString stamp = tokens.Next();
    QString name = tokens.Rest();
    while (name.endsWith('\r') || name.endsWith(' '))
        name.chop(1);
    const std::optional<qint64> size = ReadSize(sizeText);
    if (!size || month.isEmpty() || day.isEmpty() || stamp.isEmpty() || name.isEmpty())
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

// "01-15-24  02:30PM       <DIR>          web" or "...   10240 index.html".
std::optional<TRemoteEntry> ParseDosFileLine(const QString& line)
{
    Tokens tokens(line);
    const QString day = tokens.Next();
    const QString time = tokens.Next();
    const QString sizeText = tokens.Next();
    const QString name = tokens.Rest().trimmed();
    const std::optional<qint64> size = ReadSize(sizeText);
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

TRemoteListing ParseListing(const QStringList& lines, const QString& yearText, const QString& timeText)
{
    TRemoteListing listing;
    for (const QString& line : lines) {
        if (line.size() <= 30 || line.contains("[ANONYMOUS"))
            continue; // "total 24", banners
        std::optional<TRemoteEntry> entry;
        bool folder = false;
        const qsizetype dir = line.indexOf("<DIR>");
        if (line[0] == 'd') {
            folder = true;
            entry = ParseUnixLine(line, yearText, timeText);
        } else if (dir > 0) {
            folder = true;
            TRemoteEntry dosFolder;
            dosFolder.name = line.mid(dir + 5).trimmed();
            dosFolder.date = line.left(dir).trimmed();
            if (!dosFolder.name.isEmpty())
                entry = dosFolder;
        } else if (StartsWithDigit(line)) {
            entry = ParseDosFileLine(line);
        } else {
            entry = ParseUnixLine(line, yearText, timeText);
        }
        if (!entry || !SendableName(entry->name)) {
            ++listing.unreadable;
            continue;
        }
        (folder ? listing.folders : listing.files).push_back(*entry);
    }
    return listing;
}
