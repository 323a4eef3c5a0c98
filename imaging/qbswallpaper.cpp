// The picture object's wallpaper: a BMP in the Windows folder, recorded in
// the desktop settings and applied.
#include "bmpgraphic.h"
#include "dialogs.h"
#include "formwallpaper.h"
#include "imagescrollbox.h"
#include "paths.h"
#include "qbsimg.h"
#include "regstore.h"
#include "wallpaper.h"

#include <QRadioButton>
#include <stdexcept>

void TQBSImg::SetAsWallpaper()
{
    TFormWallpaper form;
    if (ExecModal(form) != QDialog::Accepted || form.Cancelled)
        return;

    // The picture's name with its last four characters (the extension, for
    // a three-letter one) turned into ".bmp".
    QString name = ExtractFileName(CurrentFile);
    if (name.contains(QLatin1Char('.')))
        name.chop(4);
    const QString path = WindowsFolder() + name + QStringLiteral(".bmp");
    BitmapGraphic->AssignPicture(ImageBox->Graphic());
    const bool saved = BitmapGraphic->SaveToFile(path);
    BitmapGraphic->Clear();
    if (!saved)
        throw std::runtime_error(BitmapGraphic->ErrorText().toStdString());

    TRegistry desktop;
    const auto write = [&desktop](const QString& value, const QString& text) {
        if (!desktop.WriteString(value, text))
            throw std::runtime_error(desktop.ErrorText().toStdString());
    };
    if (!desktop.OpenKey(QStringLiteral("\\Control panel\\desktop"), true))
        throw std::runtime_error(desktop.ErrorText().toStdString());
    TWallpaperStyle style = TWallpaperStyle::Tile;
    write(QStringLiteral("wallpaper"), path);
    if (form.RadCentre->isChecked()) {
        style = TWallpaperStyle::Centre;
        write(QStringLiteral("WallpaperStyle"), QStringLiteral("0"));
        write(QStringLiteral("TileWallpaper"), QStringLiteral("0"));
    } else if (form.RadStretch->isChecked()) {
        style = TWallpaperStyle::Stretch;
        write(QStringLiteral("WallpaperStyle"), QStringLiteral("2"));
        write(QStringLiteral("TileWallpaper"), QStringLiteral("0"));
    } else {
        write(QStringLiteral("TileWallpaper"), QStringLiteral("1"));
    }
    desktop.CloseKey();
    // The file and the settings stand either way; a desktop that refused
    // the picture is said, one that cannot be told here is not an error.
    const TWallpaperResult told = TellDesktopWallpaper(path, style);
    if (told.outcome == TWallpaperResult::Failed)
        MessageBox(QStringLiteral("The wallpaper was saved as %1, but the desktop did not take it.\n%2")
                       .arg(path, told.errorText),
            QStringLiteral("Morvell!"), MB_OK | MB_ICONEXCLAMATION);
}
