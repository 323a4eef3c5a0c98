// "Create new album": the selection copied into a folder the user chooses,
// under its own names or as a numbered series.
#include "albumwindow.h"

#include "newalbumdialog.h"
#include "dialogs.h"
#include "newalbum.h"
#include "shelldialogs.h"

#include <QDir>

void TAlbumWindow::ActAlbumExecute()
{
    // Passing true asks for the success message.
    CreateAlbum(true);
}

bool TAlbumWindow::ChooseAlbumFolder()
{
    // The folder browser starts at the folder remembered last time.
    AlbumFolder = ReadAlbumFolderStart();
    FB2->SelectedFolder = AlbumFolder;
    if (!FB2->Execute())
        return false;
    AlbumFolder = QDir::cleanPath(FB2->SelectedFolder);
    // A folder that already holds files goes ahead only if the user answers yes.
    if (FolderHasFiles(AlbumFolder)
        && MessageBox(QStringLiteral("This album folder is not empty.  Do you wish to add pictures to it?"),
               QStringLiteral("Morvell!"), MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return false;
    QString error;
    // Failing to remember the folder only warns; the album is still created.
    if (!WriteAlbumFolderStart(AlbumFolder, &error))
        MessageBox(QStringLiteral("The album folder could not be remembered. %1").arg(error),
            QStringLiteral("Morvell!"), MB_OK | MB_ICONWARNING);
    return true;
}

// Returns true when at least one picture was copied or was already in the folder; an empty
// selection, a cancelled choice or a copy that placed nothing returns false.
bool TAlbumWindow::CreateAlbum(bool showMessage)
{
    if (Selection.IsEmpty()) {
        MessageBox(QStringLiteral("You have nothing selected !"), QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
        return false;
    }
    if (!ChooseAlbumFolder())
        return false;
    QString prefix;
    {
        TNewAlbumDialog options(ProgramDir);
        ExecModal(options);
        if (options.Cancelled)
            return false;
        prefix = options.Prefix();
    }
    // Without a prefix, numbering starts at 1; with one, NextSequenceNumber picks the start from
    // the folder's existing files.
    const int first = prefix.isEmpty() ? 1 : NextSequenceNumber(AlbumFolder, prefix);
    const TAlbumCopyResult result = CopyIntoAlbum(Selection.Paths(), AlbumFolder, prefix, first);
    const bool created = result.Copied > 0 || result.AlreadyThere > 0;
    // Any failure lists every reason, with a warning icon if something was placed and an error
    // icon if nothing was.
    if (!result.Failures.isEmpty()) {
        MessageBox(QStringLiteral("%1 of %2 pictures were copied into %3.\n\n%4")
                       .arg(result.Copied)
                       .arg(Selection.Count())
                       .arg(AlbumFolder, result.Failures.join(QLatin1Char('\n'))),
            QStringLiteral("Morvell!"), MB_OK | (created ? MB_ICONWARNING : MB_ICONERROR));
    } else if (showMessage) {
        MessageBox(QStringLiteral("Your new album has been created"), QStringLiteral("Morvell!"),
            MB_OK | MB_ICONINFORMATION);
    }
    return created;
}
