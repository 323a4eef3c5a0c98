#pragma once
// Reads the detailed listing (LIST) of an FTP folder in the two layouts that
// servers send: the MS-DOS one of Windows servers (date, time, "<DIR>" or a
// size, name) and the Unix one of ls -l (permissions, links, owner, group,
// size, month, day, time or year, name; a Unix line is read by the size and
// date fields before its name, so an owner or group holding blanks does no
// harm). A line it cannot read is skipped and counted, and so is a name
// longer than 255 bytes, which no file system holds; nothing here throws.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct TRemoteEntry {
    QString name;       // as listed; a link's own name, without " -> target"
    QString attributes; // the Unix permission text; empty for MS-DOS lines
    QString date;       // the MS-DOS date and time as listed, or "dd Mon yyyy hh:mm" for Unix lines
    qint64 size = 0;    // bytes; 0 for MS-DOS folders
};

struct TRemoteListing {
    std::vector<TRemoteEntry> folders;
    std::vector<TRemoteEntry> files;
    int unreadable = 0; // lines that looked like entries but could not be read
    qint64 notListed = 0; // entries past the limit, counted but not kept
};

// The most entries a listing keeps, folders and files together; a folder
// holding more shows the first ones and says how many more there are.
inline constexpr int ListedEntryLimit = 5000;

// yearText stands in for the year of a Unix date that gives a time of day,
// timeText for the time of one that gives a year.
TRemoteListing ParseListing(const QStringList& lines, const QString& yearText, const QString& timeText,
    int limit = ListedEntryLimit);
// The same over the listing as the server sent it: each line is decoded on
// its own (UTF-8, else Windows-1252), and a line longer than any entry is
// counted as unreadable without being decoded.
TRemoteListing ParseListing(const QByteArray& listingBytes, const QString& yearText, const QString& timeText,
    int limit = ListedEntryLimit);
