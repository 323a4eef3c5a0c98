#pragma once
// What the text viewer shows: a file from the program folder, rich text or
// plain text (UTF-8 or Windows-1252), read whole up to a size limit.
#include <QByteArray>
#include <QString>

inline constexpr qint64 MaxViewerFileBytes = 8 * 1024 * 1024;

struct ViewerFile {
    bool Loaded = false;
    bool Rich = false; // the bytes are rich text
    QByteArray Bytes; // as read
    QString Plain; // decoded, when not rich text
    QString ErrorText; // why nothing was loaded, naming the file
};

// Reads folder + name (name found without regard to case).
ViewerFile ReadViewerFile(const QString& folder, const QString& name, qint64 maxBytes = MaxViewerFileBytes);
