#include "ftpworker.h"

#include "text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

CURL* Handle(void* curl)
{
    return static_cast<CURL*>(curl);
}

int OnDebug(CURL*, curl_infotype kind, char* data, size_t size, void* worker)
{
    static_cast<FtpWorker*>(worker)->TraceBytes(kind, data, size);
    return 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* worker)
{
    static_cast<FtpWorker*>(worker)->HeaderLine(data, size * count);
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* worker)
{
    return static_cast<FtpWorker*>(worker)->Body(data, size * count) ? size * count : 0;
}

size_t OnRead(char* buffer, size_t size, size_t count, void* file)
{
    const qint64 got = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

int OnProgress(void* worker, curl_off_t, curl_off_t, curl_off_t sendTotal, curl_off_t sent)
{
    auto* self = static_cast<FtpWorker*>(worker);
    self->ReportProgress(sent, sendTotal);
    return self->ShouldStop() ? 1 : 0;
}

FtpError ErrorOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return FtpError::None;
    case CURLE_COULDNT_RESOLVE_HOST:
        return FtpError::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return FtpError::ConnectionRefused;
    case CURLE_LOGIN_DENIED:
        return FtpError::LoginRefused;
    case CURLE_OPERATION_TIMEDOUT:
        return FtpError::TimedOut;
    case CURLE_REMOTE_ACCESS_DENIED:
        return FtpError::AccessDenied;
    case CURLE_QUOTE_ERROR:
        return FtpError::CommandFailed;
    case CURLE_UPLOAD_FAILED:
        return FtpError::UploadRefused;
    case CURLE_READ_ERROR:
        return FtpError::LocalFile;
    case CURLE_ABORTED_BY_CALLBACK:
        return FtpError::Aborted;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return FtpError::ConnectionLost;
    default:
        return FtpError::Other;
    }
}

// libcurl keeps a control connection whose server has closed it when it
// read that end while waiting for a reply; the next command would then log
// in afresh to a server that is gone. Open means nothing is waiting on it,
// or something other than its end.
bool ControlConnectionOpen(curl_socket_t socket)
{
    pollfd entry { socket, POLLIN, 0 };
    const int ready = ::poll(&entry, 1, 0);
    if (ready == 0)
        return true;
    if (ready < 0 || (entry.revents & (POLLERR | POLLHUP | POLLNVAL)))
        return false;
    char byte = 0;
    return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

// The last reply line of the server that is not a continuation line.
QString LastReply(const QStringList& replies)
{
    for (qsizetype i = replies.size() - 1; i >= 0; --i) {
        const QString& line = replies[i];
        if (line.size() >= 4 && line[0].isDigit() && line[3] == ' ')
            return line;
    }
    return {};
}

QString ReplyWithCode(const QStringList& replies, const QString& code)
{
    QString found;
    for (const QString& line : replies)
        if (line.startsWith(code + " "))
            found = line;
    return found;
}

} // namespace

FtpWorker::FtpWorker()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

FtpWorker::~FtpWorker()
{
    CloseHandle();
}

void FtpWorker::CloseHandle()
{
    if (m_curl) {
        curl_easy_cleanup(Handle(m_curl));
        m_curl = nullptr;
    }
    if (m_multi) {
        // The multi handle keeps the connection; freeing it sends QUIT.
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
        m_multi = nullptr;
    }
    m_folder.clear();
    m_system.clear();
}

FtpResult FtpWorker::Failure(FtpError error, const QString& message) const
{
    FtpResult result;
    result.error = error;
    result.message = message;
    result.folder = m_folder;
    return result;
}

void FtpWorker::ResetCommand()
{
    CURL* curl = Handle(m_curl);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    m_replies.clear();
    m_body.clear();
    m_bodyTooLarge = false;
    m_errorBuffer[0] = 0;
    m_lastProgressMs = 0;
}

// Runs the transfer on the session's multi handle, so its connection stays
// for the next command. The wait is capped at 10 ms: libcurl does not always
// watch a passive data connection that is still being set up, and would
// otherwise sleep a whole second before each file's STOR.
int FtpWorker::RunTransfer()
{
    auto* multi = static_cast<CURLM*>(m_multi);
    CURL* curl = Handle(m_curl);
    if (curl_multi_add_handle(multi, curl) != CURLM_OK)
        return int(CURLE_FAILED_INIT);
    CURLcode code = CURLE_OK;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running && curl_multi_poll(multi, nullptr, 0, 10, nullptr) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
            code = message->data.result;
    // Asked while the handle is still in the multi handle, whose cache holds
    // the connection when libcurl kept it.
    curl_socket_t socket = CURL_SOCKET_BAD;
    m_connectionKept = curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD
        && (code == CURLE_OK || ControlConnectionOpen(socket));
    curl_multi_remove_handle(multi, curl);
    return int(code);
}

FtpResult FtpWorker::Perform(const QString& what)
{
    const auto code = CURLcode(RunTransfer());
    FtpResult result;
    result.curlCode = int(code);
    result.error = ErrorOf(code);
    if (code == CURLE_WRITE_ERROR && m_bodyTooLarge)
        result.error = FtpError::ListingTooLarge;
    result.folder = m_folder;
    // A failure of the line (the server went away, stalled, or sent what
    // cannot be taken) that cost the connection ends the session. After an
    // abort or a refused command libcurl opens a new connection for the next
    // command with the same login, as before.
    const bool lineFailure = result.error == FtpError::ConnectionLost || result.error == FtpError::ConnectionRefused
        || result.error == FtpError::TimedOut || result.error == FtpError::ListingTooLarge
        || result.error == FtpError::HostNotFound || result.error == FtpError::Other;
    result.connectionLost = code != CURLE_OK && lineFailure && !m_connectionKept;
    if (result.error == FtpError::ListingTooLarge) {
        result.message = what + " failed: the server sent more than "
            + QString::number(FtpClient::ListingLimit >> 20) + " MB of listing; it was not read.";
    } else if (code != CURLE_OK) {
        QString text = what + " failed: " + QString::fromUtf8(curl_easy_strerror(code));
        const QString detail = QString::fromUtf8(m_errorBuffer).trimmed();
        if (!detail.isEmpty() && !text.contains(detail))
            text += " (" + detail + ")";
        const QString reply = LastReply(m_replies);
        if (!reply.isEmpty() && result.error != FtpError::Aborted)
            text += " - " + reply;
        result.message = text;
    }
    return result;
}

FtpResult FtpWorker::Connect(const FtpAddress& address, const QString& user, const QString& password)
{
    if (m_curl)
        return Failure(FtpError::AlreadyConnected, "You are already connected");
    CURL* curl = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!curl || !multi) {
        curl_easy_cleanup(curl);
        curl_multi_cleanup(multi);
        return Failure(FtpError::Other, "The FTP library could not be started.");
    }
    m_curl = curl;
    m_multi = multi;
    m_address = address;
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_connectSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_lowSpeedSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(m_lowSpeedSeconds));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    // Passive data connections go to the server's address only; an address
    // in its PASV reply is ignored (it could point anywhere).
    curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, OnRead);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    ResetCommand();
    curl_easy_setopt(curl, CURLOPT_URL, FtpFolderUrl(address, {}).constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_slist* quotes = curl_slist_append(nullptr, "SYST");
    quotes = curl_slist_append(quotes, "PWD");
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, quotes);
    FtpResult result = Perform("Connect");
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(quotes);
    if (!result.ok()) {
        CloseHandle();
        result.folder.clear();
        return result;
    }
    const QString system = ReplyWithCode(m_replies, "215");
    m_system = system.mid(4).trimmed();
    m_folder = ParsePwdReply(ReplyWithCode(m_replies, "257")).value_or(RemotePath {});
    result.folder = m_folder;
    result.folderText = RemotePathText(m_folder);
    result.system = m_system;
    return result;
}

FtpResult FtpWorker::ChangeFolder(const QString& path)
{
    if (!m_curl)
        return Failure(FtpError::NotConnected, "Not connected");
    QString why;
    const std::optional<RemotePath> target = ResolveRemotePath(m_folder, path, &why);
    if (!target)
        return Failure(FtpError::BadInput, why);
    ResetCommand();
    CURL* curl = Handle(m_curl);
    curl_easy_setopt(curl, CURLOPT_URL, FtpFolderUrl(m_address, *target).constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_slist* quotes = curl_slist_append(nullptr, "PWD");
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, quotes);
    FtpResult result = Perform("Change folder to " + path);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(quotes);
    if (result.ok()) {
        m_folder = *target;
        result.folder = m_folder;
        // The server's own words win where it gives them.
        const QString reply = ReplyWithCode(m_replies, "257");
        const qsizetype open = reply.indexOf('"');
        const qsizetype close = reply.lastIndexOf('"');
        result.folderText = open >= 0 && close > open ? reply.mid(open + 1, close - open - 1).replace("\"\"", "\"")
                                                      : RemotePathText(m_folder);
    }
    result.system = m_system;
    return result;
}

FtpResult FtpWorker::List(const FtpClient::ListingReader& read)
{
    if (!m_curl)
        return Failure(FtpError::NotConnected, "Not connected");
    ResetCommand();
    curl_easy_setopt(Handle(m_curl), CURLOPT_URL, FtpFolderUrl(m_address, m_folder).constData());
    FtpResult result = Perform("Listing");
    if (result.ok() && read)
        read(m_body);
    else if (result.ok())
        result.lines = SplitLines(DecodeText(m_body));
    m_body = QByteArray(); // a long listing's memory goes with it
    return result;
}

FtpResult FtpWorker::MakeFolder(const QString& name, bool ignoreRefusal)
{
    if (!m_curl)
        return Failure(FtpError::NotConnected, "Not connected");
    const QString problem = FtpNameProblem(name);
    if (!problem.isEmpty())
        return Failure(FtpError::BadInput, problem);
    ResetCommand();
    CURL* curl = Handle(m_curl);
    curl_easy_setopt(curl, CURLOPT_URL, FtpFolderUrl(m_address, m_folder).constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const QByteArray command = (ignoreRefusal ? "*MKD " : "MKD ") + name.toUtf8();
    curl_slist* quotes = curl_slist_append(nullptr, command.constData());
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, quotes);
    FtpResult result = Perform("Create folder " + name);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(quotes);
    return result;
}

FtpResult FtpWorker::Upload(const QString& localFile, const QString& remoteName)
{
    if (!m_curl)
        return Failure(FtpError::NotConnected, "Not connected");
    const QString problem = FtpNameProblem(remoteName);
    if (!problem.isEmpty())
        return Failure(FtpError::BadInput, problem);
    // A FIFO or a device would never end (or never start) the transfer.
    const QFileInfo info(localFile);
    if (info.exists() && !info.isFile())
        return Failure(FtpError::LocalFile, "Cannot send " + localFile + ": it is not a regular file");
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(FtpError::LocalFile, "Cannot read " + localFile + ": " + file.errorString());
    ResetCommand();
    CURL* curl = Handle(m_curl);
    curl_easy_setopt(curl, CURLOPT_URL, FtpFileUrl(m_address, m_folder, remoteName).constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    FtpResult result = Perform("Upload of " + remoteName);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    if (result.ok()) {
        result.bytes = file.size();
        emit Progress(result.bytes, result.bytes);
    }
    return result;
}

FtpResult FtpWorker::Disconnect()
{
    // libcurl sends QUIT from a handle of its own, which traces nothing.
    if (m_curl)
        emit Trace("> QUIT");
    CloseHandle();
    return {};
}

void FtpWorker::TraceBytes(int kind, const char* data, size_t size)
{
    const char* mark = nullptr;
    switch (kind) {
    case CURLINFO_HEADER_IN:
        mark = "< ";
        break;
    case CURLINFO_HEADER_OUT:
        mark = "> ";
        break;
    default:
        return; // libcurl's own notes, file and listing bytes are not traced
    }
    const QByteArray bytes(data, qsizetype(size));
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // The password never reaches the trace.
        if (kind == CURLINFO_HEADER_OUT && line.size() >= 4 && qstrnicmp(line.constData(), "PASS", 4) == 0)
            line = "PASS ****";
        emit Trace(QString::fromLatin1(mark) + QString::fromUtf8(line));
    }
}

void FtpWorker::HeaderLine(const char* data, size_t size)
{
    QString line = QString::fromUtf8(data, qsizetype(size));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    m_replies.append(line);
}

bool FtpWorker::Body(const char* data, size_t size)
{
    if (size > size_t(FtpClient::ListingLimit - m_body.size())) {
        m_bodyTooLarge = true;
        return false;
    }
    m_body.append(data, qsizetype(size));
    return true;
}

void FtpWorker::ReportProgress(qint64 sent, qint64 total)
{
    if (total <= 0)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastProgressMs < 100 && sent < total)
        return;
    m_lastProgressMs = now;
    emit Progress(sent, total);
}
