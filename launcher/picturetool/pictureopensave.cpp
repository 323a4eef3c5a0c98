#include "pictureopensave.h"

#include "application.h"
#include "dibgraphic.h"
#include "imagescrollbox.h"
#include "named.h"
#include "paths.h"
#include "pictureactions.h"
#include "picturefiles.h"
#include "picturetype.h"
#include "qbsimg.h"
#include "shelldialogs.h"
#include "statusbar.h"
#include "text.h"
#include "toolhost.h"

#include <QAction>

TPTOpenDlg* MakePictureOpenDialog(QWidget* owner)
{
    auto* dialog = Named<TPTOpenDlg>("OpenDialog1", owner);
    dialog->Filter = QStringLiteral("Jpeg (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
    return dialog;
}

TPTSaveDlg* MakePictureSaveDialog(QWidget* owner, const QString& filter)
{
    auto* dialog = Named<TPTSaveDlg>("SaveDialog1", owner);
    dialog->DefaultExt = QStringLiteral("jpg");
    dialog->Filter = filter;
    return dialog;
}

QString PictureSaveFilter()
{
    return QStringLiteral(
        "JPEG (*.jpg)|*.jpg|TIFF file (*.tif)|*.tif|Bitmaps (*.bmp)|*.bmp|Portable Network (*.png)|*.png|"
        "Truevision Targa (*.tga)|*.tga|ZSoft PC Paintbrush (*.pcx)|*.pcx|Metafiles (*.wmf)|*.wmf");
}

QString PictureNameForType(const QString& chosen, const QString& typeExtension)
{
    if (PictureTypeOfFile(chosen) == ptUnknown && PictureTypeOfFile(QStringLiteral("x") + typeExtension) != ptUnknown)
        return chosen + typeExtension;
    return PictureSaveName(chosen);
}

bool ReadPictureOrTell(const QString& file, TDibGraphic& picture)
{
    QString error;
    if (LoadPictureFile(file, picture, &error))
        return true;
    TApplication::ShowException(file + QStringLiteral(": ") + error);
    return false;
}

void TPictureOpenSave::CreateOpenSave(TToolForm* window, TQBSImg* const& picture)
{
    OpenDialog1 = MakePictureOpenDialog(window);
    SaveDialog1 = MakePictureSaveDialog(window, PictureSaveFilter());
    ActOpen = MakePictureAction(window, "ActOpen");
    ActSave = MakePictureAction(window, "ActSave");
    ActSave->setEnabled(false);
    QObject::connect(ActOpen, &QAction::triggered, window, [this, window] {
        if (OpenDialog1->Execute())
            window->LoadPicture(OpenDialog1->FileName);
    });
    // The name the picture object writes is the one the dialog asks about.
    SaveDialog1->WrittenName = [this](const QString& chosen, int filterIndex) {
        return PictureNameForType(chosen, FilterExtension(ParseFileFilter(SaveDialog1->Filter).value(filterIndex - 1)));
    };
    QObject::connect(ActSave, &QAction::triggered, window, [this, &picture] {
        SaveDialog1->InitialDir = ExtractFilePath(OpenDialog1->FileName);
        if (!SaveDialog1->Execute())
            return;
        try {
            picture->SaveFile(SaveDialog1->FileName);
        } catch (const std::exception& error) {
            TApplication::ShowException(error);
        }
    });
}

QString TPictureOpenSave::OpenLauncherArgument(ToolHost* host, TToolForm* window, const QString& folder)
{
    QString start = folder;
    const QStringList arguments = host ? host->ProgramArguments() : QStringList();
    if (!arguments.isEmpty() && !arguments.first().isEmpty()) {
        start = ExtractFilePath(arguments.first());
        window->LoadPicture(arguments.first());
    }
    OpenDialog1->InitialDir = start;
    return start;
}

void TPictureOpenSave::ShowPicture(
    const QString& file, const TDibGraphic& picture, TImageScrollBox* view, TStatusBar* status)
{
    OpenDialog1->FileName = file;
    view->Graphic() = picture;
    view->Redraw(true);
    status->SetSimpleText(
        QStringLiteral("%1 (%2*%3)").arg(ExtractFileName(file)).arg(picture.Width()).arg(picture.Height()));
}

bool TPictureOpenSave::RevertPicture(TImageScrollBox* view)
{
    // Every edit is dropped: the current file is read again.
    const QString file = OpenDialog1->FileName;
    if (!view->LoadFromFile(file)) {
        TApplication::ShowException(file + QStringLiteral(": ") + view->ErrorText());
        return false;
    }
    view->Redraw(true);
    return true;
}
