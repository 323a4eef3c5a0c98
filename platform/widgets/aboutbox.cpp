#include "aboutbox.h"

#include "icontheme.h"
#include "linklabel.h"
#include "modalwindow.h"
#include "morvell_version.h"
#include "named.h"

#include <QDate>
#include <QGuiApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

VersionResource MakeVersionResource(
    const QString& productName, const QString& productVersion, const QString& fileVersion)
{
    return {
        { "CompanyName", MORVELL_COMPANY },
        { "LegalCopyright", MORVELL_COPYRIGHT },
        { "ProductName", productName },
        { "ProductVersion", productVersion },
        { "FileVersion", fileVersion },
        { "Comments", QString() },
    };
}

TAboutBox::TAboutBox(const VersionResource& resource, QWidget* parent)
    : QDialog(parent, ModalDialogFlags)
    , m_resource(resource)
{
    KeepModalWindowInView(*this);
    setObjectName("AboutBox");
    setWindowTitle("About");
    buildLayout();
    FormCreate();
}

void TAboutBox::buildLayout()
{
    setFixedSize(296, 241);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* panel = Named<QFrame>("Panel1", this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);

    ProgramIcon = Named<QLabel>("ProgramIcon", panel);
    ProgramIcon->setFixedSize(65, 57);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(ProgramPicture().pixmap(64, 64));
    ProductName = Named<QLabel>("ProductName", "Product Name", panel);
    Version = Named<QLabel>("Version", "Version", panel);
    FileVersion = Named<QLabel>("FileVersion", "File version", panel);
    Copyright = Named<QLabel>("Copyright", "Copyright", panel);
    Comments = Named<QLabel>("Comments", "Comments", panel);
    Comments->setWordWrap(true);
    QLabel* web = Named<QLabel>("Label1", "Web", panel);
    LabWeb = Named<TLinkLabel>("LabWeb", MORVELL_PRODUCT_WEB, Qt::blue, panel);
    LabWeb2 = Named<TLinkLabel>("LabWeb2", MORVELL_MAKER_WEB, Qt::blue, panel);
    connect(LabWeb, &TLinkLabel::Clicked, this, &TAboutBox::LabWebClick);
    connect(LabWeb2, &TLinkLabel::Clicked, this, &TAboutBox::LabWeb2Click);

    auto* grid = new QGridLayout(panel);
    grid->addWidget(ProgramIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(ProductName, 0, 1);
    grid->addWidget(Version, 1, 1);
    grid->addWidget(FileVersion, 2, 1);
    grid->addWidget(Copyright, 3, 0, 1, 2);
    grid->addWidget(Comments, 4, 0, 1, 2);
    grid->addWidget(web, 5, 0);
    grid->addWidget(LabWeb, 5, 1);
    grid->addWidget(LabWeb2, 6, 1);
    grid->setColumnStretch(1, 1);

    OKButton = Named<QPushButton>("OKButton", "OK", this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    auto* column = new QVBoxLayout(this);
    column->addWidget(panel, 1);
    column->addWidget(OKButton, 0, Qt::AlignHCenter);
}

QString TAboutBox::VersionString(const QString& name) const
{
    return m_resource.value(name);
}

void TAboutBox::FormCreate()
{
    const int year = QDate::currentDate().year();
    ProductName->setText("Product Name " + VersionString("ProductName"));
    Version->setText("Version " + VersionString("ProductVersion"));
    FileVersion->setText("File version " + VersionString("FileVersion"));
    // Without a copyright string the year stands alone.
    Copyright->setText((VersionString("LegalCopyright") + ' ' + QString::number(year)).trimmed());
    Comments->setText(VersionString("Comments"));
}

void TAboutBox::LabWebClick()
{
    if (OpenLink)
        OpenLink(LabWeb->text());
}

void TAboutBox::LabWeb2Click()
{
    if (OpenLink)
        OpenLink(LabWeb2->text());
}

void OpenLinksInNewBrowsers(TAboutBox& box, const BrowserCopy& copy)
{
    box.OpenLink = [copy](const QString& address) { ShowBrowserOn(address, copy); };
}
