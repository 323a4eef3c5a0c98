#include "sourcepictures.h"

#include "morvellbits.h"

#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

bool IsListedPictureName(const QString& name)
{
    if (name.size() <= 2)
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return QLatin1String(PictureTypeTable).contains(QStringView(name).mid(dot).toString().toLower());
}

TSourcePictureList ScanPictureFolder(const QString& folder, const QLocale& locale)
{
    TSourcePictureList pictures;
    if (folder.isEmpty())
        return pictures;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString name = info.fileName();
        // Only regular files are pictures: a folder "x.y.jpg", a FIFO or a
        // dangling link named like one is not.
        if (!IsListedPictureName(name) || !info.isFile())
            continue;
        const QDateTime modified = info.lastModified();
        pictures.push_back({ name, info.size(), modified.toMSecsSinceEpoch(), FormatDateText(modified, locale) });
    }
    std::sort(pictures.begin(), pictures.end(), [](const TSourcePicture& a, const TSourcePicture& b) {
        const int folded = a.Name.compare(b.Name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.Name < b.Name;
    });
    return pictures;
}

namespace {
// The long time format without its time-zone letters ("t"), which the
// Windows long time does not show.
QString TimeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result.append(c);
    }
    return result.trimmed();
}
} // namespace

QString FormatDateText(const QDateTime& time, const QLocale& locale)
{
    const QString date = locale.toString(time.date(), QLocale::ShortFormat);
    const QTime clock = time.time();
    if (clock.hour() == 0 && clock.minute() == 0 && clock.second() == 0)
        return date;
    return date + QLatin1Char(' ') + locale.toString(time.time(), TimeFormatWithoutZone(locale));
}

namespace {
template <typename Less> void SortStable(TSourcePictureList& pictures, bool ascending, Less less)
{
    if (ascending)
        std::stable_sort(pictures.begin(), pictures.end(), less);
    else
        std::stable_sort(pictures.begin(), pictures.end(),
            [&less](const TSourcePicture& a, const TSourcePicture& b) { return less(b, a); });
}

template <typename Less> void SortByKey(TSourcePictureList& pictures, Less less)
{
    // The first two entries whose keys differ decide: descending there sorts
    // ascending, anything else descending. Skipping equal keys at the top
    // keeps a second click reversing a list that starts with a tie.
    auto next = pictures.begin() + 1;
    while (next != pictures.end() && !less(*next, *(next - 1)) && !less(*(next - 1), *next))
        ++next;
    const bool descendingPair = next != pictures.end() && less(*next, *(next - 1));
    SortStable(pictures, descendingPair, less);
}
} // namespace

bool SortSourcePictures(TSourcePictureList& pictures, TPictureSortKey key)
{
    if (pictures.size() < 2)
        return false;
    switch (key) {
    case TPictureSortKey::Name:
        SortByKey(pictures, [](const TSourcePicture& a, const TSourcePicture& b) { return a.Name < b.Name; });
        break;
    case TPictureSortKey::Time:
        SortByKey(pictures, [](const TSourcePicture& a, const TSourcePicture& b) { return a.Time < b.Time; });
        break;
    case TPictureSortKey::Size:
        SortByKey(pictures, [](const TSourcePicture& a, const TSourcePicture& b) { return a.Size < b.Size; });
        break;
    }
    return true;
}
