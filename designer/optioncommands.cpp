// The preferences and the about box, opened from the tool bar and the menus.
#include "aboutbox.h"
#include "browserform.h"
#include "dialogs.h"
#include "mainform.h"
#include "panelayout.h"
#include "preferencesform.h"
#include "shelldialogs.h"
#include "showeditor.h"
#include "spinedit.h"
#include "wizardform.h"

#include <QCheckBox>
#include <QLineEdit>

void TDesignerWindow::ToolFavClick()
{
    if (Busy())
        return;
    if (!m_preferences)
        m_preferences = new TDesignerPreferencesDialog(this);
    ExecModal(*m_preferences);
    if (m_preferences->Cancelled())
        return;
    ApplyPreferences();
}

void TDesignerWindow::ApplyPreferences()
{
    m_leftHand = m_preferences->CBLeft->isChecked();
    m_defaultTransition = m_preferences->DefaultTransition();
    m_defaultTransitionSpeed = m_preferences->EdSpeed->Value();
    // Taken also while no show is open: the folder stored at close is the
    // window's own, and must not undo the choice just made.
    m_outputFolder = m_preferences->EdAuto->text();
    const QString chosenFolder = m_preferences->EdPic->text();
    const bool folderChanged = chosenFolder != m_pictureFolder;
    m_pictureFolder = chosenFolder;
    FB1->SelectedFolder = m_pictureFolder;
    if (m_browser) {
        if (folderChanged) {
            ScanPictureFolder();
            m_browser->FillBrowser();
        }
    }
    if (m_editor) {
        m_editor->SetDefaults(m_defaultTransition, m_defaultTransitionSpeed);
    }
    // "Left hand" swaps the panes' sides.
    PlacePanes(false);
    m_wizard->CBShowWizard->setChecked(m_preferences->CBWizard->isChecked());
}

void TDesignerWindow::ToolInfoClick()
{
    ExecModal(*m_aboutBox);
}
