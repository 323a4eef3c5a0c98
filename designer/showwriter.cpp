// The show folder writers: the editor's frames handed to TShowFolderWriter,
// with one progress message per slot to the main window.
#include "application.h"
#include "designermessages.h"
#include "dialogs.h"
#include "messagebus.h"
#include "pictureframe.h"
#include "showeditor.h"
#include "showfolderwriter.h"
#include "text.h"

#include <stdexcept>

namespace {

// Every slot, the trailing frame included: a drag that ended nowhere leaves
// the trailing frame named but without a picture.
std::vector<TSlotToWrite> SlotsOf(const TShowEditor& editor)
{
    std::vector<TSlotToWrite> frames;
    frames.reserve(size_t(editor.FrameCount()));
    for (int slot = 0; slot < editor.FrameCount(); ++slot) {
        const TKest* frame = editor.Frame(slot);
        frames.push_back({ frame->Content(), frame->HasPicture() });
    }
    return frames;
}

void TellSkipped(const QStringList& skipped)
{
    if (skipped.isEmpty())
        return;
    ShowMessage(QStringLiteral("These pictures were never loaded and are left out of the show: %1")
                    .arg(skipped.join(QStringLiteral(", "))));
}

} // namespace

void TShowEditor::BuildShowFolder(const QString& picturesFolder)
{
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    TShowFolderWriter writer(picturesFolder, TShowFolderWriter::Part::Everything);
    writer.AfterSlot = [this, &mainWindow](int slot) {
        m_currentFrame = Frame(slot);
        if (mainWindow.IsValid())
            PostMessage(mainWindow, DM_PROGRESS, 0, 0);
        TApplication::ProcessMessages();
    };
    writer.WhileWaiting = [] { TApplication::ProcessMessages(); };
    TellSkipped(writer.Write(SlotsOf(*this)).Skipped);
}

void TShowEditor::WritePicturesOnly(const QString& parentFolder)
{
    const QString folder = JoinPath(parentFolder, QStringLiteral("pictures"));
    if (!ForceFolders(folder))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1").arg(folder).toStdString());
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    if (!mainWindow.IsValid())
        ShowMessage(QStringLiteral("Unable to locate host window"));
    TShowFolderWriter writer(folder, TShowFolderWriter::Part::PicturesOnly);
    writer.AfterSlot = [this, &mainWindow](int slot) {
        m_currentFrame = Frame(slot);
        if (mainWindow.IsValid() && !PostMessage(mainWindow, DM_PROGRESS, 0, 0))
            ShowMessage(QStringLiteral("Message failed"));
        TApplication::ProcessMessages();
    };
    writer.WhileWaiting = [] { TApplication::ProcessMessages(); };
    TellSkipped(writer.Write(SlotsOf(*this)).Skipped);
}
