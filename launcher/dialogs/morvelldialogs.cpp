/*
 * Assembles the launcher's browser and about-box settings from shared builders. The album browser
 * is the plain one with only its control maker replaced, so its title, help topic and other fields
 * stay the same.
 */
#include "morvelldialogs.h"

#include "morvell_version.h"
#include "webenginebrowser.h"

#include <QApplication>

BrowserCopy LauncherBrowserCopy()
{
    return { "Morvellsoft browser", 745, { QStringLiteral("morvell.chm"), QStringLiteral("browser.htm") },
        &TWebEngineBrowser::Make, [] { return !WebEngineStarted(); } };
}

BrowserCopy LauncherAlbumBrowserCopy(const QString& albumFolder)
{
    BrowserCopy copy = LauncherBrowserCopy();
    // The folder is captured by value, so the maker still holds it after the caller's string is
    // gone.
    copy.makeControl = [albumFolder](QWidget* parent) { return TWebEngineBrowser::MakeConfined(parent, albumFolder); };
    return copy;
}

VersionResource LauncherVersionResource()
{
    return MakeVersionResource(
        MORVELL_LAUNCHER_PRODUCT_NAME, MORVELL_LAUNCHER_PRODUCT_VERSION, MORVELL_LAUNCHER_FILE_VERSION);
}

std::unique_ptr<TAboutBox> CreateLauncherAboutBox(const BrowserCopy& browserCopy)
{
    auto box = std::make_unique<TAboutBox>(LauncherVersionResource());
    box->setWindowIcon(QApplication::windowIcon());
    OpenLinksInNewBrowsers(*box, browserCopy);
    return box;
}
