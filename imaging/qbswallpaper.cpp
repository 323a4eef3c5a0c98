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
    SetDesktopWallpaper(ImageBox->Graphic(), WallpaperBitmapPath(CurrentFile), style, true);
}
