/*
 * Builds the fixed-size closing dialog: the program picture, four bold centred lines, a link to
 * the product site and two buttons. Close and Run again each set CloseFlag before ending the
 * dialog, so a caller reads CloseFlag rather than the result code. The link hands the site address
 * to the desktop's browser.
 */
#include "enddialog.h"

#include "dialogs.h"
#include "formbrowse.h"
#include "icontheme.h"
#include "linklabel.h"
#include "morvell_version.h"
#include "named.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TEndDialog::TEndDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("Form9");
    setWindowTitle("The end");
    setFixedSize(594, 560);
    // With no primary screen the dialog keeps its default position. Otherwise its centre, known
    // from the fixed size, goes to the centre of the screen's available area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Image1 = Named<QLabel>("Image1", this);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(ProgramPicture().pixmap(128, 128));
    // Every line gets the same bold Arial font and word wrap, so the long sentences fit the fixed
    // width.
    auto boldLine = [this](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        QFont bold("Arial");
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };
    QLabel* produced = boldLine("Label1", "This show was produced with Morvell! - the easy slide show producer.");
    QLabel* enjoyed = boldLine("Label2", "We hope you enjoyed it.");
    QLabel* learn = boldLine("Label3", "To learn more about Morvell! follow the link below");
    QLabel* site = boldLine("Label4", QStringLiteral("or visit our web site at %1").arg(MORVELL_PRODUCT_WEB));
    Label5 = Named<TLinkLabel>("Label5", "Go to Morvell", Qt::darkBlue, this);
    connect(Label5, &TLinkLabel::Clicked, this, &TEndDialog::Label5Click);

    BitBtn1 = Named<QPushButton>("BitBtn1", "&Close", this);
    BitBtn2 = Named<QPushButton>("BitBtn2", "Run again", this);
    connect(BitBtn1, &QPushButton::clicked, this, &TEndDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TEndDialog::BitBtn2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addWidget(Image1, 1);
    for (QLabel* line : { produced, enjoyed, learn, site })
        column->addWidget(line);
    column->addWidget(Label5, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
}

void TEndDialog::BitBtn1Click()
{
    CloseFlag = true;
    done(mrCancel);
}

void TEndDialog::BitBtn2Click()
{
    // Run again clears CloseFlag itself, so a dialog shown again after Close reports the new
    // choice.
    CloseFlag = false;
    done(mrOk);
}

void TEndDialog::Label5Click()
{
    // The player's light page view shows no web pages: the site opens in
    // the user's own browser.
    if (!OpenWithDesktop(AddressToUrl(MORVELL_PRODUCT_WEB)))
        ShowMessage(BrowserMissingMessage);
}
