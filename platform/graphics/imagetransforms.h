#pragma once
// The picture transforms: rotate, flip, resize, brightness, contrast, grey,
// emboss, sharpen, smooth and negative. Each changes a TDibGraphic in place.
//
// Two ways in, doing the same work: one plain function per transform, and the
// class form the program code uses:
//
//     TRotateTransform t;
//     t.Angle = 90;
//     t.OnProgress = [&](int percent) { gauge->setValue(percent); };
//     if (!t.ApplyTransform(picture))
//         show(t.ErrorText());
//
// Depths: flips, quarter turns and negative keep 1/4/8 bpp pictures as they
// are (exact and cheap); brightness, contrast and negative change a palette
// picture's colour table only. Resize, free rotation and the 3x3 kernels work
// on each pixel's colour, so they turn palette pictures into 24 bpp first (an
// 8 bpp grey picture stays 8 bpp grey). 32 bpp pictures keep their X byte
// (free rotation and resize resample it like a colour).
//
// Progress: 0, then rising percentages by bands of rows, then 100, always on
// the calling thread. Large pictures are worked on several threads; the call
// returns when the whole picture is done.
//
// Failure (an empty picture, a size that is not allowed) returns false with a
// message and leaves the picture as it was.
#include "dibgraphic.h"

#include <QString>
#include <functional>

using TProgressEvent = std::function<void(int percent)>;

// Luminance of a colour with the weights 0.299, 0.587, 0.114 in 8-bit fixed
// point (77, 150, 29 out of 256): 0..255. The grey transform and the colour
// balance pass both use it.
inline int Luminance(int red, int green, int blue)
{
    return (77 * red + 150 * green + 29 * blue + 128) >> 8;
}

// Rotates counter-clockwise by `degrees` (negative turns clockwise). Multiples
// of 90 are exact and keep the depth; other angles resample bilinearly into
// the bounding box of the turned picture and fill the corners it leaves
// uncovered with `background`.
bool RotatePicture(TDibGraphic& picture, double degrees, QRgb background = qRgb(255, 255, 255),
    const TProgressEvent& progress = {}, QString* errorText = nullptr);
// Mirrors left and right.
bool FlipPictureHorizontally(TDibGraphic& picture, const TProgressEvent& progress = {}, QString* errorText = nullptr);
// Mirrors top and bottom.
bool FlipPictureVertically(TDibGraphic& picture, const TProgressEvent& progress = {}, QString* errorText = nullptr);
// Scales to exactly width x height: area averaging where a side shrinks,
// bilinear where it grows.
bool ResizePicture(
    TDibGraphic& picture, int width, int height, const TProgressEvent& progress = {}, QString* errorText = nullptr);
// Adds `percent` of full scale (255) to every channel, limited to 0..255:
// +3 adds 8, -100 makes the picture black.
bool ChangePictureBrightness(
    TDibGraphic& picture, int percent, const TProgressEvent& progress = {}, QString* errorText = nullptr);
// One contrast step: each channel's distance from mid-grey (127.5) times 1.25
// (increase) or times 0.8 (decrease), limited to 0..255.
bool ChangePictureContrast(
    TDibGraphic& picture, bool increase, const TProgressEvent& progress = {}, QString* errorText = nullptr);
// Makes an 8 bpp grey picture of Luminance().
bool ConvertPictureToGrey(TDibGraphic& picture, const TProgressEvent& progress = {}, QString* errorText = nullptr);
// 3x3 relief: [-1 -1 0; -1 0 1; 0 1 1] per channel, plus 128.
bool EmbossPicture(TDibGraphic& picture, const TProgressEvent& progress = {}, QString* errorText = nullptr);
// 3x3 sharpen: [0 -1 0; -1 5 -1; 0 -1 0] per channel.
bool SharpenPicture(TDibGraphic& picture, const TProgressEvent& progress = {}, QString* errorText = nullptr);
// 3x3 smooth: [1 2 1; 2 4 2; 1 2 1] / 16 per channel.
bool SmoothPicture(TDibGraphic& picture, const TProgressEvent& progress = {}, QString* errorText = nullptr);
// 255 - value for every channel.
bool MakePictureNegative(TDibGraphic& picture, const TProgressEvent& progress = {}, QString* errorText = nullptr);

// The class form. Set the fields, then ApplyTransform.
class TImageTransform {
public:
    virtual ~TImageTransform() = default;

    // Called with 0..100 on the calling thread while the transform works.
    TProgressEvent OnProgress;

    // Transforms the picture in place; false (picture unchanged) when it
    // cannot, with the reason in ErrorText().
    bool ApplyTransform(TDibGraphic& picture);
    QString ErrorText() const { return m_error; }

protected:
    virtual bool Transform(TDibGraphic& picture, QString* errorText) = 0;

private:
    QString m_error;
};

// A transform without settings: runs its function.
template <bool (*Function)(TDibGraphic&, const TProgressEvent&, QString*)>
class TPlainTransform : public TImageTransform {
protected:
    bool Transform(TDibGraphic& picture, QString* errorText) override
    {
        return Function(picture, OnProgress, errorText);
    }
};

class TRotateTransform : public TImageTransform {
public:
    double Angle = 0; // degrees, counter-clockwise
    QRgb BackgroundColor = qRgb(255, 255, 255);

protected:
    bool Transform(TDibGraphic& picture, QString* errorText) override;
};

class TFlipHorizontalTransform : public TPlainTransform<FlipPictureHorizontally> { };

class TFlipVerticalTransform : public TPlainTransform<FlipPictureVertically> { };

class TResizeTransform : public TImageTransform {
public:
    int Width = 0;
    int Height = 0;

protected:
    bool Transform(TDibGraphic& picture, QString* errorText) override;
};

class TBrightnessTransform : public TImageTransform {
public:
    int Percent = 0;
    void SetPercent(int percent) { Percent = percent; }

protected:
    bool Transform(TDibGraphic& picture, QString* errorText) override;
};

class TContrastTransform : public TImageTransform {
public:
    bool Increase = true;

protected:
    bool Transform(TDibGraphic& picture, QString* errorText) override;
};

class TConvertToGrayTransform : public TPlainTransform<ConvertPictureToGrey> { };

class TEmbossTransform : public TPlainTransform<EmbossPicture> { };

class TSharpenTransform : public TPlainTransform<SharpenPicture> { };

class TSmoothTransform : public TPlainTransform<SmoothPicture> { };

class TNegativeTransform : public TPlainTransform<MakePictureNegative> { };
