/*
 * Implements the designer's preferences dialog and its clickable colour panel. Each time the
 * dialog is shown, FormActivate reads the stored preferences and ShowValues copies them into the
 * controls. ControlValues gathers them back; OK corrects the delay and enlargement fields, writes
 * the result, and accepts only if writing succeeds. Cancel, Escape and the close box all go
 * through reject, which marks the dialog cancelled. The two fonts live in members that ChooseFont
 * edits and ShowFontOn only displays, and m_storedTransition keeps a default the list cannot show.
 */
#include "preferencesform.h"

#include "choicedialogs.h"
#include "designersettings.h"
#include "dialogs.h"
#include "shelldialogs.h"
#include "showframe.h"
#include "spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

void TColourPanel::SetColourValue(int colourValue)
{
    m_colourValue = colourValue;
    // Keeps the value for ColourValue and paints it as the background through a style sheet, using
    // QColor::name's #rrggbb form of the converted RGB.
    setStyleSheet(QStringLiteral("background-color: %1").arg(QColor(RgbFromColourValue(colourValue)).name()));
}

void TColourPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The base handler runs first. Clicked fires only for a left button released inside the panel,
    // so pressing and then dragging off it does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void ShowFontOn(QLabel& sample, const TFontPreference& font)
{
    QFont shown(font.Name);
    // A stored size below one point would make no font at all.
    shown.setPointSize(std::max(1, font.Size));
    shown.setBold(font.Bold);
    shown.setItalic(font.Italic);
    shown.setUnderline(font.Underline);
    sample.setFont(shown);
    QPalette palette = sample.palette();
    // QLabel draws its text in the WindowText role, so the font's colour goes into the palette,
    // not the QFont.
    palette.setColor(QPalette::WindowText, QColor(RgbFromColourValue(font.Colour)));
    sample.setPalette(palette);
}

TDesignerPreferencesDialog::TDesignerPreferencesDialog(QWidget* parent)
    : QDialog(parent)
{
    BuildComponents();
    // The controls start empty and get values only when the dialog is shown. The filter lets focus
    // leaving EdMaxEnlarge correct its value.
    EdMaxEnlarge->installEventFilter(this);
}

void TDesignerPreferencesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing reads the stored values afresh. Not on every activation:
    // coming back from the colour or font dialog must keep the choice.
    FormActivate();
}

void TDesignerPreferencesDialog::FormActivate()
{
    // When the list has fewer than TransitionCount items, the names from its current count onward
    // are appended, so nothing already listed is added twice.
    if (CBTrans->count() < TransitionCount)
        CBTrans->addItems(TransitionNames().mid(CBTrans->count()));
    ShowValues(ReadDesignerPreferences());
    // This runs after ShowValues, so the hidden wizard box ends up unchecked whatever ShowWizard
    // holds.
    CBWizard->setChecked(false);
}

void TDesignerPreferencesDialog::ShowValues(const TDesignerPreferences& values)
{
    EdPic->setText(values.PictureDirectory);
    EdAuto->setText(values.AutoDirectory);
    EdSound->setText(values.SoundDirectory);
    EdVideo->setText(values.VideoDirectory);
    EdWp->setText(values.WpDirectory);
    CBLeft->setChecked(values.LeftHand);
    CBWizard->setChecked(values.ShowWizard);

    EdDelay->SetValue(values.Delay);
    CBShowVid->setChecked(values.ShowVid);
    CBVidAutoClose->setChecked(values.VidAutoClose);
    CBSounds->setChecked(values.Sounds);
    CBWaitSounds->setChecked(values.WaitSounds);
    CBRepeat->setChecked(values.Repeat);
    EdMaxEnlarge->SetValue(CorrectMaxEnlarge(values.MaxEnlarge));

    // Any ButSize other than 2 or 1, such as 0, 3 or -1, selects Small; ControlValues maps the
    // radios back to 2, 1 or 0.
    if (values.ButSize == 2)
        RadLarge->setChecked(true);
    else if (values.ButSize == 1)
        RadMedium->setChecked(true);
    else
        RadSmall->setChecked(true);

    // A stored index outside the list clears the selection and is kept aside. With 12 stored and
    // 10 items, the list shows nothing and DefaultTransition still returns 12.
    m_storedTransition = values.DefaultTransition;
    const bool listed = values.DefaultTransition >= 0 && values.DefaultTransition < CBTrans->count();
    CBTrans->setCurrentIndex(listed ? values.DefaultTransition : -1);
    EdSpeed->SetValue(values.DefaultTransitionSpeed);

    PanButton->SetColourValue(values.ButtonColour);
    PanCaption->SetColourValue(values.CaptionColour);
    PanFrame->SetColourValue(values.FrameColour);
    PanFooter->SetColourValue(values.FooterColour);
    PanDescription->SetColourValue(values.DescriptionColour);
    PanCurtain->SetColourValue(values.CurtainColour);

    // The sample labels only show the fonts, so ControlValues and ChooseFont work on these member
    // copies.
    m_captionFont = values.CaptionFont;
    m_descriptionFont = values.DescriptionFont;
    ShowFontOn(*LabCaption, m_captionFont);
    ShowFontOn(*LabDescription, m_descriptionFont);
}

TDesignerPreferences TDesignerPreferencesDialog::ControlValues() const
{
    TDesignerPreferences values;
    values.PictureDirectory = EdPic->text();
    values.AutoDirectory = EdAuto->text();
    values.SoundDirectory = EdSound->text();
    values.VideoDirectory = EdVideo->text();
    values.WpDirectory = EdWp->text();
    values.LeftHand = CBLeft->isChecked();
    values.ShowWizard = CBWizard->isChecked();
    values.DefaultTransition = DefaultTransition();
    values.DefaultTransitionSpeed = EdSpeed->Value();

    values.Delay = EdDelay->Value();
    values.ShowVid = CBShowVid->isChecked();
    values.VidAutoClose = CBVidAutoClose->isChecked();
    values.Sounds = CBSounds->isChecked();
    values.WaitSounds = CBWaitSounds->isChecked();
    values.Repeat = CBRepeat->isChecked();
    values.MaxEnlarge = EdMaxEnlarge->Value();
    values.ButSize = RadLarge->isChecked() ? 2 : RadMedium->isChecked() ? 1 : 0;

    values.ButtonColour = PanButton->ColourValue();
    values.CaptionColour = PanCaption->ColourValue();
    values.FrameColour = PanFrame->ColourValue();
    values.FooterColour = PanFooter->ColourValue();
    values.DescriptionColour = PanDescription->ColourValue();
    values.CurtainColour = PanCurtain->ColourValue();
    values.CaptionFont = m_captionFont;
    values.DescriptionFont = m_descriptionFont;
    return values;
}

int TDesignerPreferencesDialog::DefaultTransition() const
{
    // Example: a chosen item at index 3 gives 3; with no item chosen (index -1), the number
    // ShowValues kept is returned.
    return CBTrans->currentIndex() >= 0 ? CBTrans->currentIndex() : m_storedTransition;
}

void TDesignerPreferencesDialog::ToolOkClick()
{
    // Both fields are corrected in the controls before ControlValues reads them, so the written
    // values are the corrected ones.
    if (EdDelay->Value() <= 0) {
        ShowMessage(QStringLiteral("You have entered a delay interval of less than 1 second.\n\n"
                                   "This has been modified to 3 seconds."));
        EdDelay->SetValue(CorrectDelay(EdDelay->Value()));
    }
    EdMaxEnlargeExit();
    QString error;
    if (!WriteDesignerPreferences(ControlValues(), &error)) {
        // The dialog stays open with the user's values.
        MessageDlg(QStringLiteral("The preferences could not be stored.\n\n") + error, mtError, mbOK);
        return;
    }
    m_cancelled = false;
    accept();
}

void TDesignerPreferencesDialog::ToolCancelClick()
{
    reject();
}

void TDesignerPreferencesDialog::reject()
{
    // QDialog sends Cancel, Escape and the close box here. While the dialog is visible, its
    // controls are reset to the stored values before it closes.
    m_cancelled = true;
    if (isVisible())
        FormActivate();
    QDialog::reject();
}

void TDesignerPreferencesDialog::BrowseInto(QLineEdit* edit)
{
    // The folder dialog opens at the field's current path; the field changes only when the dialog
    // reports a choice.
    FB1->SelectedFolder = edit->text();
    if (FB1->Execute())
        edit->setText(FB1->SelectedFolder);
}

void TDesignerPreferencesDialog::PanColourClick(TColourPanel* panel)
{
    ColorDialog1->Color = QColor(RgbFromColourValue(panel->ColourValue()));
    if (ColorDialog1->Execute())
        panel->SetColourValue(ColourValueFromRgb(ColorDialog1->Color.rgb()));
}

void TDesignerPreferencesDialog::ChooseFont(QLabel* sample, TFontPreference& font)
{
    // The dialog starts from the sample's current font and the stored colour. A chosen font whose
    // pointSize is not positive, as a pixel-sized font gives -1, keeps the old size. The result
    // goes into the referenced member, so OK stores it.
    FontDialog1->Font = sample->font();
    FontDialog1->FontColor = QColor(RgbFromColourValue(font.Colour));
    if (!FontDialog1->Execute())
        return;
    const QFont& chosen = FontDialog1->Font;
    font.Name = chosen.family();
    if (chosen.pointSize() > 0)
        font.Size = chosen.pointSize();
    font.Colour = ColourValueFromRgb(FontDialog1->FontColor.rgb());
    font.Bold = chosen.bold();
    font.Italic = chosen.italic();
    font.Underline = chosen.underline();
    ShowFontOn(*sample, font);
}

void TDesignerPreferencesDialog::SpeedCaptionClick()
{
    ChooseFont(LabCaption, m_captionFont);
}

void TDesignerPreferencesDialog::SpeedDescriptionClick()
{
    ChooseFont(LabDescription, m_descriptionFont);
}

void TDesignerPreferencesDialog::EdMaxEnlargeExit()
{
    // Runs when the field loses focus and again from OK, so a typed value is corrected either way.
    EdMaxEnlarge->SetValue(CorrectMaxEnlarge(EdMaxEnlarge->Value()));
}

bool TDesignerPreferencesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdMaxEnlarge && event->type() == QEvent::FocusOut)
        EdMaxEnlargeExit();
    // After the correction the event is handed to QDialog's own filter rather than handled here.
    return QDialog::eventFilter(watched, event);
}
