#pragma once
// Starting other programs from a Windows-style command line: the line is
// split into program and arguments as the C run-time splits it, the program
// is found by path, and it is started with an argument list, never through
// a shell. Help is opened by topic (help.h), never by a command line.
#include "messagebus.h"

#include <QString>
#include <QStringList>

// The words of a command line. The first (the program) ends at the first
// blank outside double quotes; the others follow the run-time's rules:
// quotes group blanks, "" inside quotes and \" stand for a quote, and
// backslashes are literal unless they come before a quote.
QStringList SplitCommandLine(const QString& commandLine);

// The file a program name stands for, or empty (errorCode then holds an
// errno value). A name with a folder is looked for in that folder; a bare
// name in the program folder first, then along PATH. Letter case is ignored
// in the program folder, and "name.exe" also finds "name" when no file of the
// exact name exists.
QString FindProgram(const QString& name, int* errorCode = nullptr);

// Starts a command line. wait: returns when the program has ended, running
// timers and repaints meanwhile (user input waits). A program started without
// waiting leaves no zombie behind. Returns false when it could not be started;
// the last platform error then says why.
bool StartProgram(const QString& commandLine, bool wait);

// Starts a command line without waiting, like StartProgram(commandLine,
// false), and gives the started process's id.
bool StartProgramDetached(const QString& commandLine, qint64* processId);
// True while the process runs (a process that has ended but was not yet
// reaped counts as ended).
bool ProgramRunning(qint64 processId);

// How the wait for a started program's window ended.
enum class ProgramWindowWait { Shown, ProgramEnded, TimedOut };
// Waits for a top-level window with exactly this caption, as a program does
// after starting another: ends when the window exists, when the process ends
// (processId 0: not watched), or after timeoutMs. Processes no events. With
// a process id only that process's window counts, so a copy of the program
// that was running already is never taken for the one just started.
ProgramWindowWait WaitForProgramWindow(
    const QString& caption, qint64 processId, int timeoutMs, WindowHandle* window = nullptr);
