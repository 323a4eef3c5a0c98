#pragma once
// The helper functions the imaging library exports beside the picture
// object: starting programs, showing the last platform error, copying files,
// the document-filing help, and the database-name check.
#include <QString>

// Starts a command line ("kestrum.exe", "kestrum \"/path/a show.ssh\"").
// A program that cannot be started is told in a box captioned
// "Execute " + commandLine + " failed "; the caller learns nothing else.
// wait: returns when the program has ended (timers and repaints go on).
void QBSSpawn(const QString& commandLine, bool wait);

// Shows the text of the last failed platform call, with this caption, an
// exclamation icon and an OK button.
void WindowsError(const QString& caption);

// Copies srcDir/srcName to dstDir/dstName. The target is replaced only by a
// complete copy; with failIfExists an existing target is left alone. Returns
// whether the copy was made (the last platform error says why not).
bool FileCopy(
    const QString& srcDir, const QString& srcName, const QString& dstDir, const QString& dstName, bool failIfExists);

// Opens a help topic of the document-filing product: its classic help unless
// "WinHelp" of the current user's key "Software\Quorbin\Dossimo" is 0.
void DocHelp(const QString& topic);

// Checks a proposed database name against the reserved words of the folder
// in "common files" of the current user's key "Software\Quorbin" (none when
// the value is missing) and the forbidden characters; see CheckDBNameIn.
unsigned char CheckDBName(const QString& name);

// Opens a topic of the document-filing help: the classic help "dossimo.hlp"
// (pages named by jump id, topic + ".htm") or the HTML help "dossimo.chm".
void OpenDocHelp(const QString& topic, bool classicHelp);

// The code of the first character of name that a database name must not
// hold, 255 when name is a reserved word listed in the file
// "reserved_words.txt" of commonFiles (not looked at when empty), 0 when the
// name is good. Throws std::runtime_error when commonFiles has no readable
// word list.
unsigned char CheckDBNameIn(const QString& name, const QString& commonFiles);
