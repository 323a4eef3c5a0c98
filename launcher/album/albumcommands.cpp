// The album's hand-overs: the selection to the show designer as a show file,
// to the card, warp and thumbnail windows through the tool host, and to the
// screen saver through a new album folder.
#include "albumwindow.h"

#include "dialogs.h"
#include "dockplacement.h"
#include "messagebus.h"
#include "paths.h"
#include "programstart.h"
#include "qbshelpers.h"
#include "shelldialogs.h"
#include "showhandover.h"
#include "text.h"
#include "windowmessages.h"

#include <QFileInfo>

namespace {
const QString DesignerCaption = QStringLiteral("Create slide show");
const QString LauncherCaption = QStringLiteral("Morvell! launcher");
} // namespace

void TAlbumWindow::ActMorvellExecute()
{
    if (Selection.IsEmpty()) {
        ShowMessage(QStringLiteral("You have nothing selected !"));
        return;
    }
    SaveDialog1->Title = QStringLiteral("Select a show name");
    SaveDialog1->Filter = QStringLiteral("Slide show files (*.ssh)|*.ssh");
    SaveDialog1->DefaultExt = QStringLiteral("ssh");
    // The program folder is not the user's to write in.
    SaveDialog1->InitialDir = HomeFolder();
    SaveDialog1->OverwritePrompt = false; // the album asks its own question below
    if (!SaveDialog1->Execute())
        return;
    // Starting at IDCANCEL makes the loop ask about a name that exists; a new name leaves the
    // answer at IDCANCEL, and the show starts empty.
    int answer = IDCANCEL;
    // Cancel reopens the save dialog and asks again if the new name exists too; yes keeps the name
    // for a new show, and no appends to it. Closing the dialog ends the command.
    while (QFileInfo::exists(SaveDialog1->FileName) && answer == IDCANCEL) {
        answer = MessageBox(QStringLiteral("Show ") + ExtractFileName(SaveDialog1->FileName)
                + QStringLiteral(" already exists\n\nHit yes to create a new show with this name\n"
                                 "Hit no to append to this show\nHit cancel to select a new name for the show"),
            QStringLiteral("Select"), MB_YESNOCANCEL | MB_ICONWARNING);
        if (answer == IDCANCEL && !SaveDialog1->Execute())
            return;
    }
    const QString showFile = SaveDialog1->FileName;
    QStringList lines;
    QString error;
    // Only appending reads the old show; after yes, lines stays empty and the file is rewritten
    // with the selection alone.
    if (answer == IDNO && QFileInfo::exists(showFile) && !ReadShowLines(showFile, lines, &error)) {
        MessageBox(error, QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
        return;
    }
    const TShowDefaults defaults = ReadShowDefaults();
    // The defaults are kept in the window as well as passed to ShowLinesFor.
    DefTransition = defaults.Transition;
    DefSpeed = defaults.Speed;
    QStringList skipped;
    // The existing lines are passed in, and the lines for the selection come back separately in
    // added.
    const QStringList added = ShowLinesFor(Selection.Paths(), defaults, lines, &skipped);
    if (!skipped.isEmpty())
        MessageBox(QStringLiteral("These pictures cannot go into a show, their names hold line breaks:\n")
                + skipped.join(QLatin1Char('\n')),
            QStringLiteral("Morvell!"), MB_OK | MB_ICONWARNING);
    // With nothing to add, nothing is written and no designer starts, even when the show already
    // existed.
    if (added.isEmpty())
        return;
    // The existing lines come first, then the added ones.
    if (!WriteShowLines(showFile, lines + added, &error)) {
        MessageBox(QStringLiteral("The show could not be written. %1").arg(error), QStringLiteral("Morvell!"),
            MB_OK | MB_ICONERROR);
        return;
    }
    DockStartedDesigner(showFile);
}

void TAlbumWindow::DockStartedDesigner(const QString& showFile)
{
    const QString command = DesignerCommandLine(DesignerProgram, showFile);
    qint64 processId = 0;
    if (!StartProgramDetached(command, &processId)) {
        WindowsError(QStringLiteral("Execute ") + command + QStringLiteral(" failed "));
        return;
    }
    WindowHandle designer;
    // The wait matches both the caption and the process id. A window not shown when DesignerWaitMs
    // runs out is reported in seconds, e.g. 20000 ms as 20.
    switch (WaitForProgramWindow(DesignerCaption, processId, DesignerWaitMs, &designer)) {
    case ProgramWindowWait::Shown:
        break;
    case ProgramWindowWait::ProgramEnded:
        return; // the designer has told its own failure
    case ProgramWindowWait::TimedOut:
        MessageBox(QStringLiteral("%1 did not open its window \"%2\" within %3 seconds.")
                       .arg(ExtractFileName(DesignerProgram), DesignerCaption)
                       .arg(DesignerWaitMs / 1000.0),
            QStringLiteral("Morvell!"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The designer just started is the one placed (the wait matched its
    // process), never an older one that shows the same caption.
    if (m_host)
        SetWindowPos(designer, DesignerPlacement(m_host->LauncherClient(), m_host->TaskPanelWidth()));
    // Posted to the designer whether or not a host placed it.
    PostMessage(designer, WM_DOCK_LAYOUT, 0, 0);
    // The launcher maximizes and keeps this designer docked.
    if (m_host) {
        m_host->DesignerStarted(processId);
    } else if (const WindowHandle launcher = FindWindow(LauncherCaption); launcher.IsValid()) {
        PostMessage(launcher, WM_DOCK_LAYOUT, 0, 0);
    }
}

namespace {
// A null host and a tool the host cannot open both end in the same message and a null result, so
// each caller only checks the pointer.
TToolForm* OpenToolOrSay(ToolHost* host, ToolKind kind)
{
    TToolForm* tool = host ? host->OpenTool(kind) : nullptr;
    if (!tool)
        MessageBox(QStringLiteral("This tool is not part of this launcher."), QStringLiteral("Morvell!"),
            MB_OK | MB_ICONERROR);
    return tool;
}
} // namespace

void TAlbumWindow::ActCardExecute()
{
    // The card and warp tools each take one picture, the selection's first path.
    if (Selection.Count() != 1) {
        ShowMessage(QStringLiteral("You must send one and only one picture!"));
        return;
    }
    if (TToolForm* card = OpenToolOrSay(m_host, ToolKind::Card)) {
        card->LoadPicture(Selection.Paths().first());
        card->setFocus();
    }
}

void TAlbumWindow::ActWarpExecute()
{
    if (Selection.Count() != 1) {
        ShowMessage(QStringLiteral("You must send one and only one picture!"));
        return;
    }
    if (TToolForm* warp = OpenToolOrSay(m_host, ToolKind::Warp)) {
        warp->LoadPicture(Selection.Paths().first());
        warp->setFocus();
    }
}

void TAlbumWindow::ActThumbExecute()
{
    if (Selection.IsEmpty()) {
        MessageBox(QStringLiteral("You have nothing selected !"), QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
        return;
    }
    if (TToolForm* thumbs = OpenToolOrSay(m_host, ToolKind::Thumbs)) {
        // Any number of selected pictures goes to the thumbnail tool as one list.
        thumbs->OpenAlbumPictures(Selection.Paths());
        thumbs->setFocus();
    }
}

void TAlbumWindow::ActSaverExecute()
{
    // CreateAlbum(false) makes the album folder the saver will read; if it fails, nothing is
    // written.
    if (!CreateAlbum(false))
        return;
    QString error;
    // A failed write is reported; the album folder made above stays.
    if (!WriteSaverSettings(AlbumFolder, &error))
        MessageBox(QStringLiteral("The screen saver could not be set. %1").arg(error), QStringLiteral("Morvell!"),
            MB_OK | MB_ICONERROR);
}
