#pragma once
// Help topics. The help of the suite is a folder of HTML pages named like the
// compiled help file ("morvell.chm" -> a folder "morvell" or "morvell.chm")
// or the help file itself, beside the program; a topic is a page inside it,
// opened with the desktop's opener. Nothing here builds a command line.
#include <QString>
#include <QUrl>

// Where the topic page of a help file is. helpFile is a name (looked up
// beside the program) or a path (looked up there, then beside the program).
// Returns an empty URL and says why in errorText when the help file or the
// page is missing, or the page lies outside the help folder.
QUrl FindHelpTopic(const QString& helpFile, const QString& topic, QString* errorText = nullptr);
// Opens the topic; a missing help file or page is told in a plain message box.
bool OpenHelpTopic(const QString& helpFile, const QString& topic);

// True when the command line starts the help viewer ("hh.exe ...").
bool IsHelpCommand(const QString& commandLine);
// Opens the topic of a help viewer command line, "hh.exe " + help file path +
// "::/" + topic page (the path may hold blanks and Windows separators).
bool RunHelpCommand(const QString& commandLine);
