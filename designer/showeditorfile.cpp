// The show editor's show file: writing the column and appending a show to it.
#include "application.h"
#include "designermessages.h"
#include "dialogs.h"
#include "messagebus.h"
#include "pictureframe.h"
#include "showeditor.h"
#include "showfile.h"
#include "shownpictures.h"
#include "spinedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

bool TShowEditor::SaveShow(const QString& fileName)
{
    if (FrameCount() < 2) {
        ShowMessage(QStringLiteral("Nothing to save !"));
        return false;
    }
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    // A name still being typed has not been checked yet.
    KeepNamesDistinct();
    const std::vector<TFrameContent> frames = ShowContent();
    if (ShowEndsOnMerge(frames))
        MessageBox(QStringLiteral("You have chosen the merge transition for your last slide.\r\n"
                                  "Sadly this is not possible so Morvell has substituted explode"),
            QStringLiteral("Information"), MB_ICONINFORMATION | MB_OK);
    QString error;
    const bool written = SaveShowFile(
        fileName, frames,
        [&mainWindow] {
            if (mainWindow.IsValid())
                PostMessage(mainWindow, DM_PROGRESS, 0, 0);
            TApplication::ProcessMessages();
        },
        &error);
    if (!written)
        TApplication::ShowException(error);
    return written;
}

bool TShowEditor::LoadShow(const QString& fileName)
{
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    QString error;
    const std::vector<TFrameContent> sections = ReadShowFile(fileName, &error);
    if (!error.isEmpty()) {
        TApplication::ShowException(error);
        return false;
    }
    // The show opens at its first picture, not at the empty frame behind it.
    const int firstSlot = FrameCount() - 1;
    const auto showFirst = qScopeGuard([this, firstSlot] { ShowFrameAtTop(firstSlot); });
    for (const TFrameContent& section : sections) {
        if (FrameCount() >= MaxFrames) {
            ShowMessage(QStringLiteral("A show holds at most %1 pictures.").arg(MaxFrames - 1));
            return false;
        }
        TKest* frame = TrailingFrame();
        m_currentFrame = frame;
        frame->SetName(section.Name);
        // Appended to a column that already bears the name.
        KeepNameDistinct(frame, FrameNames(0, FrameCount(), frame));
        frame->EdCat->setText(section.Category);
        frame->EdCaption->setText(section.Caption);
        frame->EdVideo->setText(section.Video);
        frame->EdWp->setText(section.Wp);
        frame->EdSound->setText(section.Sound);
        frame->SourcePath = section.SourcePath;
        // The edits are the frame's at once, as replaying them on its picture
        // would leave them; the picture gets them where it is made.
        frame->Edits = ReplaySteps(section.Record);
        frame->Record = TEditRecord();
        for (const TEditStep& step : frame->Edits)
            RecordEdit(frame->Record, step);
        frame->Record.RotationSum = section.Record.RotationSum;
        frame->CBTrans->setCurrentIndex(section.Transition);
        frame->EdSpeed->SetValue(section.Speed);
        frame->MemDesc->setPlainText(section.Description.join(QLatin1Char('\n')));
        frame->AwaitPicture(m_pictureLoader->Request(section.SourcePath, frame->Edits));
        if (!AddFrame())
            return false;
        if (mainWindow.IsValid())
            PostMessage(mainWindow, DM_PROGRESS, 0, 0);
    }
    return true;
}
