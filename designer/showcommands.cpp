// Build show, Try auto show, Generate and test, View current show and Set as
// screen saver: the commands that turn the show in the editor into a show
// folder and run it.
#include "application.h"
#include "designersettings.h"
#include "dialogs.h"
#include "folderplace.h"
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
const QString ErrorCaption = QStringLiteral("Error");

void Refuse(const QString& text)
{
    MessageBox(text, ErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}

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
    // Built is false until this build ends: the status says no show was built.
    SetStatusText(QString());
    if (!FB2->Execute())
        return;
    // A show folder gets the player, its libraries and the pictures, and the
    // next build empties it: never a folder that holds the user's own things.
    const QString placeProblem = FolderPlaceProblem(FB2->SelectedFolder);
    if (!placeProblem.isEmpty()) {
        Refuse(QStringLiteral("The folder %1 cannot hold a show: %2\nPlease choose a folder of its own for the show.")
                   .arg(QDir::toNativeSeparators(FB2->SelectedFolder), placeProblem));
        return;
    }
    DeletePlayerStateKey();
    m_outputFolder = FB2->SelectedFolder;
    if (IsOnDesktop(m_outputFolder)
        && !Confirmed(QStringLiteral("You appear to be trying to save this show to your desktop.\n\n"
                                     "Are you sure about this?")))
        return;
    QString pictures = ResolveInFolder(m_outputFolder, QLatin1String(ShowPicturesFolderName));
    if (pictures.isEmpty())
        pictures = JoinPath(m_outputFolder, QLatin1String(ShowPicturesFolderName));
    if (!PreparePicturesFolder(pictures))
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

    // An earlier build's show says it is incomplete before anything of it
    // goes, so a designer killed meanwhile leaves no cut show that plays.
    if (QFileInfo(pictures).isDir() && IsBuiltPicturesFolder(pictures)) {
        LongCommand busy(this);
        try {
            EmptyBuiltPicturesFolder(pictures, [] { TApplication::ProcessMessages(); });
        } catch (const std::exception& error) {
            TApplication::ShowException(error);
            return;
        }
    }
    QString error;
    if (!CreateFolder(pictures, &error))
        ShowMessage(QStringLiteral("Unable to create folder") + pictures + QStringLiteral("\n\nError was\n\n") + error);

    if (!WritePictures(QStringLiteral("Generating show"), true, [&] { m_editor->BuildShowFolder(pictures); }))
        return;
    m_built = true;
    ApplyCommandState();
    SetStatusText(QStringLiteral("Show built in ") + QDir::toNativeSeparators(m_outputFolder));
}

// Files in "Pictures" that no build wrote are the user's (the folder chosen
// holds the user's own "Pictures", or the user put a picture into a built
// show): they go to the trash, and only when the user agrees; where they
// cannot, the build stops. Done before anything is written, so No leaves
// the chosen folder as it was.
bool TDesignerWindow::PreparePicturesFolder(const QString& picturesFolder)
{
    if (!QFileInfo(picturesFolder).isDir())
        return true;
    const QStringList usersOwn = UsersOwnFiles(picturesFolder);
    const qsizetype count = usersOwn.size();
    if (count == 0)
        return true;
    const QString folder = QDir::toNativeSeparators(picturesFolder);
    const QString question = count == 1
        ? QStringLiteral("The folder \"%1\" holds 1 file that was not written by a show build.\n\n"
                         "Move it to the trash and write the show there?")
              .arg(folder)
        : QStringLiteral("The folder \"%1\" holds %2 files that were not written by a show build.\n\n"
                         "Move them to the trash and write the show there?")
              .arg(folder)
              .arg(count);
    if (!Confirmed(question, MB_DEFBUTTON2))
        return false;
    LongCommand busy(this);
    QString error;
    if (!MoveFilesToTrash(usersOwn, &error, [] { TApplication::ProcessMessages(); })) {
        Refuse(error
            + QStringLiteral("\n\nThe show was not built. The files moved so far are in the trash; "
                             "the others stay where they were."));
        return false;
    }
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
