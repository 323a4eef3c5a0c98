#pragma once
// Help topics. The help of the suite is a folder of HTML pages named like the
// compiled help file ("morvell.chm" -> a folder "morvell" or "morvell.chm")
// or the help file itself, beside the program; a topic is a page inside it,
// opened with the desktop's web browser, or in the program's own browser
// window where the desktop has none. Nothing here builds a command line.
#include <QString>
#include <QUrl>

struct BrowserCopy;

// Where the topic page of a help file is. helpFile is a name (looked up
// beside the program) or a path (looked up there, then beside the program).
// Returns an empty URL and says why in errorText when the help file or the
// page is missing, or the page lies outside the help folder.
QUrl FindHelpTopic(const QString& helpFile, const QString& topic, QString* errorText = nullptr);
// Opens the topic; a missing help file or page is told in a plain message box.
// Where no desktop browser takes the page, the help browser window shows it
// (whether there is one is found at the first help page a program opens).
bool OpenHelpTopic(const QString& helpFile, const QString& topic);

// True when the desktop has a web browser that xdg-open would hand a page to:
// the default application for text/html (xdg-mime) whose desktop entry
// exists, a program that $BROWSER names, or one of the browsers xdg-open
// tries by name.
bool DesktopHasWebBrowser();

// The browser window that shows help where the desktop has no browser; its
// page view is always the light one (help pages are plain local HTML).
// Without a call: captioned "MorvellSoft browser", with no help command.
void SetHelpBrowser(const BrowserCopy& copy);
BrowserCopy HelpBrowser();

// True when the command line starts the help viewer ("hh.exe ...").
bool IsHelpCommand(const QString& commandLine);
// Opens the topic of a help viewer command line, "hh.exe " + help file path +
// "::/" + topic page (the path may hold blanks and Windows separators).
bool RunHelpCommand(const QString& commandLine);
