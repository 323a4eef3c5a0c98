/*
 * Builds the picture object around the caller's view. The four constructors all delegate to one,
 * which stores the view, status bar and gauge and then calls SetParameters to create the
 * readers/writers and dialogs and load the preferences. Status bar and gauge may be null; the
 * helpers here then do nothing or return empty text.
 */
#include "qbsimg.h"

#include "gauge.h"
#include "imagescrollbox.h"
#include "picturetype.h"

#include <QApplication>

TQBSImg::TQBSImg(TImageScrollBox* box)
    : TQBSImg(box, nullptr, nullptr)
{ }

TQBSImg::TQBSImg(TImageScrollBox* box, TStatusBar* status)
    : TQBSImg(box, status, nullptr)
{ }

TQBSImg::TQBSImg(TImageScrollBox* box, TCGauge* gauge)
    : TQBSImg(box, nullptr, gauge)
{ }

TQBSImg::TQBSImg(TImageScrollBox* box, TStatusBar* status, TCGauge* gauge)
    : ImageBox(box)
    , Gauge(gauge)
    , StatusBar(status)
{
    SetParameters();
}

TQBSImg::~TQBSImg()
{
    // Only the readers/writers are freed here; the dialogs are parented to the application object.
    DeleteGraphics();
}

void TQBSImg::SetParameters()
{
    CreateGraphics();
    // The dialogs belong to the application, as the forms' common dialogs do.
    SaveDialog = new TSavePictureDialog(qApp);
    OpenDialog = new TOpenPictureDialog(qApp);
    PrintDialog = new TPrintDialog(qApp);
    LoadedType = ltNone;
    CurrentFile.clear();
    // Preferences are read last, after the load state has been reset.
    ReadRegistry();
}

void TQBSImg::GrProgress(QObject*, unsigned char percent)
{
    if (!Gauge)
        return;
    Gauge->SetProgress(percent);
    Gauge->repaint(); // the transform holds the event loop until it ends
}

int TQBSImg::GetGrFileType(AnsiString file)
{
    // The type comes from PictureTypeOfFile, the same lookup that SaveFile uses to choose a
    // writer.
    return PictureTypeOfFile(file);
}

QString TQBSImg::StatusText() const
{
    return StatusBar ? StatusBar->SimpleText() : QString();
}

void TQBSImg::SetStatusText(const QString& text)
{
    if (!StatusBar)
        return;
    StatusBar->SetSimpleText(text);
    StatusBar->repaint();
}
