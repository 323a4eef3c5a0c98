#pragma once
// Handing the selection to the show designer and the screen saver: the show
// file the album writes (one section per picture with its path, the
// designer's default transition and speed, and the annotation's lines as the
// description), and the saver's two settings.
#include <QString>
#include <QStringList>

// The designer's "Default transition" (0) and "Default transition speed"
// (20), read from its settings key without creating it.
struct TShowDefaults {
    int Transition = 0;
    int Speed = 20;
};
TShowDefaults ReadShowDefaults();

// The section names already in a show file's lines.
QStringList ShowSectionNames(const QStringList& lines);
// A section name no taken name equals without regard to case: the name
// itself, else "name (2).ext", "name (3).ext", ...
QString UniqueSectionName(const QString& name, const QStringList& taken);

// The lines for the pictures, appended after existingLines' sections: each
// section is named by the picture's file name (made unique against the
// sections already there and those before it). A picture whose path holds a
// line break cannot be written and is listed in skipped.
QStringList ShowLinesFor(const QStringList& pictures, const TShowDefaults& defaults,
    const QStringList& existingLines, QStringList* skipped = nullptr);

// The lines of an existing show file (for appending).
bool ReadShowLines(const QString& path, QStringList& lines, QString* errorText = nullptr);
// Writes the lines with CRLF after each, as a whole or not at all.
bool WriteShowLines(const QString& path, const QStringList& lines, QString* errorText = nullptr);

// The command line that starts the designer with the show file as its one
// argument: the file is quoted so that the run-time's splitting gives it back
// whole, blanks, quotes and backslashes included.
QString DesignerCommandLine(const QString& program, const QString& showFile);

// The saver file the desktop is pointed at: WindowsFolder() + "qbssaver.scr".
QString SaverProgramFile();
// "scrnsave.exe" under "Control panel\desktop" and "Image directory" under
// "\software\quorbin\qbssaver"; false with errorText when a write failed.
bool WriteSaverSettings(const QString& pictureFolder, QString* errorText = nullptr);
