#pragma once
// The designer's about box and browser window.
#include "aboutbox.h"
#include "formbrowse.h"

#include <memory>

// "MorvellSoft browser" on the full web view; its help does nothing.
BrowserCopy DesignerBrowserCopy();
// The designer's version strings ("Morvell !", "2.0", "2.0.0.10").
VersionResource DesignerVersionResource();
// The about box the designer makes at start and keeps; each link click opens
// a fresh browser window made from browserCopy.
std::unique_ptr<TAboutBox> CreateDesignerAboutBox(
    QWidget* parent = nullptr, const BrowserCopy& browserCopy = DesignerBrowserCopy());
