#pragma once
// The player's copy of the browser window and its about box. The player runs
// from show folders on other machines, so its browser is the light page view:
// it shows local pages, and web addresses go to the user's own web browser.
#include "aboutbox.h"
#include "formbrowse.h"

#include <memory>

// "MorvellSoft browser" on the light page view; its help does nothing.
BrowserCopy PlayerBrowserCopy();
// True when the address is a local page the player's browser window shows
// itself; anything else is for the user's own web browser.
bool IsLocalPage(const QString& address);

// The player's version strings ("Morvell!", "2.1", "1.1.0.3").
VersionResource PlayerVersionResource();
// The about box the player makes at start and keeps. A web link goes to the
// user's own browser; a local page opens in one browser window that the box
// makes on first use and keeps (owned by the box), showing it again on later
// clicks. Nothing is said when either cannot be done.
std::unique_ptr<TAboutBox> CreatePlayerAboutBox(
    QWidget* parent = nullptr, const BrowserCopy& browserCopy = PlayerBrowserCopy());
