// Build show, Try auto show, Generate and test, View current show and Set as
// screen saver: the commands that turn the show in the editor into a show
// folder and run it.
#include "application.h"
#include "designersettings.h"
#include "dialogs.h"
#include "gauge.h"
#include "lasterror.h"
#include "mainform.h"
#include "paths.h"
#include "playerruntime.h"
#include "saverhandover.h"
#include "shelldialogs.h"
#include "showeditor.h"
#include "text.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <exception>
#include <sys/stat.h>

namespace {
const QString ConfirmCaption = QStringLiteral("Confirm");

bool Confirmed(const QString& question, unsigned defaultButton = MB_DEFBUTTON1)
{
    return MessageBox(question, ConfirmCaption, MB_YESNO | MB_ICONQUESTION | defaultButton) == IDYES;
}

// Creates a folder; on failure the text of the system's error.
bool CreateFolder(const QString& folder, QString* errorText)
{
    if (QDir().mkpath(folder))
        return true;
    const QByteArray path = QFile::encodeName(folder);
    const int error = ::mkdir(path.constData(), 0777) == 0 ? 0 : errno;
    if (error == 0)
        return true;
    SetLastPlatformError(error);
    *errorText = LastPlatformErrorText();
    return false;
}
} // namespace

void TDesignerWindow::ActExportExecute()
{
    if (Busy() || !m_editor)
        return;
    GatherPlayerRuntime(m_programFolder);
    FB2->SelectedFolder = m_outputFolder;
    m_built = false;
    ApplyCommandState();
    if (!FB2->Execute())
        return;
    DeletePlayerStateKey();
    m_outputFolder = FB2->SelectedFolder;
    if (IsOnDesktop(m_outputFolder)
        && !Confirmed(QStringLiteral("You appear to be trying to save this show to your desktop.\n\n"
                                     "Are you sure about this?")))
        return;

    const bool playerThere = QFileInfo::exists(JoinPath(m_outputFolder, QLatin1String(PlayerProgramName)));
    if (!playerThere
        || Confirmed(QStringLiteral("A version of the Morvell! Plaviso program already exists in the destination "
                                    "folder.\r\rWould you like to replace it? (recommended)"))) {
        QString error;
        if (!CopyPlayerRuntime(m_programFolder, m_outputFolder, &error)) {
            TApplication::ShowException(error);
            return;
        }
    }

    QString pictures = ResolveInFolder(m_outputFolder, QLatin1String(ShowPicturesFolderName));
    if (pictures.isEmpty())
        pictures = JoinPath(m_outputFolder, QLatin1String(ShowPicturesFolderName));
    if (!PreparePicturesFolder(pictures))
        return;
    QString error;
    if (!CreateFolder(pictures, &error))
        ShowMessage(QStringLiteral("Unable to create folder") + pictures + QStringLiteral("\n\nError was\n\n") + error);

    if (!WritePictures(QStringLiteral("Generating show"), true, [&] { m_editor->BuildShowFolder(pictures); }))
        return;
    m_built = true;
    ApplyCommandState();
    SetStatusText(QStringLiteral("Show built in ") + QDir::toNativeSeparators(m_outputFolder));
}

// Empties an old "Pictures" folder. One that no build wrote (a user's own
// picture folder, say) is emptied only after the user agreed.
bool TDesignerWindow::PreparePicturesFolder(const QString& picturesFolder)
{
    if (!QFileInfo(picturesFolder).isDir())
        return true;
    if (!IsBuiltPicturesFolder(picturesFolder) && ClearingWouldDelete(picturesFolder)
        && !Confirmed(QStringLiteral("The folder \"%1\" holds files that were not written by a show build.\n\n"
                                     "Delete them and write the show there?")
                          .arg(QDir::toNativeSeparators(picturesFolder)),
            MB_DEFBUTTON2))
        return false;
    ClearFolder(picturesFolder, true);
    return true;
}

// Runs a picture writer with the gauge following its progress messages. A
// writer that fails is told in the error box; then false.
bool TDesignerWindow::WritePictures(const QString& statusText, bool showGauge, const std::function<void()>& write)
{
    LongCommand busy(this);
    const int maximum = m_editor->FrameCount() - 1;
    if (showGauge) {
        ShowGauge(maximum);
        SetStatusText(statusText);
    } else {
        CG1->SetProgress(0);
        CG1->SetMaxValue(maximum);
    }
    try {
        write();
    } catch (const std::exception& error) {
        HideGauge();
        SetStatusText(QString());
        TApplication::ShowException(error);
        return false;
    }
    HideGauge();
    return true;
}

void TDesignerWindow::ActTestExecute()
{
    if (Busy())
        return;
    const QString player = JoinPath(m_outputFolder, QLatin1String(PlayerProgramName));
    if (m_outputFolder.isEmpty() || !QFileInfo(player).isFile()) {
        ShowMessage(QStringLiteral("Please generate the show first"));
        return;
    }
    RunAndWait(player);
}

void TDesignerWindow::ActExportTestExecute()
{
    if (Busy())
        return;
    ActExportExecute();
    if (m_built)
        ActTestExecute();
}

void TDesignerWindow::ActViewExecute()
{
    if (Busy() || !m_editor)
        return;
    const QString root = TestShowFolder();
    const QString pictures = root + QStringLiteral("pictures");
    ClearFolder(pictures, false);
    if (WritePictures(QStringLiteral("Generating test show"), true, [&] { m_editor->WritePicturesOnly(root); })) {
        SetStatusText(QStringLiteral("Generation complete"));
        RunAndWait(QStringLiteral("rozar"), { pictures });
    }
    ClearFolder(pictures, true);
}

void TDesignerWindow::ActScreenExecute()
{
    if (Busy() || !m_editor)
        return;
    const QString root = SaverRootFolder();
    const QString pictures = JoinPath(root, QStringLiteral("pictures"));
    ClearFolder(pictures, true);
    if (!WritePictures(QString(), false, [&] { m_editor->WritePicturesOnly(root + u'/'); }))
        return;
    WriteSaverHandOver(pictures);
}

bool TDesignerWindow::RunAndWait(const QString& program, const QStringList& arguments)
{
    const QString caption
        = QStringLiteral("Execute ") + (QStringList { program } + arguments).join(u' ') + QStringLiteral(" failed ");
    QString path = program;
    if (!program.contains(u'/')) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            SetLastPlatformError(
                QStringLiteral("The program \"%1\" was not found in any folder of the search path (PATH).")
                    .arg(program));
            ShowSystemError(caption);
            return false;
        }
    }
    LongCommand busy(this);
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
        SetLastPlatformError(process.errorString());
        ShowSystemError(caption);
        return false;
    }
    // The window repaints and answers meanwhile; Busy() keeps the commands
    // from starting until the program has ended.
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void TDesignerWindow::ShowSystemError(const QString& caption)
{
    MessageBox(LastPlatformErrorText(), caption, MB_OK);
}
