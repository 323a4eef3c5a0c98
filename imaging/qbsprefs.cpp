// The imaging preferences of TQBSImg: reading them from the settings store
// and the preferences dialog.
#include "dialogs.h"
#include "formpref.h"
#include "imagingkeys.h"
#include "qbsimg.h"
#include "regstore.h"
#include "spinedit.h"

#include <QCheckBox>
#include <QLineEdit>

void TQBSImg::ReadRegistry()
{
    namespace D = ImagingDefaults;
    // The empty section name means every value is read directly under its key.
    const QString none;
    {
        // Each settings object lives in its own block, so it is destroyed before the next key is
        // opened.
        const TRegIniFile capture(ImagingKeys::Capture);
        // All five folders fall back to D::Folder() when they are missing.
        ScanDirectory = capture.ReadString(none, QStringLiteral("Scan directory"), D::Folder());
        DatabaseDirectory = capture.ReadString(none, QStringLiteral("Database directory"), D::Folder());
        HomePath = capture.ReadString(none, QStringLiteral("Home path"), D::Folder());
        DestinationPath = capture.ReadString(none, QStringLiteral("Destination path"), D::Folder());
        PictureDirectory = capture.ReadString(none, QStringLiteral("Picture Directory"), D::Folder());
    }
    {
        const TRegIniFile scan(ImagingKeys::ScanOptions);
        // X and Y are stored as text and pass through ScanDpiTextOrDefault, with D::Resolution as
        // the value when they are absent.
        ScanX = D::ScanDpiTextOrDefault(scan.ReadString(none, QStringLiteral("X"), D::Resolution));
        ScanY = D::ScanDpiTextOrDefault(scan.ReadString(none, QStringLiteral("Y"), D::Resolution));
        // The remaining scan options default to 0 or false when they are absent.
        PixelType = scan.ReadInteger(none, QStringLiteral("Pixel type"), 0);
        FeederLoaded = scan.ReadBool(none, QStringLiteral("Feeder loaded"), false);
        UseOptions = scan.ReadBool(none, QStringLiteral("Use options"), false);
        ShowUI = scan.ReadBool(none, QStringLiteral("ShowUI"), false);
        UseCaere = scan.ReadBool(none, QStringLiteral("Use Caere"), false);
        Duplex = scan.ReadBool(none, QStringLiteral("Duplex"), false);
        ScanRotate = scan.ReadBool(none, QStringLiteral("Rotate"), false);
        // Stored as typed, with either decimal mark; a text that is no
        // number reads as the default rather than failing the caller.
        PaperWidth = float(ParseDoubleOr(
            scan.ReadString(none, QStringLiteral("Paper width"), D::PaperWidthText), D::PaperWidthInches));
        PaperHeight = float(ParseDoubleOr(
            scan.ReadString(none, QStringLiteral("Paper height"), D::PaperHeightText), D::PaperHeightInches));
    }
    {
        const TRegIniFile image(ImagingKeys::ImageOptions);
        // All four tone steps fall back to ToneStepPercent. Lighten drives Brighten, and Darken
        // drives Darken.
        LightenPercent = image.ReadInteger(none, QStringLiteral("Lighten"), D::ToneStepPercent);
        DarkenPercent = image.ReadInteger(none, QStringLiteral("Darken"), D::ToneStepPercent);
        IncreasePercent = image.ReadInteger(none, QStringLiteral("Increase"), D::ToneStepPercent);
        DecreasePercent = image.ReadInteger(none, QStringLiteral("Decrease"), D::ToneStepPercent);
        // JpegQuality is only read here; this code never writes it.
        JpegQuality = image.ReadInteger(none, QStringLiteral("JPEG quality"), D::JpegQuality);
    }
    {
        // The OCR key is opened with false as its second argument, just as the helpers open their
        // keys. Missing OCR values read as empty strings and false.
        const TRegIniFile ocr(ImagingKeys::OcrOptions, false);
        OcrProgram = ocr.ReadString(none, QStringLiteral("OCR Prog"), QString());
        OcrCommand = ocr.ReadString(none, QStringLiteral("OCR Command"), QString());
        NativeOcr = ocr.ReadBool(none, QStringLiteral("Native OCR"), false);
    }
    {
        const TRegIniFile options(ImagingKeys::Options);
        // AllEnabled is the one value read from the general options key.
        AllEnabled = options.ReadBool(none, QStringLiteral("All enabled"), false);
    }
}

bool TQBSImg::Preferences(
    bool scanTab, bool foldersTab, bool imageTab, bool helpTab, bool /*ignored*/, bool indexTab, bool ocrTab)
{
    // Stays false unless the dialog is closed with OK.
    bool accepted = false;
    {
        // The form lives in its own block, so it is destroyed before the settings are read again.
        TFormPref form;
        // The unnamed fifth flag is not passed on, so it has no effect on which tabs show.
        form.ShowTabs(scanTab, foldersTab, imageTab, helpTab, indexTab, ocrTab);
        if (ExecModal(form) == QDialog::Accepted) {
            accepted = true;
            // These members are copied from the form only on OK. The ReadRegistry call below then
            // overwrites the three OCR members with the stored values, while the index, volume and
            // file-type members keep what the form gave.
            IndexKeys = form.SpinNoKeys->Value();
            KeyLength = form.SpinKeyLen->Value();
            Volume = form.SpinVol->Value();
            RegisterJpg = form.CBJpeg->isChecked();
            RegisterTif = form.CBTiff->isChecked();
            RegisterBmp = form.CBBmp->isChecked();
            OcrCommand = form.EdOcrCommand->text();
            OcrProgram = form.EdOcrProg->text();
            NativeOcr = form.CBNative->isChecked();
        }
    }
    // This runs on Cancel too, so the preference members always match the store after the dialog.
    ReadRegistry();
    return accepted;
}
