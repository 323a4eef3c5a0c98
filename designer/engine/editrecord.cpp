#include "editrecord.h"

#include "colourbalance.h"
#include "imagetransforms.h"
#include "picturefiles.h"
#include "picturescaler.h"
#include "thumbnailpicture.h"

#include <algorithm>
#include <cstdlib>

void RecordEdit(TEditRecord& record, const TEditStep& step)
{
    switch (step.Kind) {
    case TEditKind::Rotate:
    case TEditKind::Sepia1:
    case TEditKind::Sepia2:
        break;
    case TEditKind::FlipHorizontal:
        record.FlipHorizontal = !record.FlipHorizontal;
        break;
    case TEditKind::FlipVertical:
        record.FlipVertical = !record.FlipVertical;
        break;
    case TEditKind::Grey:
        record.Grey = true;
        break;
    case TEditKind::Negative:
        record.Negative = true;
        break;
    case TEditKind::Brightness:
        record.Brightness += step.Amount;
        break;
    case TEditKind::Contrast:
        record.Contrast += step.Amount > 0 ? 1 : -1;
        break;
    case TEditKind::Emboss:
        ++record.Emboss;
        break;
    case TEditKind::Sharpen:
        ++record.Sharpness;
        break;
    case TEditKind::Smooth:
        --record.Sharpness;
        break;
    }
}

bool ApplyEdit(TDibGraphic& picture, const TEditStep& step, QString* errorText)
{
    switch (step.Kind) {
    case TEditKind::Rotate:
        return RotatePicture(picture, step.Amount, qRgb(255, 255, 255), {}, errorText);
    case TEditKind::FlipHorizontal:
        return FlipPictureHorizontally(picture, {}, errorText);
    case TEditKind::FlipVertical:
        return FlipPictureVertically(picture, {}, errorText);
    case TEditKind::Grey:
        return ConvertPictureToGrey(picture, {}, errorText);
    case TEditKind::Negative:
        return MakePictureNegative(picture, {}, errorText);
    case TEditKind::Brightness:
        return ChangePictureBrightness(picture, step.Amount, {}, errorText);
    case TEditKind::Contrast:
        return ChangePictureContrast(picture, step.Amount > 0, {}, errorText);
    case TEditKind::Emboss:
        return EmbossPicture(picture, {}, errorText);
    case TEditKind::Sharpen:
        return SharpenPicture(picture, {}, errorText);
    case TEditKind::Smooth:
        return SmoothPicture(picture, {}, errorText);
    case TEditKind::Sepia1:
    case TEditKind::Sepia2: {
        if (picture.IsEmpty()) {
            if (errorText)
                *errorText = QStringLiteral("There is no picture to tone.");
            return false;
        }
        TDibGraphic working = picture.ConvertedTo32();
        ColourBalance(working, step.Kind == TEditKind::Sepia1 ? Sepia1Gammas : Sepia2Gammas);
        picture = working;
        return true;
    }
    }
    return false;
}

bool ApplyEdits(TDibGraphic& picture, const TEditList& edits, QString* errorText)
{
    for (const TEditStep& step : edits)
        if (!ApplyEdit(picture, step, errorText))
            return false;
    return true;
}

TEditRecord BoundedRecord(const TEditRecord& stored)
{
    TEditRecord bounded = stored;
    // In 64 bits: the negation of INT_MIN does not fit an int.
    const qint64 turn = stored.RotationSum;
    bounded.RotationSum = int(turn > 0 ? (turn - 1) % 360 + 1 : -(-turn % 360));
    bounded.Brightness = std::clamp(stored.Brightness, -MaxStoredBrightness, MaxStoredBrightness);
    bounded.Contrast = std::clamp(stored.Contrast, -MaxStoredEditSteps, MaxStoredEditSteps);
    bounded.Emboss = std::clamp(stored.Emboss, 0, MaxStoredEditSteps);
    bounded.Sharpness = std::clamp(stored.Sharpness, -MaxStoredEditSteps, MaxStoredEditSteps);
    return bounded;
}

TEditList ReplaySteps(const TEditRecord& record)
{
    const TEditRecord stored = BoundedRecord(record);
    TEditList steps;
    auto repeat = [&steps](TEditKind kind, int times, int amount = 0) {
        for (int i = 0; i < times; ++i)
            steps.append({ kind, amount });
    };
    if (stored.RotationSum > 0)
        steps.append({ TEditKind::Rotate, stored.RotationSum });
    repeat(TEditKind::FlipHorizontal, stored.FlipHorizontal ? 1 : 0);
    repeat(TEditKind::FlipVertical, stored.FlipVertical ? 1 : 0);
    repeat(TEditKind::Grey, stored.Grey ? 1 : 0);
    repeat(TEditKind::Negative, stored.Negative ? 1 : 0);
    if (stored.Brightness != 0)
        steps.append({ TEditKind::Brightness, stored.Brightness });
    repeat(TEditKind::Contrast, std::abs(stored.Contrast), stored.Contrast > 0 ? 1 : -1);
    repeat(TEditKind::Emboss, std::max(stored.Emboss, 0));
    repeat(stored.Sharpness > 0 ? TEditKind::Sharpen : TEditKind::Smooth, std::abs(stored.Sharpness));
    return steps;
}

bool MakeFullSizePicture(const QString& sourcePath, const TEditList& edits, TDibGraphic& picture, QString* errorText)
{
    TDibGraphic loaded;
    if (!LoadPictureFile(sourcePath, loaded, errorText) || !ApplyEdits(loaded, edits, errorText))
        return false;
    picture = loaded;
    return true;
}

TDibGraphic ShrinkToFit(const TDibGraphic& picture, QSize box)
{
    if (picture.IsEmpty() || (picture.Width() <= box.width() && picture.Height() <= box.height()))
        return picture;
    const double scale = std::min(double(box.width()) / picture.Width(), double(box.height()) / picture.Height());
    const int width = std::max(1, int(picture.Width() * scale + 0.5));
    const int height = std::max(1, int(picture.Height() * scale + 0.5));
    const QImage scaled = TPictureScaler(picture, width, height).ScaleAll();
    return TDibGraphic::FromQImage(scaled.convertToFormat(QImage::Format_BGR888));
}

bool LoadShownPicture(const QString& sourcePath, TDibGraphic& picture, QString* errorText)
{
    // A JPEG is decoded at the DCT scale that just covers the panel; other
    // formats are reduced after decoding.
    TDibGraphic loaded;
    QSize sourceSize;
    if (!LoadThumbnailPicture(sourcePath, FramePictureBox, loaded, &sourceSize, errorText))
        return false;
    // A reduced picture is 24-bit as the shrunken ones always were, so the
    // edits see the same pixels whichever way it was made.
    if (QSize(loaded.Width(), loaded.Height()) != sourceSize && loaded.BitCount() != 24)
        loaded = loaded.ConvertedTo24();
    picture = loaded;
    return true;
}
