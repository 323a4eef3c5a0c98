#include "programstart.h"

#include "lasterror.h"
#include "paths.h"
#include "text.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The program word: quotes only delimit, backslashes are literal.
qsizetype readProgramWord(const QString& line, qsizetype i, QString& word)
{
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"')
            quoted = !quoted;
        else if (isBlank(c) && !quoted)
            break;
        else
            word += c;
    }
    return i;
}

qsizetype readArgument(const QString& line, qsizetype i, QString& word)
{
    bool quoted = false;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c == u'\\') {
            qsizetype count = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++count;
                ++i;
            }
            if (i < line.size() && line[i] == u'"') {
                word += QString(count / 2, u'\\');
                if (count % 2) {
                    word += u'"';
                    ++i;
                }
            } else {
                word += QString(count, u'\\');
            }
        } else if (c == u'"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                word += u'"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else if (isBlank(c) && !quoted) {
            break;
        } else {
            word += c;
            ++i;
        }
    }
    return i;
}

bool isRunnable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QStringList candidateNames(const QString& name)
{
    QStringList names { name };
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) && name.size() > 4)
        names.append(name.left(name.size() - 4));
    return names;
}
} // namespace

QStringList SplitCommandLine(const QString& commandLine)
{
    QStringList words;
    qsizetype i = 0;
    while (i < commandLine.size() && isBlank(commandLine[i]))
        ++i;
    if (i >= commandLine.size())
        return words;
    QString program;
    i = readProgramWord(commandLine, i, program);
    words.append(program);
    for (;;) {
        while (i < commandLine.size() && isBlank(commandLine[i]))
            ++i;
        if (i >= commandLine.size())
            break;
        QString word;
        i = readArgument(commandLine, i, word);
        words.append(word);
    }
    return words;
}

QString FindProgram(const QString& name, int* errorCode)
{
    int error = ENOENT;
    auto found = [&error](const QString& path) {
        if (path.isEmpty())
            return false;
        if (isRunnable(path))
            return true;
        if (QFileInfo(path).isFile())
            error = EACCES;
        return false;
    };

    const QString local = ToLocalSeparators(name.trimmed());
    const QString folder = ExtractFilePath(local);
    const QStringList names = candidateNames(ExtractFileName(local));
    if (!ExtractFileName(local).isEmpty()) {
        if (!folder.isEmpty()) {
            const QString absoluteFolder = QDir::current().absoluteFilePath(folder);
            for (const QString& n : names) {
                const QString path = ResolveInFolder(absoluteFolder, n);
                if (found(path))
                    return path;
            }
        } else {
            for (const QString& n : names) {
                const QString path = ResolveInFolder(ProgramFolder(), n);
                if (found(path))
                    return path;
            }
            for (const QString& n : names) {
                const QString path = QStandardPaths::findExecutable(n);
                if (found(path))
                    return path;
            }
        }
    }
    if (errorCode)
        *errorCode = error;
    return {};
}

namespace {
// Finds the program of a command line and prepares a process for it
// (standard input the null device). False sets the last platform error.
bool PrepareCommand(const QString& commandLine, QProcess& process)
{
    const QStringList words = SplitCommandLine(commandLine);
    if (words.isEmpty()) {
        SetLastPlatformError(ENOENT);
        return false;
    }
    int error = 0;
    const QString program = FindProgram(words.first(), &error);
    if (program.isEmpty()) {
        SetLastPlatformError(error);
        return false;
    }
    process.setProgram(program);
    process.setArguments(words.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    return true;
}
} // namespace

bool StartProgram(const QString& commandLine, bool wait)
{
    if (!wait)
        return StartProgramDetached(commandLine, nullptr);
    QProcess process;
    if (!PrepareCommand(commandLine, process))
        return false;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
        SetLastPlatformError(process.errorString());
        return false;
    }
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool StartProgramDetached(const QString& commandLine, qint64* processId)
{
    if (processId)
        *processId = 0;
    QProcess process;
    if (!PrepareCommand(commandLine, process))
        return false;
    // Started in a session of its own and re-parented to init, so no zombie
    // is left whether or not this program outlives it.
    if (!process.startDetached(processId)) {
        SetLastPlatformError(process.errorString());
        return false;
    }
    return true;
}

bool ProgramRunning(qint64 processId)
{
    if (processId <= 0)
        return false;
    if (::kill(pid_t(processId), 0) != 0 && errno != EPERM)
        return false;
    // Where nothing reaps orphans (a container without an init), an ended
    // program stays a zombie: its state letter in /proc says so.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || (line[close + 2] != 'Z' && line[close + 2] != 'X');
}

ProgramWindowWait WaitForProgramWindow(const QString& caption, qint64 processId, int timeoutMs, WindowHandle* window)
{
    bool ended = false;
    // The started program's own window: another program (an older copy of
    // the same one) may show the caption already.
    const auto find = [&caption, processId] {
        return processId > 0 ? FindWindowOfProcess(caption, processId) : FindWindow(caption);
    };
    const auto running = [&ended, processId] {
        if (processId > 0 && !ProgramRunning(processId))
            ended = true;
        return !ended;
    };
    WindowHandle found = processId > 0 ? WaitForWindowOfProcess(caption, processId, timeoutMs, running)
                                       : WaitForWindow(caption, timeoutMs, running);
    // The program may have opened its window just before it ended.
    if (!found.IsValid() && ended)
        found = find();
    if (window)
        *window = found;
    if (found.IsValid())
        return ProgramWindowWait::Shown;
    return ended ? ProgramWindowWait::ProgramEnded : ProgramWindowWait::TimedOut;
}
