#pragma once
// An FTP client for the user-interface thread. Commands are queued to one
// worker thread that runs them in order over one control connection (one
// libcurl easy handle), in passive mode, with a connect time-out and a
// low-speed limit. Each command ends by calling its callback on the thread
// that made the client, after every trace line the command produced.
//
// User name and password go to libcurl through their own options, never in a
// URL; the trace shows "PASS ****". Remote names with CR, LF or NUL are
// refused before anything is sent.
#include "ftpaddress.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What went wrong, told apart by libcurl's codes, not by reply text.
enum class FtpError {
    None,
    BadInput,          // a host text or remote name that cannot be sent
    NotConnected,      // a command before Connect succeeded
    AlreadyConnected,
    HostNotFound,      // the name does not resolve
    ConnectionRefused, // nothing listens there, or the connection could not be made
    LoginRefused,      // user name or password rejected
    TimedOut,
    AccessDenied,      // the server refused to change into a folder
    CommandFailed,     // a quoted command (MKD) was refused
    UploadRefused,     // the server refused to store the file
    LocalFile,         // the local file cannot be read
    Aborted,
    ConnectionLost,
    ListingTooLarge,   // the server sent more than ListingLimit bytes of listing
    Other,
};

struct FtpResult {
    FtpError error = FtpError::None;
    int curlCode = 0;
    QString message;    // for a person: what failed, libcurl's words and the server's last reply
    RemotePath folder;  // the remote working folder after the command
    QString folderText; // Connect, ChangeFolder: that folder as the server names it
    QString system;     // Connect: the server's answer to SYST
    QStringList lines;  // List: the listing, one entry a line
    qint64 bytes = 0;   // Upload: bytes sent
    // The control connection is gone (the server went away, stalled or was
    // dropped after a failure): the client counts as disconnected.
    bool connectionLost = false;
    bool ok() const { return error == FtpError::None; }
};

class FtpWorker;
class QThread;

class FtpClient : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const FtpResult&)>;

    explicit FtpClient(QObject* parent = nullptr);
    // Stops a running transfer, sends QUIT and ends the worker.
    ~FtpClient() override;

    // Opens the connection and logs in; on success asks SYST and PWD.
    void Connect(const QString& hostText, const QString& user, const QString& password, Done done);
    // Changes into a folder (relative to the current one, or absolute) and
    // reports where the server says it now is.
    void ChangeFolder(const QString& path, Done done);
    // The detailed listing (LIST) of the current folder.
    void List(Done done);
    // The same, handing the listing as the server sent it to `read` on the
    // worker thread, so a long listing is read off the caller's thread; the
    // result's lines stay empty. `read` runs before `done` is called.
    using ListingReader = std::function<void(const QByteArray& listing)>;
    void List(ListingReader read, Done done);
    // MKD in the current folder; with ignoreRefusal a refusal (the folder
    // exists) counts as success.
    void MakeFolder(const QString& name, bool ignoreRefusal, Done done);
    // Stores a local file under remoteName in the current folder, binary,
    // replacing a file of that name. Progress() follows it.
    void Upload(const QString& localFile, const QString& remoteName, Done done);
    // Sends QUIT and closes the connection. Commands queued behind a
    // disconnect find no connection.
    void Disconnect(Done done = {});
    // Stops the running command and drops the queued ones (their callbacks
    // get Aborted); the connection stays.
    void Abort();

    bool IsConnected() const { return m_connected; }
    bool IsBusy() const { return m_pending > 0; }
    RemotePath CurrentFolder() const { return m_folder; }
    QString SystemText() const { return m_system; }

    // The most a listing may hold; a server that sends more ends the command
    // with ListingTooLarge.
    static constexpr qsizetype ListingLimit = qsizetype(16) << 20;

    // Limits, for tests and slow lines; set before Connect.
    void SetTimeouts(int connectSeconds, int lowSpeedSeconds);

signals:
    // One line of the protocol trace: the commands sent and the replies.
    void Trace(const QString& line);
    void Progress(qint64 sent, qint64 total);
    void BusyChanged(bool busy);
    void ConnectedChanged(bool connected);

private:
    using Job = std::function<FtpResult(FtpWorker&)>;
    void Queue(Job job, Done done, bool abortable = true);
    void Finish(const FtpResult& result, const Done& done);

    QThread* m_thread = nullptr;
    FtpWorker* m_worker = nullptr;
    int m_pending = 0;
    bool m_connected = false;
    RemotePath m_folder;
    QString m_system;
};
