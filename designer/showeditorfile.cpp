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

bool TForm4::SaveShow(const QString& fileName)
{
    if (FrameCount() < 2) {
        ShowMessage(QStringLiteral("Nothing to save !"));
        return false;
    }
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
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

bool TForm4::LoadShow(const QString& fileName)
{
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    QString error;
    const std::vector<TFrameContent> sections = ReadShowFile(fileName, &error);
    if (!error.isEmpty()) {
        TApplication::ShowException(error);
        return false;
    }
    // The frames' pictures decode on the pool while the column fills in order.
    QStringList sources;
    for (size_t i = 0; i < sections.size() && FrameCount() + int(i) < MaxFrames; ++i)
        sources.append(sections[i].SourcePath);
    TShownPictureBatch pictures(sources);
    int index = 0;
    for (const TFrameContent& section : sections) {
        if (FrameCount() >= MaxFrames) {
            ShowMessage(QStringLiteral("A show holds at most %1 pictures.").arg(MaxFrames - 1));
            return false;
        }
        TKest* frame = TrailingFrame();
        m_currentFrame = frame;
        frame->SetName(section.Name);
        frame->EdCat->setText(section.Category);
        frame->EdCaption->setText(section.Caption);
        frame->EdVideo->setText(section.Video);
        frame->EdWp->setText(section.Wp);
        frame->EdSound->setText(section.Sound);
        frame->SourcePath = section.SourcePath;
        TDibGraphic shown;
        QString pictureError;
        const bool loaded = pictures.Take(index++, shown, &pictureError);
        if (!frame->ShowLoadedPicture(loaded, shown, pictureError)) {
            // Nothing of the failed section stays on the trailing frame for
            // the next picture to inherit.
            frame->SetName(QString());
            for (QLineEdit* text : { frame->EdCat, frame->EdCaption, frame->EdVideo, frame->EdWp, frame->EdSound })
                text->clear();
            frame->SourcePath.clear();
            return false;
        }
        frame->Record.RotationSum = section.Record.RotationSum;
        frame->CBTrans->setCurrentIndex(section.Transition);
        frame->EdSpeed->SetValue(section.Speed);
        for (const TEditStep& step : ReplaySteps(section.Record))
            if (!frame->ApplyStep(step))
                return false;
        frame->MemDesc->setPlainText(section.Description.join(QLatin1Char('\n')));
        if (!AddFrame())
            return false;
        if (mainWindow.IsValid())
            PostMessage(mainWindow, DM_PROGRESS, 0, 0);
    }
    return true;
}
