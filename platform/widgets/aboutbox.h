#pragma once
// The about box of the designer, the player and the launcher: product name,
// versions, copyright and comments from the program's version strings, and
// two web links. The programs differ only in their strings and in what a
// link click does (OpenLink).
#include "formbrowse.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QLabel;
class QPushButton;
class TLinkLabel;

// The named strings of a program's version resource ("ProductName",
// "ProductVersion", "FileVersion", "LegalCopyright", "Comments", ...).
using VersionResource = QMap<QString, QString>;
// A program's three own strings with the ones the suite shares.
VersionResource MakeVersionResource(
    const QString& productName, const QString& productVersion, const QString& fileVersion);

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(const VersionResource& resource, QWidget* parent = nullptr);

    // A named string of the program's version resource; empty when missing.
    QString VersionString(const QString& name) const;

    void FormCreate();
    void LabWebClick();
    void LabWeb2Click();

    // Opens a browser on a link's address; each program sets its own.
    std::function<void(const QString& address)> OpenLink;

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* FileVersion = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    TLinkLabel* LabWeb = nullptr;
    TLinkLabel* LabWeb2 = nullptr;
    QPushButton* OKButton = nullptr;

private:
    void buildLayout();

    VersionResource m_resource;
};

// The designer's and the launcher's links: each click makes a fresh browser
// window without owner, or says that none can be made.
void OpenLinksInNewBrowsers(TAboutBox& box, const BrowserCopy& copy);
