// The one-click picture operations and the colour balance of TQBSImg.
#include "colourbalance.h"
#include "gauge.h"
#include "imagescrollbox.h"
#include "imagetransforms.h"
#include "qbsimg.h"

#include <stdexcept>

void TQBSImg::RunTransform(TImageTransform& transform, const QString& verb, const TransformSteps& steps)
{
    // The status text is saved only when there is a status bar, and only when keepStatus asks for
    // it; otherwise SavedStatus keeps whatever an earlier call left there.
    if (StatusBar) {
        if (steps.keepStatus)
            SavedStatus = StatusText();
        SetStatusText(verb);
    }
    // Of the operations here, only Rotate resets the gauge to 0 of 0..100 before it starts.
    if (steps.resetGauge && Gauge) {
        Gauge->SetMinValue(0);
        Gauge->SetMaxValue(100);
        Gauge->SetProgress(0);
    }
    // When showProgress is false, no handler is set here, so the gauge does not move during the
    // transform.
    if (steps.showProgress)
        transform.OnProgress = [this](int percent) { GrProgress(nullptr, static_cast<unsigned char>(percent)); };
    // A failure leaves the picture as it was and the verb on show.
    if (!transform.ApplyTransform(ImageBox->Graphic()))
        throw std::runtime_error(transform.ErrorText().toStdString());
    // Example: ToGrey runs with keepStatus false, so afterwards the status bar is empty. Rotate
    // puts back the text it saved at the start.
    SetStatusText(steps.keepStatus ? SavedStatus : QString());
    ImageBox->Redraw(true);
}

void TQBSImg::Rotate(int degrees)
{
    TRotateTransform transform;
    transform.Angle = degrees;
    // showProgress keeps its default of true, so the gauge follows the rotation from 0.
    RunTransform(transform, QStringLiteral("Rotating"), { .keepStatus = true, .resetGauge = true });
}

void TQBSImg::FlipHorz()
{
    TFlipHorizontalTransform transform;
    RunTransform(transform, QStringLiteral("Flipping"), { .keepStatus = true });
}

void TQBSImg::FlipVert()
{
    TFlipVerticalTransform transform;
    RunTransform(transform, QStringLiteral("Flipping"), { .keepStatus = true });
}

void TQBSImg::BrightNess(int percent)
{
    TBrightnessTransform transform;
    transform.SetPercent(percent);
    RunTransform(transform, QStringLiteral("Adjusting brightness"), { .keepStatus = true });
}

void TQBSImg::Darken()
{
    // Trace of the status text: the new verb is shown, then RunTransform saves it and shows
    // "Adjusting brightness", then restores "Reducing brightness", and finally the text from
    // before comes back. If BrightNess throws, this last restore is skipped.
    const QString before = StatusText();
    SetStatusText(QStringLiteral("Reducing brightness"));
    // The stored step is negated, because a negative percent darkens.
    BrightNess(-DarkenPercent);
    SetStatusText(before);
}

void TQBSImg::Brighten()
{
    const QString before = StatusText();
    SetStatusText(QStringLiteral("Increasing brightness"));
    // Brighten mirrors Darken but uses LightenPercent, which stays positive.
    BrightNess(LightenPercent);
    SetStatusText(before);
}

void TQBSImg::Contrast(bool increase)
{
    TContrastTransform transform;
    transform.Increase = increase;
    // Each call moves the contrast by one step, in the direction increase chooses.
    RunTransform(transform, QStringLiteral("Adjusting contrast"), { .keepStatus = true });
}

void TQBSImg::ToGrey()
{
    TConvertToGrayTransform transform;
    RunTransform(transform, QStringLiteral("Converting to greyscale"), { .keepStatus = false });
}

void TQBSImg::Emboss()
{
    TEmbossTransform transform;
    RunTransform(transform, QStringLiteral("Embossing"), { .keepStatus = false });
}

void TQBSImg::Sharpen()
{
    TSharpenTransform transform;
    RunTransform(transform, QStringLiteral("Sharpening"), { .keepStatus = false });
}

void TQBSImg::Smooth()
{
    TSmoothTransform transform;
    // Smooth and Negative run without progress, and both clear the status text when they finish.
    RunTransform(transform, QStringLiteral("Smoothing"), { .keepStatus = false, .showProgress = false });
}

void TQBSImg::Negative()
{
    TNegativeTransform transform;
    RunTransform(transform, QStringLiteral("Creating negative"), { .keepStatus = false, .showProgress = false });
}

void TQBSImg::Balance(float red, float green, float blue)
{
    // The pass works on a 32 bpp copy; the view then takes that copy.
    TDibGraphic working = ImageBox->Graphic().ConvertedTo32();
    // The balance uses no status text and no gauge, and the view takes the 32 bpp copy, so the
    // picture's depth afterwards is 32 bpp.
    ColourBalance(working, red, green, blue);
    ImageBox->Graphic() = working;
    ImageBox->Redraw(true);
}

void TQBSImg::Sepia1()
{
    // The two sepia tones are just Balance with the fixed gamma triples Sepia1Gammas and
    // Sepia2Gammas.
    Balance(Sepia1Gammas.Red, Sepia1Gammas.Green, Sepia1Gammas.Blue);
}

void TQBSImg::Sepia2()
{
    Balance(Sepia2Gammas.Red, Sepia2Gammas.Green, Sepia2Gammas.Blue);
}
