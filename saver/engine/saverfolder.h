#pragma once
// The pictures the saver shows: the ".jpg" and then the ".bmp" files of one
// folder, extensions matched without regard to case.
#include <QList>
#include <QString>

struct SaverPicture {
    QString FileName; // the real name on disk, used to open it
    QString ShownName; // the lower-cased name shown above the picture
};

// All ".jpg" files, then all ".bmp" files, each group in name order. A
// missing or unreadable folder gives an empty list.
QList<SaverPicture> ScanSaverFolder(const QString& folder);
