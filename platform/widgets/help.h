#pragma once
// Help topics. The help of the suite is a folder of HTML pages named like the
// compiled help file ("morvell.chm" -> a folder "morvell" or "morvell.chm")
// or the help file itself, beside the program; a topic is a page inside it,
// opened with the desktop's web browser, or in the program's own browser
// window where the desktop has none. Nothing here builds a command line.
#include <QString>
#include <QUrl>

struct BrowserCopy;

// One help page the programs ask for: the help file ("morvell.chm", or a
// path to one) and the page in it ("warp.htm", "tut/album.htm#print"; empty:
// the help's index page).
struct THelpTopic {
    QString file;
    QString page;

    bool IsEmpty() const { return file.isEmpty(); }
};

// The topic of a stored help reference, the form the tips file keeps:
// help file, "::", then the page, which may start with "/" ("morvell.chm::/warp.htm").
// Without "::" the reference names the help file alone.
THelpTopic HelpTopicFromReference(const QString& reference);

// Where the topic page of a help file is. helpFile is a name (looked up
// beside the program) or a path (looked up there, then beside the program).
// Returns an empty URL and says why in errorText when the help file or the
// page is missing, or the page lies outside the help folder.
QUrl FindHelpTopic(const QString& helpFile, const QString& topic, QString* errorText = nullptr);
// Opens the topic's page (found as FindHelpTopic finds it; separators before
// the page are dropped, the page lies inside the help); a missing help file
// or page is told in a plain message box. Where no desktop browser takes the
// page, the help browser window shows it (whether there is one is found at
// the first help page a program opens).
bool ShowHelp(const THelpTopic& topic);

// True when the desktop has a web browser that xdg-open would hand a page to:
// the default application for text/html (xdg-mime) whose desktop entry
// exists, a program that $BROWSER names, or one of the browsers xdg-open
// tries by name.
bool DesktopHasWebBrowser();

// The browser window that shows help where the desktop has no browser; its
// page view is always the light one (help pages are plain local HTML).
// Without a call: captioned "MorvellSoft browser", with no help topic.
void SetHelpBrowser(const BrowserCopy& copy);
BrowserCopy HelpBrowser();
