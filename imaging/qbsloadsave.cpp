// Loading and saving the picture of TQBSImg.
#include "application.h"
#include "bmpgraphic.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "jpeggraphic.h"
#include "outsidefile.h"
#include "paths.h"
#include "picturefiles.h"
#include "picturetype.h"
#include "qbshelpers.h"
#include "qbsimg.h"
#include "tiffgraphic.h"
#include "tifpages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {
const QString OpenFilter = QStringLiteral("All supported|*.jpg;*.jpeg;*.tif;*.tiff;*.bmp|Tif files|*.tif;*.tiff|"
                                          "Jpeg files|*.jpg;*.jpeg|Bitmap files|*.bmp|Any file|*.*");
const QString SaveFilter = QStringLiteral("Tif file|*.tif|Jpeg file|*.jpg|Bitmap file|*.bmp");
// By LoadedType, and by the save filter's index from 0.
const QString TypeExtensions[] = { QStringLiteral(".tif"), QStringLiteral(".jpg"), QStringLiteral(".bmp") };
const QString MultiPageCopy = QStringLiteral("multitemp.tif");

[[noreturn]] void Throw(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Hands a reader's picture to the view's picture, leaving the reader empty
// so the view's copy is the only one and later changes need not copy it.
TDibGraphic TakePicture(TGraphicFile& graphic)
{
    TDibGraphic picture = graphic.Picture();
    graphic.Clear();
    return picture;
}
} // namespace

void TQBSImg::CreateGraphics()
{
    JpegGraphic = new TJpegGraphic;
    BitmapGraphic = new TBitmapGraphic;
    TiffGraphic = new TTiffGraphic;
}

void TQBSImg::DeleteGraphics()
{
    delete TiffGraphic;
    delete BitmapGraphic;
    delete JpegGraphic;
    TiffGraphic = nullptr;
    BitmapGraphic = nullptr;
    JpegGraphic = nullptr;
}

void TQBSImg::LoadFile(AnsiString file, int shownPage, int shownPageCount, int tiffPage)
{
    const QString path = ResolveExistingPath(file);
    const QString problem = OutsideFileProblem(path, MaxPictureFileBytes);
    if (!problem.isEmpty())
        Throw(QStringLiteral("Cannot open file \"%1\". %2").arg(file, problem));
    QFile stream(path);
    if (!stream.open(QIODevice::ReadOnly))
        Throw(QStringLiteral("Cannot open file \"%1\". %2").arg(file, stream.errorString()));

    // Each reader decodes aside: when none takes the file, the picture on
    // show and the members that describe it stay as they were.
    TDibGraphic picture;
    int loadedType = ltNone;
    int pages = 1;
    if (stream.seek(0) && JpegGraphic->LoadFromStream(stream)) {
        picture = TakePicture(*JpegGraphic);
        loadedType = ltJpeg;
    } else if (LoadTiffPage(stream, path, tiffPage, picture, pages)) {
        loadedType = ltTiff;
    } else if (stream.seek(0) && BitmapGraphic->LoadFromStream(stream)) {
        picture = TakePicture(*BitmapGraphic);
        loadedType = ltBmp;
    }
    stream.close();

    if (loadedType == ltNone) {
        ShowMessage(QStringLiteral("Unsupported file type"));
    } else {
        ImageBox->Graphic() = picture;
        ImageBox->SetAlignClient(true);
        PageCount = pages;
        LoadedType = loadedType;
        CurrentFile = path; // the name on the disk, letter case and all
        SetStatusText(QStringLiteral("%1 Page %2 of %3").arg(CurrentFile).arg(shownPage).arg(shownPageCount));
        ImageBox->Redraw(true);
    }
    TApplication::ProcessMessages();
}

bool TQBSImg::LoadTiffPage(QIODevice& stream, const QString& path, int tiffPage, TDibGraphic& picture, int& pages)
{
    TiffGraphic->Page = tiffPage;
    if (!stream.seek(0) || !TiffGraphic->LoadFromStream(stream))
        return false;
    if (tiffPage > 1 && !path.toLower().contains(QStringLiteral(".tif"))) {
        // Later pages of a file not named as a TIFF are read from a copy so
        // named; when the copy fails, the page read already stands.
        const QString folder = HomePath;
        if (FileCopy(ExtractFilePath(path), ExtractFileName(path), folder, MultiPageCopy, false))
            TiffGraphic->LoadFromFile(JoinPath(folder, MultiPageCopy));
    }
    picture = TakePicture(*TiffGraphic);
    pages = std::max(1, CountTiffPages(path));
    return true;
}

void TQBSImg::LoadFile()
{
    OpenDialog->Filter = OpenFilter;
    if (OpenDialog->Execute())
        LoadFile(OpenDialog->FileName, 1, 1, 0);
}

QString PictureSaveName(const QString& file)
{
    return PictureTypeOfFile(file) == ptUnknown ? file + QStringLiteral(".jpg") : file;
}

void TQBSImg::SaveFile(AnsiString file)
{
    file = PictureSaveName(file);
    const std::unique_ptr<TGraphicFile> graphic = CreateGraphicForType(PictureTypeOfFile(file));
    graphic->AssignPicture(ImageBox->Graphic());
    // Written aside and then put in place: a failure leaves an old file whole.
    if (!graphic->SaveToFile(file))
        Throw(graphic->ErrorText());
}

void TQBSImg::SaveFile()
{
    if (ImageBox->Graphic().IsEmpty()) {
        MessageBox(QStringLiteral("You have no graphic loaded"), QStringLiteral("Morvell!"), MB_OK | MB_ICONSTOP);
        return;
    }
    SaveDialog->Filter = SaveFilter;
    if (!CurrentFile.isEmpty()) {
        const QString lower = CurrentFile.toLower();
        if (lower.contains(QStringLiteral(".tif")))
            SaveDialog->FilterIndex = 1;
        else if (lower.contains(QStringLiteral(".jpg")))
            SaveDialog->FilterIndex = 2;
        else
            SaveDialog->FilterIndex = 3;
        // The loaded name itself, extension and letter case included: that
        // is the file a save under the proposed name replaces, and the
        // question before it names.
        SaveDialog->FileName = ExtractFileName(CurrentFile);
        SaveDialog->InitialDir = ResolveExistingPath(ExtractFilePath(CurrentFile));
    }
    // The extension of the filter goes onto a name that lacks it before the
    // dialog closes, so an existing file of the written name is asked about.
    SaveDialog->WrittenName = [](const QString& chosen, int filterIndex) {
        const QString& extension = TypeExtensions[std::clamp(filterIndex - 1, 0, 2)];
        return chosen.toLower().contains(extension) ? chosen : chosen + extension;
    };
    const bool chosen = SaveDialog->Execute();
    SaveDialog->WrittenName = nullptr;
    if (!chosen)
        return;
    const int index = std::clamp(SaveDialog->FilterIndex - 1, 0, 2);
    const QString name = SaveDialog->FileName;
    TGraphicFile* const graphics[] = { TiffGraphic, JpegGraphic, BitmapGraphic };
    TGraphicFile& graphic = *graphics[index];
    graphic.AssignPicture(ImageBox->Graphic());
    const bool saved = graphic.SaveToFile(name);
    graphic.Clear();
    if (!saved)
        Throw(graphic.ErrorText());
}

int GetTifPages(AnsiString file)
{
    const QString path = ResolveExistingPath(file);
    const QString problem = OutsideFileProblem(path, MaxPictureFileBytes);
    if (!problem.isEmpty())
        Throw(QStringLiteral("Cannot open file \"%1\". %2").arg(file, problem));
    QFile stream(path);
    if (!stream.open(QIODevice::ReadOnly))
        Throw(QStringLiteral("Cannot open file \"%1\". %2").arg(file, stream.errorString()));
    return CountTiffPages(stream);
}
