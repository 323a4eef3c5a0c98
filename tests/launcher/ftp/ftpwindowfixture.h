#pragma once
// What the window's tests share: a web-page project made on disk, and a
// window opened on it and connected to the loopback server.
#include "ftptestpeers.h"
#include "albumrecord.h"
#include "ftpwindow.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

struct MadeProject {
    QString file;        // the .tpr
    QString webFolder;   // where its files are
    QStringList first;   // index page and thumbnails
    QStringList second;  // picture copies and pages
};

// A site of `pictures` pictures: an index page, a thumbnail per picture, and
// a copy and a page per picture in "pictures"; every file has bytes of its
// own (all byte values, CR and LF among them).
inline MadeProject MakeProject(const QString& root, int pictures)
{
    MadeProject made;
    made.webFolder = root + "/site";
    made.file = root + "/prog/holiday.tpr";
    int seed = 1;
    const auto write = [&seed](const QString& path, int size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 31 + seed * 17) ^ (i >> 5));
        ++seed;
        WriteWholeFile(path, bytes);
        return path;
    };
    QByteArray text = "[HTML]\r\nHtmlname=" + write(made.webFolder + "/holiday.html", 900).toUtf8() + "\r\n[ThumbNails]\r\n";
    made.first << made.webFolder + "/holiday.html";
    for (int i = 0; i < pictures; ++i) {
        made.first << write(QString("%1/tn_pic%2.jpg").arg(made.webFolder).arg(i), 3000 + i);
        text += QString("Thumb%1=%2\r\n").arg(i).arg(made.first.last()).toUtf8();
    }
    text += "[Pictures]\r\n";
    for (int i = 0; i < pictures; ++i) {
        made.second << write(QString("%1/pictures/pic%2.jpg").arg(made.webFolder).arg(i), 70000 + i);
        text += QString("Picture%1=%2\r\n").arg(i).arg(made.second.last()).toUtf8();
    }
    text += "[PicHTML]\r\n";
    for (int i = 0; i < pictures; ++i) {
        const QString page = write(QString("%1/pictures/pic%2.html").arg(made.webFolder).arg(i), 500 + i);
        made.second << page;
        text += QString("PicHTML%1=%2\r\n").arg(i).arg(page).toUtf8();
    }
    WriteWholeFile(made.file, text);
    // The record the web-page build leaves beside the album it wrote.
    RecordAlbumFiles(made.webFolder, "holiday.html", made.first + made.second);
    return made;
}

inline std::unique_ptr<TFtpWindow> OpenWindow(const QString& projectFile = QString())
{
    auto window = std::make_unique<TFtpWindow>();
    window->SetProjectFile(projectFile);
    window->show();
    return window;
}

// Fills the boxes as a user would (the host first: choosing it fills the
// others) and connects.
inline void TypeLogin(TFtpWindow& window, const QString& host, const QString& user, const QString& password)
{
    window.EdHost->setCurrentText(host);
    window.EdUser->setText(user);
    window.EdPassword->setText(password);
}

inline bool Idle(TFtpWindow& window)
{
    return !window.Client().IsBusy();
}
