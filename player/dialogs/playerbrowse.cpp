#include "playerbrowse.h"

#include "dialogs.h"
#include "lightwebbrowser.h"
#include "morvell_version.h"

#include <QLineEdit>

BrowserCopy PlayerBrowserCopy()
{
    return { "MorvellSoft browser", 746, THelpTopic(), &TLightWebBrowser::Make };
}

bool IsLocalPage(const QString& address)
{
    return AddressToUrl(address).isLocalFile();
}

VersionResource PlayerVersionResource()
{
    return MakeVersionResource(PLAVISO_PRODUCT_NAME, PLAVISO_PRODUCT_VERSION, PLAVISO_FILE_VERSION);
}

std::unique_ptr<TAboutBox> CreatePlayerAboutBox(QWidget* parent, const BrowserCopy& browserCopy)
{
    auto box = std::make_unique<TAboutBox>(PlayerVersionResource(), parent);
    TAboutBox* owner = box.get();
    box->OpenLink = [owner, browserCopy](const QString& address) {
        if (!IsLocalPage(address)) {
            OpenWithDesktop(AddressToUrl(address));
            return;
        }
        auto* browser = owner->findChild<TFormBrowse*>(QString(), Qt::FindDirectChildrenOnly);
        if (!browser) {
            browser = TFormBrowse::Create(browserCopy, owner).release();
            if (!browser)
                return;
        }
        browser->EdUrl->setText(address);
        ExecModal(*browser);
    };
    return box;
}
