#pragma once
// A tool run to its end, as the install and package tests run cmake, cpack,
// readelf and dpkg-deb: its exit code and its output (standard output and
// error together).
#include <QProcess>
#include <QString>
#include <QStringList>

struct Run {
    int exitCode = -1;
    QString output;
};

inline Run RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return { -1, QStringLiteral("%1 did not finish: %2").arg(program, process.errorString()) };
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAll()) };
}
