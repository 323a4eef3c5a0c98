#pragma once
// Registering the launcher as the opener of ".jpg", ".tif" and ".bmp"
// pictures, once per user: the Windows-shaped values in the settings store
// (what the other programs of the suite read), and the desktop's own
// equivalent, a desktop entry made the default for the picture types with
// xdg-mime.
#include <QString>
#include <QStringList>

// The program's path as a command word: quoted when it holds a blank.
QString QuotedProgram(const QString& program);

// Writes the settings-store values for each extension ("jpg", "tif",
// "bmp"): the "morvell" class with its open command and icon, the
// extension's class, and the "Extensions" entries of the current user and
// the machine. False with the reason when the store refuses a write.
bool WriteFileTypeKeys(const QString& program, const QStringList& extensions, QString* errorText);

// The MIME type of a picture extension ("jpg" gives "image/jpeg").
QString PictureMimeType(const QString& extension);

// The Exec value that starts program with one file, quoted and escaped as
// desktop entries require. Empty for a path that cannot be written there
// (a line break).
QString DesktopExec(const QString& program);

// The desktop entry "morvell.desktop" in the user's applications folder
// ($XDG_DATA_HOME/applications), naming the picture types of extensions.
inline const QString DesktopEntryName = QStringLiteral("morvell.desktop");
QString DesktopEntryPath();
bool WriteDesktopEntry(const QString& program, const QStringList& extensions, QString* errorText);

// The desktop entry installed with the suite, <prefix>/share/applications/
// morvell.desktop beside the programs' folder <prefix>/lib/morvell/; empty
// when the program runs from a build folder.
QString InstalledDesktopEntry(const QString& programFolder);
// The entry the registration makes the default: the installed one when the
// suite is installed (an entry this registration wrote earlier into the
// user's folder would hide it, so that one goes), else the user's own,
// written for program.
bool ProvideDesktopEntry(const QString& program, const QStringList& extensions, QString* errorText);

// Makes the desktop entry the user's default for the types (xdg-mime
// default). False with the reason when xdg-mime is missing or fails.
bool MakeDefaultOpener(const QStringList& extensions, QString* errorText);
