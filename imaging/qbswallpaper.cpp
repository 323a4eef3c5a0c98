// The picture object's wallpaper: a BMP in the Windows folder, recorded in
// the desktop settings and applied.
#include "dialogs.h"
#include "formwallpaper.h"
#include "imagescrollbox.h"
#include "qbsimg.h"
#include "wallpaperfile.h"

#include <QRadioButton>

void TQBSImg::SetAsWallpaper()
{
    TFormWallpaper form;
    if (ExecModal(form) != QDialog::Accepted || form.Cancelled)
        return;

    const TWallpaperStyle style = form.RadCentre->isChecked() ? TWallpaperStyle::Centre
        : form.RadStretch->isChecked()                        ? TWallpaperStyle::Stretch
                                                              : TWallpaperStyle::Tile;
    // The bitmap is named as the suite names the files it makes, lower-cased.
    SetDesktopWallpaper(ImageBox->Graphic(), WallpaperBitmapPath(CurrentFile.toLower()), style, true);
}
