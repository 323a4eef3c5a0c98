// The upload window's FTP commands: connect, browse, new folder, upload.
// Each runs on the client's worker; the next step starts from the callback.
#include "ftpwindow.h"

#include "dialogs.h"
#include "ftpmessages.h"
#include "text.h"
#include "newfolderdialog.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <memory>

namespace {
// FolderRole marks the listing rows that are folders, which are the only rows a double click
// enters. PathRole holds a file's full local path on an upload-list line, and that path is matched
// once the file has been sent.
constexpr int FolderRole = Qt::UserRole + 1;
constexpr int PathRole = Qt::UserRole + 2;
} // namespace

// Refused when already connected, and dropped silently while a command runs. The host is trimmed;
// the user and password are taken exactly as typed. On success the site is saved and the folder
// changes to "/", which also lists it.
void TFtpWindow::ActConnectExecute()
{
    if (m_client->IsConnected()) {
        MessageBox("You are already connected", "QBSFTP", MB_OK | MB_ICONERROR);
        return;
    }
    if (m_client->IsBusy())
        return;
    const QString host = EdHost->currentText().trimmed();
    const QString user = EdUser->text();
    const QString password = EdPassword->text();
    m_client->Connect(host, user, password, [this, host, user, password](const FtpResult& result) {
        if (!result.ok()) {
            AddTrace(result.message);
            Status(result.message);
            // A failure always goes to the trace and the status line, but a box appears only when
            // ConnectFailureBoxText gives text for that error.
            const QString box = ConnectFailureBoxText(result.error, host);
            if (!box.isEmpty())
                MessageBox(box, "QBSFTP", MB_OK | MB_ICONERROR);
            return;
        }
        // Only a login that worked is remembered.
        SaveSite(host, user, password);
        ChangeFolder("/");
    });
}

void TFtpWindow::ActDisconnectExecute()
{
    // The flag is set before anything else, so the disconnection that follows is not taken for a
    // loss. Abort is called whether or not the client is connected.
    m_disconnectAsked = true;
    m_client->Abort();
    if (m_client->IsConnected())
        m_client->Disconnect();
}

bool TFtpWindow::CommandFailed(const FtpResult& result, const Then& then)
{
    // On success `then` is left alone, so the caller goes on. On failure `then` has already been
    // told, so the caller must return and not call it again.
    if (result.ok())
        return false;
    AddTrace(result.message);
    // The status line tells only of a lost connection; the trace has the rest.
    if (result.connectionLost)
        Status(result.message);
    if (then)
        then(false, result.message);
    return true;
}

void TFtpWindow::ChangeFolder(const QString& path, Then then, bool list)
{
    m_client->ChangeFolder(path, [this, then, list](const FtpResult& result) {
        if (CommandFailed(result, then))
            return;
        // The field shows the folder text the server answered with, not the path that was asked
        // for.
        EdCurrent->setText(result.folderText);
        AddTrace("Current directory is: " + result.folderText + "              Remote system is "
                 + m_client->SystemText());
        if (list) {
            ListFolder(then);
            return;
        }
        // Without a listing, the view and Remote are emptied so that they never show the old
        // folder's entries as the new folder's.
        LV1->clear();
        Remote = {};
        if (then)
            then(true, QString());
    });
}

void TFtpWindow::ListFolder(Then then)
{
    // Read on the client's worker, bounded, so a long listing neither stops
    // the window nor fills the memory.
    auto listing = std::make_shared<TRemoteListing>();
    // The first callback parses the bytes on the worker; it takes the year and time by value, so
    // it reads no field of the window. Both callbacks share the listing, and the second moves it
    // into the window.
    m_client->List(
        [listing, year = YearText, time = TimeText](const QByteArray& bytes) {
            *listing = ParseListing(bytes, year, time);
        },
        [this, then, listing](const FtpResult& result) {
            if (CommandFailed(result, then))
                return;
            RefreshListing(std::move(*listing));
            if (then)
                then(true, QString());
        });
}

void TFtpWindow::LV1DblClick(QTreeWidgetItem* item)
{
    if (!item || !item->data(0, FolderRole).toBool() || m_client->IsBusy() || !m_client->IsConnected())
        return;
    // The item's text is a folder name relative to the current folder.
    ChangeFolder(item->text(0));
}

void TFtpWindow::SpeedButton1Click()
{
    if (m_client->IsBusy() || !m_client->IsConnected())
        return;
    ChangeFolder("..");
}

void TFtpWindow::ActNewFolderExecute()
{
    if (!m_client->IsConnected() || m_client->IsBusy())
        return;
    TNewFolderDialog dialog;
    // Closing the dialog in any way but OK leaves Cancelled true.
    ExecModal(dialog);
    if (dialog.Cancelled)
        return;
    const QString name = dialog.EdFolderName->text();
    m_client->MakeFolder(name, false, [this](const FtpResult& result) {
        if (!result.ok()) {
            ShowMessage(result.message);
            return;
        }
        ListFolder();
    });
}

void TFtpWindow::ActUploadExecute()
{
    // A live m_run means an upload is under way; a second upload is refused until FinishUpload
    // clears it.
    if (!m_client->IsConnected() || m_client->IsBusy() || m_run)
        return;
    if (FirstUploadList.isEmpty() && SecondUploadList.isEmpty()) {
        const QString text = "Nothing to upload: the project gives no file that may be sent.";
        AddTrace(text);
        Status(text);
        return;
    }
    m_run = std::make_unique<UploadRun>();
    m_run->startFolder = RemotePathText(m_client->CurrentFolder());
    // The total counts both lists, so files that were never tried still count as left in
    // FinishUpload.
    m_run->total = int(FirstUploadList.size() + SecondUploadList.size());
    FillUploadList();
    // The order is: the first list into the start folder, then "pictures" is made and entered,
    // then the second list, then FinishUpload. Each stage starts from the callback of the one
    // before.
    UploadBatch(FirstUploadList, [this] {
        if (m_run && m_run->stopped) {
            FinishUpload();
            return;
        }
        // The start folder is listed once, when the upload ends.
        EnterPictures([this] {
            // A non-empty notSent means "pictures" could not be entered, so the second list is
            // skipped.
            if (m_run && !m_run->notSent.isEmpty()) {
                FinishUpload();
                return;
            }
            UploadBatch(SecondUploadList, [this] { FinishUpload(); });
        });
    });
}

void TFtpWindow::UploadBatch(QStringList paths, std::function<void()> then)
{
    if (!m_run)
        return;
    // One file per call. The rest of the list travels by value in the callback, which calls this
    // method again; an empty list or a stopped run hands over to `then`.
    if (paths.isEmpty() || m_run->stopped) {
        then();
        return;
    }
    const QString path = paths.takeFirst();
    AddTrace("Uploading " + path);
    m_client->Upload(path, ExtractFileName(path), [this, path, paths, then](const FtpResult& result) {
        // The run may already be gone; then the chain ends here and `then` is never called.
        if (!m_run)
            return;
        if (result.ok()) {
            ++m_run->uploaded;
            // Exactly this file's line goes; failed files stay listed.
            for (int row = 0; row < LBFiles->count(); ++row) {
                if (LBFiles->item(row)->data(PathRole).toString() == path) {
                    delete LBFiles->takeItem(row);
                    break;
                }
            }
        } else {
            ++m_run->failed;
            AddTrace("Error uploading " + path + " - " + result.message);
            // An abort or a missing connection stops the run without a reason, so FinishUpload
            // shows no box for it.
            if (result.error == FtpError::Aborted || result.error == FtpError::NotConnected)
                m_run->stopped = true;
            // A stalled or lost server would fail every file after this one
            // the same way, each after its own wait.
            if (result.error == FtpError::TimedOut) {
                m_run->stopped = true;
                m_run->reason = "the server stopped taking " + ExtractFileName(path) + ": nothing arrived for too long.";
            } else if (result.connectionLost) {
                m_run->stopped = true;
                m_run->reason = "the connection to the server was lost while " + ExtractFileName(path) + " was sent.";
            }
        }
        // The method is called again even after a stop; that call sees `stopped` and calls `then`
        // at once.
        UploadBatch(paths, then);
    });
}

void TFtpWindow::EnterPictures(std::function<void()> then)
{
    if (!m_run || m_run->stopped) {
        then();
        return;
    }
    // Pictures and pages go nowhere but into "pictures": where it cannot be
    // entered they are not sent, lest they replace the start folder's files.
    const auto notEntered = [this, then](const QString& error) {
        if (!m_run)
            return;
        // Every file of the second list counts as failed, although none of them was tried.
        m_run->failed += int(SecondUploadList.size());
        m_run->notSent = "the folder \"pictures\" could not be entered, so " + QString::number(SecondUploadList.size())
            + " pictures and pages were not sent";
        AddTrace("The pictures and their pages were not sent: " + error);
        ShowMessage(error + "\n\nThe pictures and their pages were not sent; they stay in the list.");
        then();
    };
    m_client->MakeFolder("pictures", true, [this, then, notEntered](const FtpResult& made) {
        if (!m_run)
            return;
        if (!made.ok()) {
            notEntered(made.message);
            return;
        }
        ChangeFolder(
            m_run->startFolder + (m_run->startFolder.endsWith('/') ? "" : "/") + "pictures",
            [then, notEntered](bool ok, const QString& error) {
                if (!ok) {
                    notEntered(error);
                    return;
                }
                then();
            },
            false);
    });
}

void TFtpWindow::FinishUpload()
{
    if (!m_run)
        return;
    // The fields are copied first because the reset destroys the run. The reset comes before the
    // modal box, so a new upload is no longer refused while the box is open.
    const QString summary = QString("%1 uploaded, %2 failed").arg(m_run->uploaded).arg(m_run->failed);
    const QString notSent = m_run->notSent;
    const QString start = m_run->startFolder;
    const bool stopped = m_run->stopped;
    const QString reason = m_run->reason;
    // For example, total 10 and uploaded 6 give 4 left: failed files and untried files together.
    const int left = m_run->total - m_run->uploaded;
    m_run.reset();
    AddTrace(summary);
    Status(notSent.isEmpty() ? summary : summary + ": " + notSent);
    if (!reason.isEmpty()) {
        const QString text = "The upload was stopped: " + reason + "\n"
            + QString("%1 of the files were not sent; they stay in the list. Connect again to send them.").arg(left);
        Status("The upload was stopped: " + reason);
        MessageBox(text, "QBSFTP", MB_OK | MB_ICONERROR);
    }
    // Back where the upload started, so another upload nests nothing.
    if (!stopped && m_client->IsConnected())
        ChangeFolder(start);
}
