// The preferences dialog's components: tool bar, the two page controls and
// the controls of each page.
#include "choicedialogs.h"
#include "named.h"
#include "preferencesform.h"
#include "shelldialogs.h"
#include "showframe.h"
#include "spinedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Makes a named spin edit under parent, limited to minValue through maxValue.
TCSpinEdit* MakeSpin(const char* name, int minValue, int maxValue, QWidget* parent)
{
    auto* spin = Named<TCSpinEdit>(name, parent);
    spin->SetMinValue(minValue);
    spin->SetMaxValue(maxValue);
    return spin;
}

// Auto-raise keeps the button flat until the pointer is over it.
QToolButton* MakeToolButton(const char* name, const QIcon& icon, const QString& hint, QWidget* parent)
{
    auto* button = Named<QToolButton>(name, parent);
    button->setIcon(icon);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}
} // namespace

// Builds the dialog: a tool bar with OK and Cancel above a page control. Its second tab, Plaviso,
// holds a nested page control with five pages. Each Build...Page call creates its page and fills
// the member pointers for its controls.
void TDesignerPreferencesDialog::BuildComponents()
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Preferences"));
    resize(570, 385);

    ToolBar1 = Named<QToolBar>("ToolBar1", this);
    ToolOk = MakeToolButton(
        "ToolOk", style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Save changes and exit"), this);
    ToolCancel = MakeToolButton("ToolCancel", style()->standardIcon(QStyle::SP_DialogCancelButton),
        QStringLiteral("Discard changes and exit"), this);
    ToolBar1->addWidget(ToolOk);
    ToolBar1->addWidget(ToolCancel);
    // The Cancel button ends in reject, the same path as the close box.
    connect(ToolOk, &QToolButton::clicked, this, &TDesignerPreferencesDialog::ToolOkClick);
    connect(ToolCancel, &QToolButton::clicked, this, &TDesignerPreferencesDialog::ToolCancelClick);

    PageControl1 = Named<QTabWidget>("PageControl1", this);
    PageControl1->addTab(BuildCreatePage(), QStringLiteral("Create"));
    // Made without a parent; addTab on PageControl1 below takes it in as the Plaviso page.
    PageControl2 = Named<QTabWidget>("PageControl2");
    PageControl2->addTab(BuildGeneralPage(), QStringLiteral("General"));
    PageControl2->addTab(BuildButtonsPage(), QStringLiteral("Buttons"));
    PageControl2->addTab(BuildTransitionsPage(), QStringLiteral("Transitions"));
    PageControl2->addTab(BuildColoursPage(), QStringLiteral("Colours"));
    PageControl2->addTab(BuildFontsPage(), QStringLiteral("Fonts"));
    PageControl1->addTab(PageControl2, QStringLiteral("Plaviso"));

    // Zero margins and spacing put the tool bar flush against the tabs, and stretch 1 gives the
    // page control all extra height when the dialog grows.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ToolBar1);
    column->addWidget(PageControl1, 1);

    // The folder, colour and font dialogs are made once and reused by BrowseInto, PanColourClick
    // and ChooseFont.
    FB1 = Named<TPTFolderBrowseDlg>("FB1", this);
    ColorDialog1 = Named<TColorDialog>("ColorDialog1", this);
    FontDialog1 = Named<TFontDialog>("FontDialog1", this);
}

QWidget* TDesignerPreferencesDialog::BuildCreatePage()
{
    auto* page = Named<QWidget>("TabCreate");
    auto* form = new QFormLayout(page);
    // Each row is a stretching edit followed by a browse button. The button's lambda captures that
    // row's edit, so each button fills only its own field. The pair is unpacked into the members
    // with std::tie.
    const auto folderRow = [this, page, form](const char* editName, const char* browseName, const QString& caption) {
        auto* edit = Named<QLineEdit>(editName, page);
        auto* browse
            = MakeToolButton(browseName, style()->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("Browse"), page);
        connect(browse, &QToolButton::clicked, this, [this, edit] { BrowseInto(edit); });
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(browse);
        form->addRow(caption, row);
        return std::pair { edit, browse };
    };
    std::tie(EdPic, SpeedPicBrowse) = folderRow("EdPic", "SpeedPicBrowse", QStringLiteral("Picture folder"));
    std::tie(EdAuto, SpeedAutoBrowse) = folderRow("EdAuto", "SpeedAutoBrowse", QStringLiteral("Plaviso folder"));
    std::tie(EdSound, SpeedSoundBrowse) = folderRow("EdSound", "SpeedSoundBrowse", QStringLiteral("Sound folder"));
    std::tie(EdVideo, SpeedVideoBrowse) = folderRow("EdVideo", "SpeedVideoBrowse", QStringLiteral("Video folder"));
    std::tie(EdWp, SpeedWpBrowse) = folderRow("EdWp", "SpeedWpBrowse", QStringLiteral("WP folder"));
    CBLeft = Named<QCheckBox>("CBLeft", QStringLiteral("Left hand"), page);
    form->addRow(CBLeft);
    // CBWizard is parented to the page but never added to the form and is hidden, so it is never
    // seen. ShowValues and ControlValues still set and read it.
    CBWizard = Named<QCheckBox>("CBWizard", QStringLiteral("Show wizard"), page);
    CBWizard->hide();
    return page;
}

QWidget* TDesignerPreferencesDialog::BuildGeneralPage()
{
    auto* page = Named<QWidget>("TabGeneral");
    auto* form = new QFormLayout(page);
    EdDelay = MakeSpin("EdDelay", MinDelaySeconds, MaxDelaySeconds, page);
    form->addRow(QStringLiteral("Delay (secs)"), EdDelay);
    // Each check box takes a whole form row, in the order of the calls below.
    const auto box = [page, form](const char* name, const QString& caption) {
        auto* check = Named<QCheckBox>(name, caption, page);
        form->addRow(check);
        return check;
    };
    CBShowVid = box("CBShowVid", QStringLiteral("Show video automatically"));
    CBVidAutoClose = box("CBVidAutoClose", QStringLiteral("Close video automatically"));
    CBSounds = box("CBSounds", QStringLiteral("Play sounds"));
    CBWaitSounds = box("CBWaitSounds", QStringLiteral("Wait for sounds"));
    CBRepeat = box("CBRepeat", QStringLiteral("Repeat"));
    // Equal limits: the field takes any number; leaving it corrects the rest.
    EdMaxEnlarge = MakeSpin("EdMaxEnlarge", 0, 0, page);
    form->addRow(QStringLiteral("Maximum enlargement"), EdMaxEnlarge);
    return page;
}

QWidget* TDesignerPreferencesDialog::BuildButtonsPage()
{
    auto* page = Named<QWidget>("TabButtons");
    auto* column = new QVBoxLayout(page);
    // The button group makes the three radios exclusive, so checking one in ShowValues unchecks
    // the others. The stretch keeps them at the top of the page.
    auto* group = new QButtonGroup(page);
    RadLarge = Named<QRadioButton>("RadLarge", QStringLiteral("Large"), page);
    RadMedium = Named<QRadioButton>("RadMedium", QStringLiteral("Medium"), page);
    RadSmall = Named<QRadioButton>("RadSmall", QStringLiteral("Small"), page);
    for (QRadioButton* radio : { RadLarge, RadMedium, RadSmall }) {
        group->addButton(radio);
        column->addWidget(radio);
    }
    column->addStretch(1);
    return page;
}

QWidget* TDesignerPreferencesDialog::BuildTransitionsPage()
{
    auto* page = Named<QWidget>("TabTransitions");
    auto* form = new QFormLayout(page);
    // A pure choice list: typed text could name no transition.
    CBTrans = Named<QComboBox>("CBTrans", page);
    CBTrans->setEditable(false);
    // The list starts with the built-in names only; FormActivate appends the rest before values
    // are shown.
    CBTrans->addItems(TransitionNames().first(BuiltInTransitionCount));
    form->addRow(QStringLiteral("Default transition"), CBTrans);
    EdSpeed = MakeSpin("EdSpeed", MinDefaultSpeed, MaxDefaultSpeed, page);
    form->addRow(QStringLiteral("Default speed (1 = fastest, 100 =  slowest)"), EdSpeed);
    return page;
}

QWidget* TDesignerPreferencesDialog::BuildColoursPage()
{
    auto* page = Named<QWidget>("TabColours");
    auto* grid = new QGridLayout(page);
    // Each panel goes into the next cell of a two-column grid, chosen from the count of items
    // already in it. Index 0 is row 0 column 0, 1 is row 0 column 1, 2 is row 1 column 0, and so
    // on, so six panels fill three rows.
    const auto panel = [this, page, grid](const char* name, const QString& caption) {
        auto* colour = Named<TColourPanel>(name, caption, page);
        colour->setAlignment(Qt::AlignCenter);
        colour->setFrameShape(QFrame::Panel);
        colour->setFrameShadow(QFrame::Raised);
        colour->setMinimumSize(150, 40);
        // The lambda passes its own panel, so one PanColourClick serves all six.
        connect(colour, &TColourPanel::Clicked, this, [this, colour] { PanColourClick(colour); });
        const int index = grid->count();
        grid->addWidget(colour, index / 2, index % 2);
        return colour;
    };
    PanButton = panel("PanButton", QStringLiteral("Button panel"));
    // A disabled widget gets no mouse events, so the button colour cannot be picked here.
    // ShowValues still sets it and ControlValues still returns it.
    PanButton->setEnabled(false);
    PanCaption = panel("PanCaption", QStringLiteral("Caption panel"));
    PanFrame = panel("PanFrame", QStringLiteral("Picture frame"));
    PanFooter = panel("PanFooter", QStringLiteral("Footer panel"));
    PanDescription = panel("PanDescription", QStringLiteral("Description panel"));
    PanCurtain = panel("PanCurtain", QStringLiteral("Curtains"));
    return page;
}

QWidget* TDesignerPreferencesDialog::BuildFontsPage()
{
    auto* page = Named<QWidget>("TabFonts");
    auto* grid = new QGridLayout(page);
    // Each call adds a sample label and its tool button on a new grid row below the last. click is
    // the member function wired to that button, so each button edits its own font.
    const auto sample = [this, page, grid](const char* labelName, const QString& text, const char* buttonName,
                            const QString& hint, void (TDesignerPreferencesDialog::*click)()) {
        auto* label = Named<QLabel>(labelName, text, page);
        label->setMinimumHeight(60);
        auto* button = MakeToolButton(buttonName, style()->standardIcon(QStyle::SP_FileDialogDetailedView), hint, page);
        connect(button, &QToolButton::clicked, this, click);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(button, row, 1);
        return std::pair { label, button };
    };
    std::tie(LabCaption, SpeedCaption) = sample("LabCaption", QStringLiteral("Caption"), "SpeedCaption",
        QStringLiteral("Click to change the caption font"), &TDesignerPreferencesDialog::SpeedCaptionClick);
    std::tie(LabDescription, SpeedDescription)
        = sample("LabDescription", QStringLiteral("Description"), "SpeedDescription",
            QStringLiteral("Click to change the description font"), &TDesignerPreferencesDialog::SpeedDescriptionClick);
    // Column 0 stretches, so the samples take the width and the buttons keep their size.
    grid->setColumnStretch(0, 1);
    return page;
}
