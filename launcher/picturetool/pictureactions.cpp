#include "pictureactions.h"

#include "imagescrollbox.h"
#include "named.h"
#include "qbsimg.h"
#include "toolhost.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <iterator>

namespace {
struct TPictureCommand {
    const char* name;
    const char* caption;
    const char* hint;
    const char* icon; // null: none
    TPictureOperation operation; // null: the window's own handler
};

void Zoom(TQBSImg& picture, TZoomMode mode)
{
    picture.ImageBox->SetZoomMode(mode);
}

const TPictureCommand Commands[] = {
    { "ActOpen", "&Open file", "Open image file", "document-open", nullptr },
    { "ActSave", "&Save", "Save file", "document-save", [](TQBSImg& p) { p.SaveFile(); } },
    { "ActPrint", "&Print", "Print selected image", "document-print", [](TQBSImg& p) { p.Print(); } },
    { "ActFitWindow", "Fit image to &window", "Fit image to window", "zoom-fit-best",
        [](TQBSImg& p) { Zoom(p, zmFullPage); } },
    { "ActFitHeight", "Fit image to &height", "Fit image to height", "zoom-fit-height",
        [](TQBSImg& p) { Zoom(p, zmFitHeight); } },
    { "ActFitWidth", "Fit image to wi&dth", "Fit image to width", "zoom-fit-width",
        [](TQBSImg& p) { Zoom(p, zmFitWidth); } },
    { "ActOriginalSize", "&Original size", "Original size", "zoom-original",
        [](TQBSImg& p) { Zoom(p, zmOriginalSize); } },
    { "ActScale", "Scale by &percentage", "Scale by %", "zoom-in", [](TQBSImg& p) { p.Scale(); } },
    { "ActRot90", "Rotate &90", "Rotate 90", "object-rotate-left", [](TQBSImg& p) { p.Rotate(90); } },
    { "ActRot180", "Rotate &180", "Rotate 180", "morvell-rotate-180", [](TQBSImg& p) { p.Rotate(180); } },
    { "ActRotate270", "Rotate &270", "Rotate 270", "object-rotate-right", [](TQBSImg& p) { p.Rotate(270); } },
    { "ActRotArb", "&Specify rotation", "Specify rotation", "transform-rotate", [](TQBSImg& p) { p.RotArb(); } },
    { "ActFlipHorz", "Flip &horizontally", "Flip horizontally", "object-flip-horizontal",
        [](TQBSImg& p) { p.FlipHorz(); } },
    { "ActFlipVert", "Flip &vertically", "Flip vertically", "object-flip-vertical", [](TQBSImg& p) { p.FlipVert(); } },
    { "ActDarken", "&Darken", "Darken", "morvell-brightness-decrease", [](TQBSImg& p) { p.Darken(); } },
    { "ActBrighten", "&Brighten", "Brighten", "morvell-brightness-increase", [](TQBSImg& p) { p.Brighten(); } },
    { "ActDecContrast", "D&ecrease contrast", "Decrease contrast", "morvell-contrast-decrease",
        [](TQBSImg& p) { p.Contrast(false); } },
    { "ActIncContrast", "&Increase contrast", "Increase contrast", "morvell-contrast-increase",
        [](TQBSImg& p) { p.Contrast(true); } },
    { "ActCrop", "&Crop", "Crop image", "edit-cut", [](TQBSImg& p) { p.Crop(); } },
    { "ActBlackAndWhite", "Black and white", "Make image black and white", nullptr, [](TQBSImg& p) { p.ToGrey(); } },
    { "ActEmboss", "Emboss", "Emboss image", nullptr, [](TQBSImg& p) { p.Emboss(); } },
    { "ActSharpen", "Sharpen", "Sharpen image", nullptr, [](TQBSImg& p) { p.Sharpen(); } },
    { "ActSmooth", "Smooth", "Smooth image", nullptr, [](TQBSImg& p) { p.Smooth(); } },
    { "ActNegative", "Negative", "Create negative", nullptr, [](TQBSImg& p) { p.Negative(); } },
    { "ActSepia1", "Sepia1", "Create sepia image", nullptr, [](TQBSImg& p) { p.Sepia1(); } },
    { "ActSepia2", "Sepia2", "Create sepia image", nullptr, [](TQBSImg& p) { p.Sepia2(); } },
    { "ActBrightness", "&Brightness", "Adjust brightness", nullptr, [](TQBSImg& p) { p.Brightness(); } },
    { "ActContrast", "&Contrast", "Adjust contrast", nullptr, [](TQBSImg& p) { p.Contrast(); } },
    { "ActTint", "&Tint", "Tint", nullptr, [](TQBSImg& p) { p.Tint(); } },
    { "ActWallpaper", "Set as &wallpaper", "Set as wallpaper", "preferences-desktop-wallpaper",
        [](TQBSImg& p) { p.SetAsWallpaper(); } },
    { "ActUndo", "&Undo", "Undo changes", "edit-undo", nullptr },
    { "ActMagic", "&Magic", "Special effects", "applications-graphics", nullptr },
    { "ActHelp", "&Help", "Help", "help-contents", nullptr },
};

const TPictureCommand* FindCommand(QLatin1String name)
{
    for (const TPictureCommand& command : Commands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// The members of the set in the order they are made, each with its name.
struct TMember {
    QAction* TPictureActions::*action;
    const char* name;
};
const TMember Members[] = {
    { &TPictureActions::ActRot90, "ActRot90" },
    { &TPictureActions::ActRot180, "ActRot180" },
    { &TPictureActions::ActRotate270, "ActRotate270" },
    { &TPictureActions::ActRotArb, "ActRotArb" },
    { &TPictureActions::ActFlipHorz, "ActFlipHorz" },
    { &TPictureActions::ActFlipVert, "ActFlipVert" },
    { &TPictureActions::ActDarken, "ActDarken" },
    { &TPictureActions::ActBrighten, "ActBrighten" },
    { &TPictureActions::ActDecContrast, "ActDecContrast" },
    { &TPictureActions::ActIncContrast, "ActIncContrast" },
    { &TPictureActions::ActCrop, "ActCrop" },
    { &TPictureActions::ActBlackAndWhite, "ActBlackAndWhite" },
    { &TPictureActions::ActEmboss, "ActEmboss" },
    { &TPictureActions::ActSharpen, "ActSharpen" },
    { &TPictureActions::ActSmooth, "ActSmooth" },
    { &TPictureActions::ActNegative, "ActNegative" },
    { &TPictureActions::ActSepia1, "ActSepia1" },
    { &TPictureActions::ActSepia2, "ActSepia2" },
    { &TPictureActions::ActUndo, "ActUndo" },
    { &TPictureActions::ActMagic, "ActMagic" },
};
} // namespace

QAction* MakePictureAction(QObject* owner, const char* name, const QString& hint)
{
    const TPictureCommand* command = FindCommand(QLatin1String(name));
    Q_ASSERT_X(command, "MakePictureAction", name);
    return MakeToolAction(owner, name, QString::fromUtf8(command->caption),
        hint.isEmpty() ? QString::fromUtf8(command->hint) : hint, command->icon);
}

TPictureOperation PictureOperation(const QString& name)
{
    const QByteArray latin = name.toLatin1();
    const TPictureCommand* command = FindCommand(QLatin1String(latin));
    return command ? command->operation : nullptr;
}

void ConnectPictureOperations(
    const QList<QAction*>& actions, QObject* context, const std::function<void(QAction*, TPictureOperation)>& run)
{
    for (QAction* action : actions) {
        if (const TPictureOperation operation = PictureOperation(action->objectName()))
            QObject::connect(
                action, &QAction::triggered, context, [action, operation, run] { run(action, operation); });
    }
}

void PopUpUnder(QMenu* menu, QWidget* button)
{
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TPictureActions::CreatePictureActions(QObject* owner)
{
    for (const TMember& member : Members)
        this->*member.action = MakePictureAction(owner, member.name);
}

QList<QAction*> TPictureActions::EffectActions() const
{
    return { ActBlackAndWhite, ActEmboss, ActSharpen, ActSmooth, ActNegative, ActSepia1, ActSepia2 };
}

QList<QAction*> TPictureActions::OperationActions() const
{
    QList<QAction*> actions;
    for (const TMember& member : Members)
        if (PictureOperation(QLatin1String(member.name)))
            actions.append(this->*member.action);
    return actions;
}

void TPictureActions::AddImageSubmenus(QMenu* image) const
{
    image->addMenu(QStringLiteral("&Rotate"))->addActions({ ActRot90, ActRot180, ActRotate270, ActRotArb });
    image->addMenu(QStringLiteral("&Flip"))->addActions({ ActFlipHorz, ActFlipVert });
    image->addMenu(QStringLiteral("&Brightness"))->addActions({ ActBrighten, ActDarken });
    image->addMenu(QStringLiteral("C&ontrast"))->addActions({ ActIncContrast, ActDecContrast });
}

void TPictureActions::CreatePopImage(QWidget* parent)
{
    PopImage = Named<QMenu>("PopImage", parent);
    PopImage->addActions(EffectActions());
    PopImage->addSeparator();
    PopImage->addAction(ActUndo);
}

QToolBar* TPictureActions::CreatePictureToolBar(
    QMainWindow* window, const QList<QAction*>& leading, const QList<QAction*>& trailing) const
{
    auto* bar = Named<QToolBar>("ToolBar1", window);
    bar->setMovable(false);
    bar->setIconSize(QSize(22, 22));
    window->addToolBar(Qt::TopToolBarArea, bar);
    const QList<QAction*> picture = { nullptr, ActRot90, ActRot180, ActRotate270, ActRotArb, nullptr, ActFlipHorz,
        ActFlipVert, nullptr, ActDarken, ActBrighten, ActDecContrast, ActIncContrast, nullptr, ActUndo, ActMagic };
    for (QAction* action : leading + picture + trailing) {
        if (action)
            bar->addAction(action);
        else
            bar->addSeparator();
    }
    bar->widgetForAction(ActMagic)->setObjectName(QStringLiteral("ToolMagic"));
    return bar;
}
