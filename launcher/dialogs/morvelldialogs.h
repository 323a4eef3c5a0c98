#pragma once
// The launcher's about box and browser window.
#include "aboutbox.h"
#include "formbrowse.h"

#include <memory>

// "Morvellsoft browser" on the full web view, with the help topic
// "browser.htm" of "morvell.chm" beside the program.
BrowserCopy LauncherBrowserCopy();
// The same window for the pages of a web album the suite wrote into
// albumFolder: no scripts run, and nothing outside that folder (its
// "pictures" subfolder included) is loaded.
BrowserCopy LauncherAlbumBrowserCopy(const QString& albumFolder);
// The launcher's version strings ("Morvell!", "2.3.1", "2.3.1.1").
VersionResource LauncherVersionResource();
// A new about box for one about command, without owner, carrying the program
// icon as its window icon; each link click opens a fresh browser window.
std::unique_ptr<TAboutBox> CreateLauncherAboutBox(const BrowserCopy& browserCopy = LauncherBrowserCopy());
