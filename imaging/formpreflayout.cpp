// The preferences dialog's widgets and their places.
#include "formpref.h"
#include "icontheme.h"
#include "named.h"
#include "shelldialogs.h"
#include "spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Returns Named's check box for the component name and caption. Edit and the other helpers below
// wrap Named the same way, so each control in the Build methods is one call.
QCheckBox* Check(const char* name, const QString& caption)
{
    return Named<QCheckBox>(name, caption);
}

QLineEdit* Edit(const char* name)
{
    return Named<QLineEdit>(name);
}

// The lower and upper bounds are set before the starting value, so Spin("SpinJpeg", 1, 100, 70)
// gives a field starting at 70 within 1..100.
TCSpinEdit* Spin(const char* name, int minValue, int maxValue, int value)
{
    auto* spin = Named<TCSpinEdit>(name);
    spin->SetMinValue(minValue);
    spin->SetMaxValue(maxValue);
    spin->SetValue(value);
    return spin;
}

// The list is editable, so the box's current text is not limited to the seven listed resolutions.
// The X and Y boxes of the scan tab both come from here.
QComboBox* ResolutionBox(const char* name)
{
    auto* box = Named<QComboBox>(name);
    box->setEditable(true);
    box->addItems({ "75", "100", "150", "200", "300", "600", "1200" });
    return box;
}

// Every browse button gets the same text, themed folder icon and tooltip, so the folders tab and
// the OCR tab look alike.
QToolButton* BrowseButton(const char* name)
{
    auto* button = Named<QToolButton>(name);
    button->setText(QStringLiteral("..."));
    button->setIcon(ThemeIcon(QStringLiteral("folder-open")));
    button->setToolTip(QStringLiteral("Browse"));
    return button;
}

// Appends the page as the next tab, so the tabs appear in the order BuildLayout calls the
// Build*Tab methods.
QWidget* Page(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* page = Named<QWidget>(name);
    tabs->addTab(page, caption);
    return page;
}

// A row of a label, a field and a unit text.
void AddRow(QGridLayout* grid, const QString& label, QWidget* field, const QString& unit = QString())
{
    // Appends the row below the rows the grid already has, so rows come out in call order. The
    // unit label goes in column 2 only when a unit is given, as with the image tab's %.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(field, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit), row, 2);
}
} // namespace

void TFormPref::BuildLayout()
{
    setWindowTitle(QStringLiteral("Preferences"));
    resize(495, 382);

    // The tab widget must exist before the Build*Tab calls, since each adds its page to it. Their
    // order is the tab order: scan, folders, image, file types, index, OCR, print, help.
    PageControl1 = Named<QTabWidget>("PageControl1");
    BuildScanTab();
    BuildFoldersTab();
    BuildImageTab();
    BuildFileTypesTab();
    BuildIndexTab();
    BuildOcrTab();
    BuildPrintTab();
    BuildHelpTab();

    ButOk = Named<QPushButton>("ButOk", QStringLiteral("Ok"));
    // As the default button, OK is the one Enter presses in this dialog.
    ButOk->setDefault(true);
    ButHelp = Named<QPushButton>("ButHelp", QStringLiteral("Help"));
    ButCancel = Named<QPushButton>("ButCancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButOk);
    buttons->addWidget(ButHelp);
    buttons->addWidget(ButCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // Both dialogs are made once with the form. The open dialog's filter uses the
    // description|pattern form and offers only .exe files.
    FB1 = Named<TPTFolderBrowseDlg>("FB1", this);
    OpenDialog1 = Named<TPTOpenDlg>("OpenDialog1", this);
    OpenDialog1->Filter = QStringLiteral("Executable files (*.exe)|*.exe");
}

void TFormPref::BuildScanTab()
{
    TabScan = Page(PageControl1, "TabScan", QStringLiteral("Scan options"));

    auto* resolution = new QGroupBox(QStringLiteral("Resolution"));
    auto* resolutionGrid = new QGridLayout(resolution);
    CBX = ResolutionBox("CBX");
    CBY = ResolutionBox("CBY");
    AddRow(resolutionGrid, QStringLiteral("X"), CBX);
    AddRow(resolutionGrid, QStringLiteral("Y"), CBY);
    CBSync = Check("CBSync", QStringLiteral("Sync"));
    // rowCount() after the two AddRow calls puts Sync on its own row below Y, in the field column.
    resolutionGrid->addWidget(CBSync, resolutionGrid->rowCount(), 1);

    auto* effects = new QGroupBox(QStringLiteral("Effects"));
    auto* effectsGrid = new QGridLayout(effects);
    CBPixel = Named<QComboBox>("CBPixel");
    CBPixel->addItems({ "Black & white", "Grey 16", "Grey 256", "Colour 16", "Colour256", "True Colour" });
    CBBit = Named<QComboBox>("CBBit");
    // The bit depth box starts disabled and gets no items here.
    CBBit->setEnabled(false);
    AddRow(effectsGrid, QStringLiteral("Pixel type"), CBPixel);
    AddRow(effectsGrid, QStringLiteral("Bit depth"), CBBit);

    auto* feeder = new QGroupBox(QStringLiteral("Feeder"));
    auto* feederGrid = new QGridLayout(feeder);
    CBFeederEnabled = Check("CBFeederEnabled", QStringLiteral("Enabled"));
    // The Loaded check has no caption of its own; its text is a separate label in the next column,
    // while Enabled and AutoFeed span both columns.
    CBFeederLoaded = Check("CBFeederLoaded", QString());
    CBFeederAutoFeed = Check("CBFeederAutoFeed", QStringLiteral("AutoFeed"));
    feederGrid->addWidget(CBFeederEnabled, 0, 0, 1, 2);
    feederGrid->addWidget(CBFeederLoaded, 1, 0);
    feederGrid->addWidget(new QLabel(QStringLiteral("Loaded")), 1, 1);
    feederGrid->addWidget(CBFeederAutoFeed, 2, 0, 1, 2);

    auto* options = new QGroupBox(QStringLiteral("Options"));
    auto* optionsLayout = new QVBoxLayout(options);
    RadUseOptions = Named<QRadioButton>("RadUseOptions", QStringLiteral("Set at start up"));
    // A lone choice: clicking it again turns it off.
    RadUseOptions->setAutoExclusive(false);
    CBUI = Check("CBUI", QStringLiteral("Show scanner interface"));
    optionsLayout->addWidget(RadUseOptions);
    optionsLayout->addWidget(CBUI);

    auto* caere = new QGroupBox(QStringLiteral("Caere options"));
    // The grid below places the Caere check, duplex, rotate and paper fields inside this group, so
    // disabling the group disables all of them.
    caere->setEnabled(false);
    auto* caereGrid = new QGridLayout(caere);
    CBCaere = Check("CBCaere", QStringLiteral("Use Caere"));
    CBDuplex = Check("CBDuplex", QStringLiteral("Scan duplex"));
    CBRotate = Check("CBRotate", QStringLiteral("Rotate"));
    EdPaperWidth = Edit("EdPaperWidth");
    EdPaperHeight = Edit("EdPaperHeight");
    caereGrid->addWidget(CBCaere, 0, 0, 1, 2);
    caereGrid->addWidget(CBDuplex, 1, 0, 1, 2);
    caereGrid->addWidget(CBRotate, 2, 0, 1, 2);
    AddRow(caereGrid, QStringLiteral("Paper width"), EdPaperWidth);
    AddRow(caereGrid, QStringLiteral("Paper length"), EdPaperHeight);

    auto* grid = new QGridLayout(TabScan);
    grid->addWidget(resolution, 0, 0);
    grid->addWidget(effects, 0, 1);
    grid->addWidget(feeder, 1, 0);
    grid->addWidget(options, 1, 1);
    // The Caere group fills column 2 across both rows, beside the four smaller groups.
    grid->addWidget(caere, 0, 2, 2, 1);
}

void TFormPref::BuildFoldersTab()
{
    TabFolders = Page(PageControl1, "TabFolders", QStringLiteral("Folders"));
    auto* grid = new QGridLayout(TabFolders);
    // Each folder row keeps its label, field and browse button enabled or disabled together.
    const auto addFolder = [grid](const QString& label, QLineEdit* edit, QToolButton* browse, bool enabled) {
        const int row = grid->rowCount();
        auto* caption = new QLabel(label);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browse, row, 2);
        for (QWidget* widget :
            { static_cast<QWidget*>(caption), static_cast<QWidget*>(edit), static_cast<QWidget*>(browse) })
            widget->setEnabled(enabled);
    };
    EdScanDir = Edit("EdScanDir");
    SpeedBrowseScan = BrowseButton("SpeedBrowseScan");
    EdDb = Edit("EdDb");
    SpeedButton1 = BrowseButton("SpeedButton1");
    EdPersonal = Edit("EdPersonal");
    SpeedPersonalBrowse = BrowseButton("SpeedPersonalBrowse");
    EdDest = Edit("EdDest");
    SpeedDestBrowse = BrowseButton("SpeedDestBrowse");
    addFolder(QStringLiteral("Scan folder"), EdScanDir, SpeedBrowseScan, true);
    // The database and personal folder rows are built disabled; the scan and destination rows stay
    // editable.
    addFolder(QStringLiteral("Database folder"), EdDb, SpeedButton1, false);
    addFolder(QStringLiteral("Personal folder"), EdPersonal, SpeedPersonalBrowse, false);
    addFolder(QStringLiteral("Destination folder"), EdDest, SpeedDestBrowse, true);
    // A stretch on the empty row below the last folder takes the spare height and keeps the rows
    // at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

void TFormPref::BuildImageTab()
{
    TabImage = Page(PageControl1, "TabImage", QStringLiteral("Image options"));
    const QString percent = QStringLiteral("%");
    auto* brightness = new QGroupBox(QStringLiteral("Brightness"));
    auto* brightnessGrid = new QGridLayout(brightness);
    // These starting values equal ImagingDefaults::ToneStepPercent (3) and JpegQuality (70), but
    // they are written here as literals rather than taken from those constants.
    SpinLighten = Spin("SpinLighten", 1, 100, 3);
    SpinDarken = Spin("SpinDarken", 1, 100, 3);
    AddRow(brightnessGrid, QStringLiteral("Lighten by "), SpinLighten, percent);
    AddRow(brightnessGrid, QStringLiteral("Darken by"), SpinDarken, percent);

    auto* contrast = new QGroupBox(QStringLiteral("Contrast"));
    auto* contrastGrid = new QGridLayout(contrast);
    SpinIncrease = Spin("SpinIncrease", 1, 100, 3);
    SpinDecrease = Spin("SpinDecrease", 1, 100, 3);
    AddRow(contrastGrid, QStringLiteral("Increase by"), SpinIncrease, percent);
    AddRow(contrastGrid, QStringLiteral("Decrease by"), SpinDecrease, percent);

    auto* serendipity = new QGroupBox(QStringLiteral("Serendipity"));
    auto* serendipityGrid = new QGridLayout(serendipity);
    SpinJpeg = Spin("SpinJpeg", 1, 100, 70);
    AddRow(serendipityGrid, QStringLiteral("JPEG quality"), SpinJpeg, percent);

    auto* grid = new QGridLayout(TabImage);
    grid->addWidget(brightness, 0, 0);
    grid->addWidget(contrast, 0, 1);
    grid->addWidget(serendipity, 1, 0);
    // Row 2 is empty; stretching it keeps the three groups at the top of the page.
    grid->setRowStretch(2, 1);
}

void TFormPref::BuildFileTypesTab()
{
    TabFileTypes = Page(PageControl1, "TabFileTypes", QStringLiteral("File types"));
    auto* layout = new QVBoxLayout(TabFileTypes);
    layout->addWidget(
        new QLabel(QStringLiteral("Morvell can register itself as the default viewer for the following file types.")));
    layout->addWidget(
        new QLabel(QStringLiteral("If you do not wish Morvell to be the default viewer please uncheck the type.")));
    CBJpeg = Check("CBJpeg", QStringLiteral("Jpeg files"));
    CBTiff = Check("CBTiff", QStringLiteral("Tiff files"));
    CBBmp = Check("CBBmp", QStringLiteral("Bitmap files"));
    // The three boxes start checked, as the label's wording expects: the user unchecks a type to
    // opt it out.
    for (QCheckBox* box : { CBJpeg, CBTiff, CBBmp }) {
        box->setChecked(true);
        layout->addWidget(box);
    }
    layout->addStretch();
}

void TFormPref::BuildIndexTab()
{
    TabIndex = Page(PageControl1, "TabIndex", QStringLiteral("Index options"));
    auto* grid = new QGridLayout(TabIndex);
    SpinNoKeys = Spin("SpinNoKeys", 1, 5, 1);
    SpinKeyLen = Spin("SpinKeyLen", 5, 255, 30);
    SpinVol = Spin("SpinVol", 0, 0, 1);
    AddRow(grid, QStringLiteral("Number of keys"), SpinNoKeys);
    AddRow(grid, QStringLiteral("Maximum key length"), SpinKeyLen);
    AddRow(grid, QStringLiteral("Next  volume"), SpinVol);
    grid->setRowStretch(grid->rowCount(), 1);
    // The index page is disabled in two ways: its widgets, and its tab. indexOf finds the tab
    // because Page has just added it, and a disabled tab cannot be selected.
    TabIndex->setEnabled(false);
    PageControl1->setTabEnabled(PageControl1->indexOf(TabIndex), false);
}

void TFormPref::BuildOcrTab()
{
    TabOcr = Page(PageControl1, "TabOcr", QStringLiteral("OCR Options"));
    auto* grid = new QGridLayout(TabOcr);
    EdOcrProg = Edit("EdOcrProg");
    SpeedOcrBrowse = BrowseButton("SpeedOcrBrowse");
    EdOcrCommand = Edit("EdOcrCommand");
    CBNative = Check("CBNative", QStringLiteral("Native OCR"));
    AddRow(grid, QStringLiteral("OCR program"), EdOcrProg);
    grid->addWidget(SpeedOcrBrowse, 0, 2);
    AddRow(grid, QStringLiteral("OCR command"), EdOcrCommand);
    grid->addWidget(CBNative, grid->rowCount(), 1);
    grid->setRowStretch(grid->rowCount(), 1);
    // Like the index tab, the OCR page and its tab start disabled.
    TabOcr->setEnabled(false);
    PageControl1->setTabEnabled(PageControl1->indexOf(TabOcr), false);
}

void TFormPref::BuildPrintTab()
{
    TabMultiPrint = Page(PageControl1, "TabMultiPrint", QStringLiteral("Print options"));
    auto* grid = new QGridLayout(TabMultiPrint);
    // The DPI start of 100 and the 0.2 margins equal ImagingDefaults::ImageDpi and Margin. The
    // margins are plain text fields with no number check here.
    EdImgDPI = Spin("EdImgDPI", 0, 300, 100);
    EdMinHorzMargin = Edit("EdMinHorzMargin");
    EdMinHorzMargin->setText(QStringLiteral("0.2"));
    EdMinVertMargin = Edit("EdMinVertMargin");
    EdMinVertMargin->setText(QStringLiteral("0.2"));
    AddRow(grid, QStringLiteral("Image DPI"), EdImgDPI);
    AddRow(grid, QStringLiteral("Minimum horizontal margin"), EdMinHorzMargin);
    AddRow(grid, QStringLiteral("Minimum vertical margin"), EdMinVertMargin);
    grid->setRowStretch(grid->rowCount(), 1);
}

void TFormPref::BuildHelpTab()
{
    TabHelp = Page(PageControl1, "TabHelp", QStringLiteral("Help options"));
    auto* layout = new QVBoxLayout(TabHelp);
    // Windows help is shown but cannot be chosen, and HTML help starts checked. The two radios
    // share the page, so checking one unchecks the other.
    RadWin = Named<QRadioButton>("RadWin", QStringLiteral("Windows help"));
    RadWin->setEnabled(false);
    RadHtml = Named<QRadioButton>("RadHtml", QStringLiteral("HTML help"));
    RadHtml->setChecked(true);
    layout->addWidget(RadWin);
    layout->addWidget(RadHtml);
    layout->addStretch();
}
