// The main window's commands: New, Open, Save, Change folder, Exit, Help,
// and the entry points of the commands that later parts of the designer run.
#include "browserform.h"
#include "dialogs.h"
#include "gauge.h"
#include "help.h"
#include "mainform.h"
#include "shelldialogs.h"
#include "showeditor.h"
#include "wizardform.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool SameFile(const QString& one, const QString& other)
{
    if (one.isEmpty() || other.isEmpty())
        return false;
    const QFileInfo a(one);
    const QFileInfo b(other);
    const QString realA = a.canonicalFilePath();
    return realA.isEmpty() ? a.absoluteFilePath() == b.absoluteFilePath() : realA == b.canonicalFilePath();
}
} // namespace

void TDesignerWindow::ActNewExecute()
{
    if (Busy())
        return;
    // A stored folder that is gone (another machine's, an unplugged disk)
    // is chosen again, or New would do nothing at all.
    if (m_pictureFolder.isEmpty() || !QFileInfo(m_pictureFolder).isDir()) {
        FB1->Title = QStringLiteral("Select source folder containing pictures");
        if (!FB1->Execute())
            return;
        m_pictureFolder = FB1->SelectedFolder;
    }
    if (m_pictureFolder.isEmpty())
        return;
    if (m_editor) {
        const int answer = MessageDlg(QStringLiteral("You must restart the program before creating a new show.\n\n"
                                                     "Do you wish to do this now ?"),
            mtConfirmation, mbYesNo);
        if (answer == mrYes) {
            close();
            return;
        }
    }
    LongCommand busy(this);
    CreatePanes();
    if (m_browser && m_editor)
        EnableShowCommands();
}

void TDesignerWindow::ActOpenExecute()
{
    if (Busy())
        return;
    OpenDialog1->InitialDir = ShowDialogFolder();
    if (!OpenDialog1->Execute())
        return;
    if (m_editor) {
        const int answer
            = MessageDlg(QStringLiteral("This will append to the existing show.  Are you sure this is what you want to "
                                        "do?\r\nIf you do not wish to append you should exit the program and then "
                                        "reload it"),
                mtConfirmation, mbYesNo);
        if (answer != mrYes)
            return;
    }
    OpenShowFile(OpenDialog1->FileName);
}

void TDesignerWindow::ActSaveExecute()
{
    if (Busy() || !m_editor)
        return;
    SaveDialog1->InitialDir = ShowDialogFolder();
    SaveDialog1->FileName = m_showFile;
    // Saving the show over its own file is what Save means: the dialog is
    // the one question. Another existing file is asked about once, here.
    SaveDialog1->OverwritePrompt = false;
    if (!SaveDialog1->Execute())
        return;
    if (!SameFile(SaveDialog1->FileName, m_showFile) && QFileInfo::exists(SaveDialog1->FileName)
        && MessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                          .arg(QDir::toNativeSeparators(SaveDialog1->FileName)),
               QStringLiteral("Confirm"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
            != IDYES)
        return;
    LongCommand busy(this);
    ShowGauge(m_editor->FrameCount());
    SetStatusText(QStringLiteral("Saving show"));
    const bool written = m_editor->SaveShow(SaveDialog1->FileName);
    HideGauge();
    SetStatusText(QString());
    // A show that was not written is still unsaved.
    if (written)
        MarkShowSaved(SaveDialog1->FileName);
}

void TDesignerWindow::ActChangeFolderExecute()
{
    if (Busy())
        return;
    if (!FB1->Execute())
        return;
    m_pictureFolder = FB1->SelectedFolder;
    ScanPictureFolder();
    if (m_browser)
        m_browser->FillBrowser();
}

void TDesignerWindow::ActHelpExecute()
{
    ShowHelp({ m_programFolder + QStringLiteral("morvell.chm"), QStringLiteral("what_you_can_do.htm") });
}

// Both Exits close as the close box does; the close asks about an unsaved
// show.
void TDesignerWindow::ToolExitClick()
{
    close();
}

void TDesignerWindow::Exit1Click()
{
    close();
}

void TDesignerWindow::ToolWizardClick()
{
    m_wizard->show();
}
