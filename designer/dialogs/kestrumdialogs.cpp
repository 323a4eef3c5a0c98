/*
 * Ties the designer's version strings to its about box, and opens the box's links through the
 * browser copy the caller passes, which defaults to DesignerBrowserCopy.
 */
#include "kestrumdialogs.h"

#include "morvell_version.h"
#include "webenginebrowser.h"

BrowserCopy DesignerBrowserCopy()
{
    return { "MorvellSoft browser", 740, THelpTopic(), &TWebEngineBrowser::Make, [] { return !WebEngineStarted(); } };
}

VersionResource DesignerVersionResource()
{
    return MakeVersionResource(KESTRUM_PRODUCT_NAME, KESTRUM_PRODUCT_VERSION, KESTRUM_FILE_VERSION);
}

std::unique_ptr<TAboutBox> CreateDesignerAboutBox(QWidget* parent, const BrowserCopy& browserCopy)
{
    auto box = std::make_unique<TAboutBox>(DesignerVersionResource(), parent);
    OpenLinksInNewBrowsers(*box, browserCopy);
    return box;
}
