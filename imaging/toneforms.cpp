/*
 * Builds the shared frame of the tone dialogs and each dialog's sliders. TToneForm lays out a tool
 * bar over a body that holds a left slider panel and a preview. A subclass adds its sliders with
 * AddSlider and its preview with SetPreview, and supplies Tables and ShowPreview. The caller hands
 * in the picture through SetPicture, and each slider move then runs UpdatePreview, which maps
 * ScreenPicture through Tables into the preview. After the dialog closes, the caller reads
 * Cancelled and, to keep the change, asks ResultPicture to apply the same tables to StartPicture
 * at full size.
 */
#include "toneforms.h"

#include "imagescrollbox.h"
#include "imaginghelp.h"
#include "spinedit.h"
#include "stretchimage.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// A shift of ±255 can take every level to 0 or to 255: ShiftTable(255) maps each level to 255.
constexpr int ShiftRange = 255;
constexpr int ShiftPage = 32;
// A contrast value counts runs of the contrast transform, so ±100 bounds how many runs one table
// can cost.
constexpr int ContrastRange = 100;
constexpr int ContrastPage = 3;
constexpr int TickInterval = 32;
// For a session without a screen (tests, offscreen runs).
const QSize FallbackScreen(1920, 1200);
} // namespace

TToneForm::TToneForm(const QString& caption, const THelpTopic& help, QWidget* parent)
    : QDialog(parent)
    , m_help(help)
{
    setWindowTitle(caption);
    resize(640, 480);
    // The tool bar holds every command the dialog has; there are no dialog buttons.
    ToolBar1 = new QToolBar;
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Each action runs a member function of this form; ActUndoExecute is virtual, so the Undo
    // action reaches the subclass's override.
    const auto addAction
        = [this](const char* name, const QString& text, const QString& hint, void (TToneForm::*run)()) {
              QAction* action = ToolBar1->addAction(text, this, run);
              action->setObjectName(QLatin1String(name));
              action->setToolTip(hint);
              return action;
          };
    ActOk = addAction("ActOk", QStringLiteral("&O.K."), QStringLiteral("Save changes"), &TToneForm::ActOkExecute);
    ActCancel = addAction(
        "ActCancel", QStringLiteral("&Cancel"), QStringLiteral("Discard changes"), &TToneForm::ActCancelExecute);
    ActUndo = addAction(
        "ActUndo", QStringLiteral("&Undo changes"), QStringLiteral("Undo changes"), &TToneForm::ActUndoExecute);
    ActHelp = addAction("ActHelp", QStringLiteral("&Help"), QStringLiteral("Help"), &TToneForm::ActHelpExecute);

    m_leftPanel = new QVBoxLayout;
    m_sliders = new QWidget;
    // This horizontal box is the sliders widget's layout; AddSlider casts it back to QHBoxLayout,
    // so it must stay one.
    new QHBoxLayout(m_sliders);
    m_leftPanel->addWidget(m_sliders);
    m_body = new QHBoxLayout;
    m_body->addLayout(m_leftPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    // Stretch 1 gives the sliders and the preview all the height the tool bar does not use.
    layout->addLayout(m_body, 1);
}

void TToneForm::SetPreview(QWidget* preview)
{
    // Stretch 1 in the body lets the preview take the width the slider panel leaves.
    m_body->addWidget(preview, 1);
}

QSize TToneForm::ScreenLimit()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FallbackScreen;
    // The screen size is in device-independent pixels; scaling by the pixel ratio gives device
    // pixels, e.g. 1280×800 at ratio 2 gives 2560×1600, so a preview on a dense screen is not
    // reduced below what it can show.
    return (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
}

void TToneForm::SetPicture(const TDibGraphic& picture)
{
    // Only the screen-sized copy is made now; a full-size 32 bpp copy waits
    // until a result is asked for.
    StartPicture = picture;
    ScreenPicture = FitWithin(picture, ScreenLimit());
    // A picture that fits already is copied at its own size, with the X byte
    // set as the scaler sets it.
    if (ScreenPicture.BitCount() != 32 || ScreenPicture.SharesPixelsWith(picture))
        ScreenPicture = ScreenPicture.ConvertedTo32();
    // The sliders start at 0, where every form's tables are identity, so the first preview is the
    // reduced picture unchanged.
    ShowPreview(ScreenPicture);
}

void TToneForm::UpdatePreview()
{
    // An identity set, e.g. after every slider is back at 0, shows ScreenPicture itself and skips
    // a mapping pass.
    const ToneTables tables = Tables();
    ShowPreview(tables.IsIdentity() ? ScreenPicture : MapChannels(ScreenPicture, tables));
}

TDibGraphic TToneForm::ResultPicture() const
{
    const ToneTables tables = Tables();
    // The full-size conversion happens only here, when a result is asked for; MapChannels reads
    // four bytes per pixel and so needs 32 bpp input.
    const TDibGraphic start32 = StartPicture.ConvertedTo32();
    return tables.IsIdentity() ? start32 : MapChannels(start32, tables);
}

void TToneForm::AddSlider(QSlider*& slider, TCSpinEdit*& spin, const char* sliderName, const char* spinName, int range,
    int pageStep, const QString& top, const QString& bottom, void (TToneForm::*changed)())
{
    slider = new QSlider(Qt::Vertical);
    slider->setObjectName(QLatin1String(sliderName));
    // The range is symmetric about 0, the value at which each form's table leaves the picture
    // unchanged.
    slider->setRange(-range, range);
    slider->setPageStep(pageStep);
    slider->setTickInterval(TickInterval);
    slider->setTickPosition(QSlider::TicksBothSides);
    // The minimum at the top, and the keys and the wheel move the handle the
    // way it is drawn: Up towards the top.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    spin = new TCSpinEdit;
    spin->setObjectName(QLatin1String(spinName));
    spin->SetMinValue(-range);
    spin->SetMaxValue(range);

    QSlider* const theSlider = slider;
    TCSpinEdit* const theSpin = spin;
    connect(slider, &QSlider::valueChanged, this, [this, theSpin, changed](int position) {
        // The spin edit shows the negated position: with the minimum drawn at the top, a handle
        // raised to -40 reads 40, and each form's Tables negates the slider again to get 40.
        theSpin->SetValue(-position);
        (this->*changed)();
    });
    // A typed value moves the slider to its negation, whose valueChanged runs the lambda above and
    // so calls changed; Qt emits no signal when the spin edit is set to the value it already
    // holds, so the two connections do not loop.
    connect(spin, &QSpinBox::valueChanged, this, [theSlider](int value) { theSlider->setValue(-value); });

    auto* column = new QVBoxLayout;
    // An empty caption adds no label, so the tint sliders have only a top label.
    if (!top.isEmpty())
        column->addWidget(new QLabel(top), 0, Qt::AlignHCenter);
    column->addWidget(slider, 1, Qt::AlignHCenter);
    if (!bottom.isEmpty())
        column->addWidget(new QLabel(bottom), 0, Qt::AlignHCenter);
    column->addWidget(spin);
    static_cast<QHBoxLayout*>(m_sliders->layout())->addLayout(column);
}

void TToneForm::ActOkExecute()
{
    // Closing without setting Cancelled tells the caller to keep the result.
    close();
}

void TToneForm::ActCancelExecute()
{
    // Set before close, so the caller sees the cancel when it reads the flag after the dialog
    // returns.
    Cancelled = true;
    close();
}

void TToneForm::ActHelpExecute()
{
    ShowImagingHelp(m_help);
}

void TToneForm::keyPressEvent(QKeyEvent* event)
{
    // The tool bar holds the only commands: Escape neither keeps nor
    // discards the preview.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Every other key keeps QDialog's handling.
    QDialog::keyPressEvent(event);
}

TFormTint::TFormTint(QWidget* parent)
    : TToneForm(QStringLiteral("Tint"), { QStringLiteral("morvell.chm"), QStringLiteral("tint.htm") }, parent)
{
    setObjectName(QStringLiteral("FormTint"));
    // Index 0 places the caption above the row of sliders.
    LeftPanel()->insertWidget(0, new QLabel(QStringLiteral("Colour balance")));
    // The handler is cast to a TToneForm member pointer to fit AddSlider; it is only ever called
    // on this form, which is a TFormTint.
    const auto changed = static_cast<void (TToneForm::*)()>(&TFormTint::TBChange);
    AddSlider(TBRed, SpinRed, "TBRed", "SpinRed", ShiftRange, ShiftPage, QStringLiteral("Red"), QString(), changed);
    AddSlider(
        TBGreen, SpinGreen, "TBGreen", "SpinGreen", ShiftRange, ShiftPage, QStringLiteral("Green"), QString(), changed);
    AddSlider(
        TBBlue, SpinBlue, "TBBlue", "SpinBlue", ShiftRange, ShiftPage, QStringLiteral("Blue"), QString(), changed);
    Image1 = new TStretchImage;
    Image1->setObjectName(QStringLiteral("Image1"));
    SetPreview(Image1);
}

ToneTables TFormTint::Tables() const
{
    // Each slider is negated to give its spin edit's value: a red slider raised to -30 gives
    // ShiftTable(30), which lightens the reds.
    return { ShiftTable(-TBRed->value()), ShiftTable(-TBGreen->value()), ShiftTable(-TBBlue->value()) };
}

void TFormTint::ShowPreview(const TDibGraphic& picture)
{
    Image1->SetGraphic(picture);
}

void TFormTint::TBChange()
{
    UpdatePreview();
}

void TFormTint::ActUndoExecute()
{
    // Each SetValue that changes a value moves its slider back to 0 and refreshes the preview; the
    // closing ShowPreview also covers sliders that were already at 0.
    SpinRed->SetValue(0);
    SpinBlue->SetValue(0);
    SpinGreen->SetValue(0);
    ShowPreview(ScreenPicture);
}

TFormBrightness::TFormBrightness(QWidget* parent)
    : TToneForm(
        QStringLiteral("Brightness"), { QStringLiteral("morvell.chm"), QStringLiteral("brightness.htm") }, parent)
{
    setObjectName(QStringLiteral("FormBrightness"));
    AddSlider(TBBright, SpinBright, "TBBright", "SpinBright", ShiftRange, ShiftPage, QStringLiteral("Lighter"),
        QStringLiteral("Darker"), static_cast<void (TToneForm::*)()>(&TFormBrightness::TBBrightChange));
    Image1 = new TStretchImage;
    Image1->setObjectName(QStringLiteral("Image1"));
    SetPreview(Image1);
}

ToneTables TFormBrightness::Tables() const
{
    // One table serves all three channels, so a brightness change moves every channel by the same
    // amount.
    const ToneTable shift = ShiftTable(-TBBright->value());
    return { shift, shift, shift };
}

void TFormBrightness::ShowPreview(const TDibGraphic& picture)
{
    Image1->SetGraphic(picture);
}

void TFormBrightness::TBBrightChange()
{
    UpdatePreview();
}

void TFormBrightness::ActUndoExecute()
{
    SpinBright->SetValue(0);
    ShowPreview(ScreenPicture);
}

TFormContrast::TFormContrast(QWidget* parent)
    : TToneForm(QStringLiteral("Contrast"), { QStringLiteral("morvell.chm"), QStringLiteral("contrast.htm") }, parent)
{
    setObjectName(QStringLiteral("FormContrast"));
    AddSlider(TBContrast, SpinContrast, "TBContrast", "SpinContrast", ContrastRange, ContrastPage,
        QStringLiteral("Increase"), QStringLiteral("Decrease"),
        static_cast<void (TToneForm::*)()>(&TFormContrast::TBContrastChange));
    IS1 = new TImageScrollBox;
    IS1->setObjectName(QStringLiteral("IS1"));
    IS1->SetScrollBarsVisible(false);
    // Full-page zoom with no scroll bars shows the whole preview picture inside the box.
    IS1->SetZoomMode(zmFullPage);
    SetPreview(IS1);
}

ToneTables TFormContrast::Tables() const
{
    // The table is rebuilt on every move by running the transform up to 100 times on a 256-level
    // ramp, a cost that does not grow with the picture.
    const ToneTable steps = ContrastStepsTable(-TBContrast->value());
    return { steps, steps, steps };
}

void TFormContrast::ShowPreview(const TDibGraphic& picture)
{
    // The scroll box's picture is replaced in place, and Redraw then shows it.
    IS1->Graphic() = picture;
    IS1->Redraw(true);
}

void TFormContrast::TBContrastChange()
{
    UpdatePreview();
}

void TFormContrast::ActUndoExecute()
{
    SpinContrast->SetValue(0);
    ShowPreview(ScreenPicture);
}
