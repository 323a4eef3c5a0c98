#pragma once
// Small files for the show commands' tests: texts, scripts and what a file
// holds.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Writes a file, creating its folders.
inline void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(text);
}

// What a file holds, or "<missing>".
inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void MakeExecutable(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

// A shell script run by path.
inline void WriteScript(const QString& path, const QString& text)
{
    WriteText(path, text.toUtf8());
    MakeExecutable(path);
}
