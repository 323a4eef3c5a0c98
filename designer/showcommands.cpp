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
#include <algorithm>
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
    // The build empties "Pictures" and writes over the player's files: never
    // where the show's own pictures, videos or sounds are.
    const QStringList sourcesInTheWay
        = SourcesInTheBuildsWay(m_editor->ShowContent(), FB2->SelectedFolder, m_programFolder);
    if (!sourcesInTheWay.isEmpty()) {
        Refuse(
            QStringLiteral("The folder %1 cannot hold this show: the build would remove or replace %2, "
                           "which the show is made from.\nPlease choose a folder of its own for the show.")
                .arg(QDir::toNativeSeparators(FB2->SelectedFolder), QDir::toNativeSeparators(sourcesInTheWay.first())));
        return;
    }
    DeletePlayerStateKey();
    m_outputFolder = FB2->SelectedFolder;
    // Every question comes before anything is written into the folder.
    const QString pictures = ShowPicturesFolder(m_outputFolder);
    const QStringList usersPictures = QFileInfo(pictures).isDir() ? UsersOwnFiles(pictures) : QStringList();
    if (!ConfirmShowFolder(pictures, usersPictures))
        return;
    const bool playerThere = QFileInfo::exists(JoinPath(m_outputFolder, QLatin1String(PlayerProgramName)));
    const bool copyPlayer = !playerThere
        || Confirmed(QStringLiteral("A version of the Morvell! Plaviso program already exists in the destination "
                                    "folder.\r\rWould you like to replace it? (recommended)"));
    if (!MoveUsersPicturesToTrash(usersPictures))
        return;
    if (copyPlayer) {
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

namespace {
// "3 files", "1 folder", "12 files and 2 folders".
QString CountOfEntries(const QStringList& paths)
{
    const auto many = [](qsizetype count, const QString& one, const QString& more) {
        return QString::number(count) + u' ' + (count == 1 ? one : more);
    };
    const qsizetype folders = std::count_if(paths.begin(), paths.end(), [](const QString& path) {
        const QFileInfo entry(path);
        return entry.isDir() && !entry.isSymLink();
    });
    const qsizetype files = paths.size() - folders;
    const QString fileCount = many(files, QStringLiteral("file"), QStringLiteral("files"));
    const QString folderCount = many(folders, QStringLiteral("folder"), QStringLiteral("folders"));
    if (folders == 0)
        return fileCount;
    if (files == 0)
        return folderCount;
    return fileCount + QStringLiteral(" and ") + folderCount;
}
} // namespace

// One question, asked before anything is written, where the folder holds
// the user's own things: the player and its libraries never land among the
// user's files, nor do the user's files in "Pictures" go to the trash,
// unless the user says Yes; No, the default, stops the build. On the
// desktop it is also the desktop question. The output folder keeps the
// folder chosen either way.
bool TDesignerWindow::ConfirmShowFolder(const QString& picturesFolder, const QStringList& usersPictures)
{
    QStringList usersEntries = UsersOwnEntries(m_outputFolder, m_programFolder);
    // The question about the user's files in "Pictures" speaks for that folder.
    if (!usersPictures.isEmpty())
        usersEntries.removeIf(
            [&](const QString& path) { return QFileInfo(path).fileName() == QFileInfo(picturesFolder).fileName(); });
    const QString desktop = QStringLiteral("You appear to be trying to save this show to your desktop.");
    const bool onDesktop = IsOnDesktop(m_outputFolder);
    if (usersEntries.isEmpty() && usersPictures.isEmpty())
        return !onDesktop || Confirmed(desktop + QStringLiteral("\n\nAre you sure about this?"));

    QStringList paragraphs;
    if (onDesktop)
        paragraphs.append(desktop);
    const QString folder = QDir::toNativeSeparators(m_outputFolder);
    const QString them = usersEntries.size() == 1 ? QStringLiteral("it") : QStringLiteral("them");
    if (usersPictures.isEmpty()) {
        paragraphs.append(
            QStringLiteral("The folder \"%1\" holds %2 of your own.").arg(folder, CountOfEntries(usersEntries)));
        paragraphs.append(
            QStringLiteral("The show's player, its libraries and a \"Pictures\" folder would be written beside %1.\n\n"
                           "Write the show there?")
                .arg(them));
        return Confirmed(paragraphs.join(QStringLiteral("\n\n")), MB_DEFBUTTON2);
    }
    if (!usersEntries.isEmpty())
        paragraphs.append(
            QStringLiteral("The folder \"%1\" holds %2 of your own; the show's player and its libraries would be "
                           "written beside %3.")
                .arg(folder, CountOfEntries(usersEntries), them));
    const QString pictures = QDir::toNativeSeparators(picturesFolder);
    const qsizetype count = usersPictures.size();
    paragraphs.append(count == 1
            ? QStringLiteral("The folder \"%1\" holds 1 file that was not written by a show build.\n\n"
                             "Move it to the trash and write the show there?")
                  .arg(pictures)
            : QStringLiteral("The folder \"%1\" holds %2 files that were not written by a show build.\n\n"
                             "Move them to the trash and write the show there?")
                  .arg(pictures)
                  .arg(count));
    return Confirmed(paragraphs.join(QStringLiteral("\n\n")), MB_DEFBUTTON2);
}

// The user's files in "Pictures" go to the trash, never anywhere else;
// where one cannot, the build stops before it writes anything.
bool TDesignerWindow::MoveUsersPicturesToTrash(const QStringList& usersPictures)
{
    if (usersPictures.isEmpty())
        return true;
    LongCommand busy(this);
    QString error;
    if (!MoveFilesToTrash(usersPictures, &error, [] { TApplication::ProcessMessages(); })) {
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
