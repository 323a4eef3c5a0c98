/*
 * Preferences dialog for the imaging tools, backed by the settings store. ReadPreferences fills
 * each tab's controls from one key, and WritePreferences writes them back to it, but only for tabs
 * that ShowTabs left visible. The print values are read and written every time. ReadPreferences
 * runs once in the constructor and again on each show the program asks for, so ShowTabs takes
 * effect from the next such show. Writes go through KeyWriter, which reports the first store
 * failure and skips the rest of that key; OK closes the dialog only when every key was written
 * without failure.
 */
#include "formpref.h"

#include "imaginghelp.h"
#include "imagingkeys.h"
#include "lasterror.h"
#include "qbshelpers.h"
#include "regstore.h"
#include "shelldialogs.h"
#include "spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Writes the values of one key of the store. The first failure is told to
// the user and every later write of this writer is skipped.
class KeyWriter {
public:
    // A key that does not open fails at once, so every write through this writer is skipped and
    // the user sees one message.
    explicit KeyWriter(const QString& key)
        : m_key(key)
    {
        if (!m_key.KeyOpened())
            Fail(QStringLiteral("Failed to attach to registry"));
    }
    // Stays false once any failure has been seen.
    bool Ok() const { return m_ok; }

    // m_ok is tested first, so after a failure no write is tried and no second message appears.
    void String(const QString& name, const QString& value)
    {
        if (m_ok && !m_key.WriteString(QString(), name, value))
            Fail(QStringLiteral("Failed to write to registry"));
    }
    // Numbers and flags are stored as text: 85 becomes "85" and true becomes "1".
    void Integer(const QString& name, int value) { String(name, QString::number(value)); }
    void Bool(const QString& name, bool value) { String(name, value ? QStringLiteral("1") : QStringLiteral("0")); }

private:
    // The key's own error text is recorded as the last platform error before the message is shown.
    void Fail(const QString& caption)
    {
        m_ok = false;
        SetLastPlatformError(m_key.ErrorText());
        WindowsError(caption);
    }

    // Held for the writer's life; each writer in WritePreferences lives inside one block.
    TRegIniFile m_key;
    bool m_ok = true;
};
} // namespace

// BuildLayout runs first because the connections below use the controls it makes.
TFormPref::TFormPref(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPref"));
    BuildLayout();
    connect(ButOk, &QPushButton::clicked, this, &TFormPref::ButOkClick);
    connect(ButHelp, &QPushButton::clicked, this, &TFormPref::ButHelpClick);
    connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CBX, &QComboBox::editTextChanged, this, &TFormPref::CBXChange);
    connect(CBY, &QComboBox::editTextChanged, this, &TFormPref::CBYChange);
    connect(SpeedBrowseScan, &QToolButton::clicked, this, &TFormPref::SpeedBrowseScanClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormPref::SpeedButton1Click);
    connect(SpeedPersonalBrowse, &QToolButton::clicked, this, &TFormPref::SpeedPersonalBrowseClick);
    connect(SpeedDestBrowse, &QToolButton::clicked, this, &TFormPref::SpeedDestBrowseClick);
    connect(SpeedOcrBrowse, &QToolButton::clicked, this, &TFormPref::SpeedOcrBrowseClick);
    // Every tab is still shown: every control starts from its stored value.
    ReadPreferences();
}

// Example: ShowTabs(true, false, false, false, false, false) leaves only the scan tab, so only its
// key and the print key are read and written.
void TFormPref::ShowTabs(bool scan, bool folders, bool image, bool help, bool index, bool ocr)
{
    const std::pair<QWidget*, bool> tabs[] = {
        { TabScan, scan },
        { TabFolders, folders },
        { TabImage, image },
        { TabHelp, help },
        { TabIndex, index },
        { TabOcr, ocr },
    };
    for (const auto& [tab, shown] : tabs)
        PageControl1->setTabVisible(PageControl1->indexOf(tab), shown);
    // Wide enough for every shown tab's caption, with no scroll arrows
    // hiding one of them.
    // The pages' own least width still holds.
    PageControl1->setMinimumWidth(
        qMax(PageControl1->minimumSizeHint().width(), PageControl1->tabBar()->sizeHint().width() + 8));
}

// Reading and writing both test this, so a hidden tab's stored values are left untouched.
bool TFormPref::TabShown(QWidget* tab) const
{
    return PageControl1->isTabVisible(PageControl1->indexOf(tab));
}

// Only a show the program asks for rereads the store, which drops what was typed before a Cancel.
// A spontaneous show from the window system, such as restoring from minimised, keeps the typed
// values.
void TFormPref::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ReadPreferences();
}

void TFormPref::ReadPreferences()
{
    namespace D = ImagingDefaults;
    const QString none;
    // Filling CBX and CBY fires their change slots. With Sync on and stored X 300 and Y 600, the X
    // fill would copy 300 into Y, and the Y fill would then copy 600 back into X. m_reading stops
    // both.
    m_reading = true;
    if (TabShown(TabFolders)) {
        const TRegIniFile capture(ImagingKeys::Capture);
        EdScanDir->setText(capture.ReadString(none, QStringLiteral("Scan directory"), D::Folder()));
        EdDb->setText(capture.ReadString(none, QStringLiteral("Database directory"), D::Folder()));
        EdPersonal->setText(capture.ReadString(none, QStringLiteral("Home path"), D::Folder()));
        EdDest->setText(capture.ReadString(none, QStringLiteral("Destination path"), D::Folder()));
        RadWin->setChecked(capture.ReadBool(none, QStringLiteral("WinHelp"), false));
        // RadHtml is set to the opposite, so exactly one of the pair ends up checked.
        RadHtml->setChecked(!RadWin->isChecked());
    }
    if (TabShown(TabScan)) {
        const TRegIniFile scan(ImagingKeys::ScanOptions);
        CBSync->setChecked(scan.ReadBool(none, QStringLiteral("Sync"), true));
        CBX->setEditText(scan.ReadString(none, QStringLiteral("X"), D::Resolution));
        CBY->setEditText(scan.ReadString(none, QStringLiteral("Y"), D::Resolution));
        // The stored number is used directly as the index of the pixel-type item.
        CBPixel->setCurrentIndex(scan.ReadInteger(none, QStringLiteral("Pixel type"), 0));
        CBFeederLoaded->setChecked(scan.ReadBool(none, QStringLiteral("Feeder loaded"), false));
        RadUseOptions->setChecked(scan.ReadBool(none, QStringLiteral("Use options"), false));
        CBUI->setChecked(scan.ReadBool(none, QStringLiteral("ShowUI"), false));
        CBCaere->setChecked(scan.ReadBool(none, QStringLiteral("Use Caere"), false));
        CBDuplex->setChecked(scan.ReadBool(none, QStringLiteral("Duplex"), false));
        CBRotate->setChecked(scan.ReadBool(none, QStringLiteral("Rotate"), false));
        EdPaperWidth->setText(scan.ReadString(none, QStringLiteral("Paper width"), D::PaperWidthText));
        EdPaperHeight->setText(scan.ReadString(none, QStringLiteral("Paper height"), D::PaperHeightText));
    }
    if (TabShown(TabImage)) {
        const TRegIniFile image(ImagingKeys::ImageOptions);
        SpinLighten->SetValue(image.ReadInteger(none, QStringLiteral("Lighten"), D::ToneStepPercent));
        SpinDarken->SetValue(image.ReadInteger(none, QStringLiteral("Darken"), D::ToneStepPercent));
        SpinIncrease->SetValue(image.ReadInteger(none, QStringLiteral("Increase"), D::ToneStepPercent));
        SpinDecrease->SetValue(image.ReadInteger(none, QStringLiteral("Decrease"), D::ToneStepPercent));
        SpinJpeg->SetValue(image.ReadInteger(none, QStringLiteral("JPEG quality"), D::JpegQuality));
    }
    if (TabShown(TabOcr)) {
        const TRegIniFile ocr(ImagingKeys::OcrOptions, false);
        EdOcrProg->setText(ocr.ReadString(none, QStringLiteral("OCR Prog"), QString()));
        EdOcrCommand->setText(ocr.ReadString(none, QStringLiteral("OCR Command"), QString()));
        CBNative->setChecked(ocr.ReadBool(none, QStringLiteral("Native OCR"), false));
    }
    {
        // The print values have no tab test and are read every time.
        const TRegIniFile print(ImagingKeys::PrintOptions, false);
        EdImgDPI->SetValue(print.ReadInteger(none, QStringLiteral("Image DPI"), D::ImageDpi));
        EdMinHorzMargin->setText(print.ReadString(none, QStringLiteral("Horizontal margin"), D::Margin));
        EdMinVertMargin->setText(print.ReadString(none, QStringLiteral("Vertical margin"), D::Margin));
    }
    m_reading = false;
}

// Keys are written one after another, and the first key with a failure ends the method with false.
// Keys written before it keep their new values.
bool TFormPref::WritePreferences()
{
    if (TabShown(TabFolders)) {
        KeyWriter capture(ImagingKeys::Capture);
        capture.String(QStringLiteral("Scan directory"), EdScanDir->text());
        capture.String(QStringLiteral("Database directory"), EdDb->text());
        capture.String(QStringLiteral("Home path"), EdPersonal->text());
        capture.String(QStringLiteral("Destination path"), EdDest->text());
        capture.Bool(QStringLiteral("Winhelp"), RadWin->isChecked());
        if (!capture.Ok())
            return false;
    }
    if (TabShown(TabScan)) {
        KeyWriter scan(ImagingKeys::ScanOptions);
        scan.Bool(QStringLiteral("Sync"), CBSync->isChecked());
        scan.String(QStringLiteral("X"), CBX->currentText());
        scan.String(QStringLiteral("Y"), CBY->currentText());
        scan.Integer(QStringLiteral("Pixel type"), CBPixel->currentIndex());
        scan.Bool(QStringLiteral("Feeder loaded"), CBFeederLoaded->isChecked());
        scan.Bool(QStringLiteral("Use options"), RadUseOptions->isChecked());
        scan.Bool(QStringLiteral("Duplex"), CBDuplex->isChecked());
        scan.Bool(QStringLiteral("Use Caere"), CBCaere->isChecked());
        scan.Bool(QStringLiteral("Rotate"), CBRotate->isChecked());
        scan.String(QStringLiteral("Paper width"), EdPaperWidth->text());
        scan.String(QStringLiteral("Paper height"), EdPaperHeight->text());
        scan.Bool(QStringLiteral("ShowUI"), CBUI->isChecked());
        if (!scan.Ok())
            return false;
    }
    if (TabShown(TabImage)) {
        KeyWriter image(ImagingKeys::ImageOptions);
        image.Integer(QStringLiteral("Lighten"), SpinLighten->Value());
        image.Integer(QStringLiteral("Darken"), SpinDarken->Value());
        image.Integer(QStringLiteral("Increase"), SpinIncrease->Value());
        image.Integer(QStringLiteral("Decrease"), SpinDecrease->Value());
        image.Integer(QStringLiteral("Jpeg quality"), SpinJpeg->Value());
        if (!image.Ok())
            return false;
    }
    if (TabShown(TabIndex)) {
        KeyWriter index(ImagingKeys::IndexOptions);
        index.Integer(QStringLiteral("No. Keys"), SpinNoKeys->Value());
        index.Integer(QStringLiteral("Key length"), SpinKeyLen->Value());
        if (!index.Ok())
            return false;
    }
    if (TabShown(TabOcr)) {
        KeyWriter ocr(ImagingKeys::OcrOptions);
        ocr.String(QStringLiteral("OCR Prog"), EdOcrProg->text());
        ocr.String(QStringLiteral("OCR Command"), EdOcrCommand->text());
        ocr.Bool(QStringLiteral("Native OCR"), CBNative->isChecked());
        if (!ocr.Ok())
            return false;
    }
    // Configured is written only when both the folders and the image tabs are shown and their keys
    // were written without failure.
    if (TabShown(TabFolders) && TabShown(TabImage)) {
        KeyWriter capture(ImagingKeys::Capture);
        capture.Bool(QStringLiteral("Configured"), true);
        if (!capture.Ok())
            return false;
    }
    // A DPI below the minimum is raised in the control too, so the dialog shows the value that is
    // stored.
    if (EdImgDPI->Value() < ImagingDefaults::MinimumImageDpi)
        EdImgDPI->SetValue(ImagingDefaults::MinimumImageDpi);
    KeyWriter print(ImagingKeys::PrintOptions);
    print.Integer(QStringLiteral("Image DPI"), EdImgDPI->Value());
    print.String(QStringLiteral("Horizontal margin"), EdMinHorzMargin->text());
    print.String(QStringLiteral("Vertical margin"), EdMinVertMargin->text());
    return print.Ok();
}

void TFormPref::ButOkClick()
{
    // A value the store refused keeps the dialog open with what was typed.
    if (WritePreferences())
        accept();
}

void TFormPref::ButHelpClick()
{
    ShowImagingHelp({ QStringLiteral("capture.chm"), QStringLiteral("pref.htm") });
}

// Example: typing 300 into X with Sync on sets Y to 300. The Y change then finds equal texts and
// stops, so the two slots never call each other in a loop.
void TFormPref::CBXChange()
{
    // Only a differing text is copied: copying it back would put the cursor
    // of the box being typed in at its end.
    if (!m_reading && CBSync->isChecked() && CBY->currentText() != CBX->currentText())
        CBY->setEditText(CBX->currentText());
}

void TFormPref::CBYChange()
{
    if (!m_reading && CBSync->isChecked() && CBX->currentText() != CBY->currentText())
        CBX->setEditText(CBY->currentText());
}

// The text is replaced only when the folder dialog's Execute returns true.
void TFormPref::BrowseFolder(QLineEdit* edit)
{
    if (FB1->Execute())
        edit->setText(FB1->SelectedFolder);
}

void TFormPref::SpeedBrowseScanClick()
{
    BrowseFolder(EdScanDir);
}

void TFormPref::SpeedButton1Click()
{
    BrowseFolder(EdDb);
}

void TFormPref::SpeedPersonalBrowseClick()
{
    BrowseFolder(EdPersonal);
}

void TFormPref::SpeedDestBrowseClick()
{
    BrowseFolder(EdDest);
}

void TFormPref::SpeedOcrBrowseClick()
{
    // The OCR program is picked as a file through OpenDialog1 rather than the folder browser.
    if (OpenDialog1->Execute())
        EdOcrProg->setText(OpenDialog1->FileName);
}
