// The operations of TQBSImg that ask first: free rotation, zoom, printing.
#include "dialogs.h"
#include "dibgraphicprinter.h"
#include "formcrop.h"
#include "formprint.h"
#include "formrotatescale.h"
#include "imagescrollbox.h"
#include "qbsimg.h"
#include "spinedit.h"
#include "stretchimage.h"
#include "toneforms.h"

#include <QComboBox>
#include <QLineEdit>
#include <stdexcept>

void TQBSImg::RotArb()
{
    TFormRotate form;
    // The angle is the edit's text as a whole number, and Rotate turns the picture
    // counter-clockwise by it.
    if (ExecModal(form) == QDialog::Accepted)
        Rotate(StrToInt(form.EdAngle->text()));
}

void TQBSImg::Scale()
{
    TFormScale form;
    if (ExecModal(form) == QDialog::Accepted)
        ImageBox->SetZoomPercent(StrToInt(form.CBPC->currentText()));
}

void TQBSImg::Print()
{
    // The printer dialog comes before the print options, and cancelling either one prints nothing.
    if (!PrintDialog->Execute())
        return;
    TFormPrint form;
    if (ExecModal(form) != QDialog::Accepted)
        return;
    TDibGraphicPrinter printer;
    // Print mode, width and height all come from the options form, and the view's picture is
    // printed as it stands.
    printer.SetPrintMode(static_cast<TEnvisionPrintMode>(form.PrintMode));
    printer.SetWidth(form.SpinWidth->Value());
    printer.SetHeight(form.SpinHeight->Value());
    // A failed print is thrown with the printer's own error text, and the picture stays as it was.
    if (!printer.Print(ImageBox->Graphic()))
        throw std::runtime_error(printer.ErrorText().toStdString());
}

void TQBSImg::Crop()
{
    TFormCrop form;
    // The form gets the picture's size and the picture itself, so it can show the picture and work
    // out a selection from it.
    form.PicWidth = ImageBox->Graphic().Width();
    form.PicHeight = ImageBox->Graphic().Height();
    form.Image1->SetGraphic(ImageBox->Graphic());
    // OK without a selection keeps the picture rather than emptying it.
    if (ExecModal(form) != QDialog::Accepted || !form.Selected)
        return;
    // The view takes the form's cropped result. The start and end points are then kept in the Crop
    // members together with the crop control's size at that moment.
    ImageBox->Graphic() = form.Image2->Graphic();
    ImageBox->Redraw(true);
    CropTop = form.StartY;
    CropLeft = form.StartX;
    CropBottom = form.EndY;
    CropRight = form.EndX;
    CropViewWidth = form.Image1->width();
    CropViewHeight = form.Image1->height();
}

void TQBSImg::RunToneForm(TToneForm& form)
{
    form.SetPicture(ImageBox->Graphic());
    // The dialog's return value is not used, because only the Cancelled flag decides whether the
    // result is kept.
    ExecModal(form);
    // Closing in any way but Cancel keeps the preview.
    if (form.Cancelled)
        return;
    // The whole picture, not the screen-sized preview.
    ImageBox->Graphic() = form.ResultPicture();
    ImageBox->Redraw(true);
}

void TQBSImg::Tint()
{
    TFormTint form;
    // Tint, Brightness and Contrast differ only in the form they build; RunToneForm does the rest.
    RunToneForm(form);
}

void TQBSImg::Brightness()
{
    TFormBrightness form;
    RunToneForm(form);
}

void TQBSImg::Contrast()
{
    TFormContrast form;
    RunToneForm(form);
}
