#include "pictureactions.h"

#include "imagetransforms.h"
#include "morvellbits.h"
#include "text.h"

TEditPlan PlanEdit(TPictureEdit edit)
{
    TEditPlan plan;
    const auto rotate = [&plan](double degrees) {
        auto transform = std::make_unique<TRotateTransform>();
        transform->Angle = degrees;
        plan.Transform = std::move(transform);
        plan.StatusWord = QStringLiteral("Rotating");
        plan.Showing = TEditShowing::FitAndTransition;
    };
    const auto brightness = [&plan](int percent, const char* word) {
        auto transform = std::make_unique<TBrightnessTransform>();
        transform->SetPercent(percent);
        plan.Transform = std::move(transform);
        plan.StatusWord = QString::fromLatin1(word);
    };
    const auto contrast = [&plan](bool increase, const char* word) {
        auto transform = std::make_unique<TContrastTransform>();
        transform->Increase = increase;
        plan.Transform = std::move(transform);
        plan.StatusWord = QString::fromLatin1(word);
    };
    const auto plain = [&plan](std::unique_ptr<TImageTransform> transform, const char* word) {
        plan.Transform = std::move(transform);
        plan.StatusWord = QString::fromLatin1(word);
    };
    switch (edit) {
    case TPictureEdit::Rotate90:
        rotate(90);
        break;
    case TPictureEdit::Rotate180:
        rotate(180);
        break;
    case TPictureEdit::Rotate270:
        rotate(270);
        break;
    case TPictureEdit::Brighten:
        brightness(3, "Brigtening");
        break;
    case TPictureEdit::Darken:
        brightness(-3, "Darkening");
        break;
    case TPictureEdit::IncreaseContrast:
        contrast(true, "Increasing contrast");
        break;
    case TPictureEdit::DecreaseContrast:
        contrast(false, "Decreasing contrast");
        break;
    case TPictureEdit::FlipHorizontal:
        plain(std::make_unique<TFlipHorizontalTransform>(), "Flipping horizontally");
        // A flip replays the picture's transition.
        plan.Showing = TEditShowing::FitAndTransition;
        break;
    case TPictureEdit::FlipVertical:
        plain(std::make_unique<TFlipVerticalTransform>(), "Flipping vertically");
        plan.Showing = TEditShowing::FitAndTransition;
        break;
    case TPictureEdit::Grey:
        plain(std::make_unique<TConvertToGrayTransform>(), "Converting to black and white");
        break;
    case TPictureEdit::Emboss:
        plain(std::make_unique<TEmbossTransform>(), "Embossing");
        break;
    case TPictureEdit::Sharpen:
        plain(std::make_unique<TSharpenTransform>(), "Sharpening");
        break;
    case TPictureEdit::Smooth:
        plain(std::make_unique<TSmoothTransform>(), "Smoothing");
        break;
    case TPictureEdit::Negative:
        plain(std::make_unique<TNegativeTransform>(), "Negative");
        break;
    }
    return plan;
}

TExportTarget ExportTargetFor(const QString& typedName)
{
    const QString name = ExtractFileName(typedName);
    TExportTarget target;
    target.Path = typedName.left(typedName.size() - name.size()) + name.toLower();
    target.TypeCode = GetGrFileType(target.Path);
    if (target.TypeCode == ptUnknown) {
        target.Path += QStringLiteral(".jpg");
        target.TypeCode = ptJpeg;
    }
    return target;
}
