// The class form of the transforms: each hands its fields to its function.
#include "imagetransforms.h"

bool TImageTransform::ApplyTransform(TDibGraphic& picture)
{
    // Cleared first so that after a success ErrorText() is empty, not the message from an earlier
    // call.
    m_error.clear();
    return Transform(picture, &m_error);
}

bool TRotateTransform::Transform(TDibGraphic& picture, QString* errorText)
{
    // Each override only forwards its public fields and OnProgress to the matching free function,
    // so both entry points do the same work.
    return RotatePicture(picture, Angle, BackgroundColor, OnProgress, errorText);
}

bool TResizeTransform::Transform(TDibGraphic& picture, QString* errorText)
{
    return ResizePicture(picture, Width, Height, OnProgress, errorText);
}

bool TBrightnessTransform::Transform(TDibGraphic& picture, QString* errorText)
{
    return ChangePictureBrightness(picture, Percent, OnProgress, errorText);
}

bool TContrastTransform::Transform(TDibGraphic& picture, QString* errorText)
{
    return ChangePictureContrast(picture, Increase, OnProgress, errorText);
}
