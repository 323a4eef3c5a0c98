#pragma once
// The worker side of FtpClient: owns the libcurl handle and runs one command
// at a time on the worker thread. Only FtpClient uses it.
#include "ftpclient.h"

#include <QByteArray>
#include <QObject>
#include <atomic>

class FtpWorker : public QObject {
    Q_OBJECT
public:
    FtpWorker();
    ~FtpWorker() override;

    FtpResult Connect(const FtpAddress& address, const QString& user, const QString& password);
    FtpResult ChangeFolder(const QString& path);
    // Without a reader the listing comes back as lines.
    FtpResult List(const FtpClient::ListingReader& read);
    FtpResult MakeFolder(const QString& name, bool ignoreRefusal);
    FtpResult Upload(const QString& localFile, const QString& remoteName);
    FtpResult Disconnect();

    // Thread-safe: a command queued before the latest RequestAbort() is dropped,
    // and the running one stops at its next progress call.
    void RequestAbort() { ++m_abortGeneration; }
    int Generation() const { return m_abortGeneration.load(); }
    bool Dropped(int generation) const { return generation < m_abortGeneration.load(); }
    void StartCommand(int generation) { m_runningGeneration = generation; }

    void SetTimeouts(int connectSeconds, int lowSpeedSeconds)
    {
        m_connectSeconds = connectSeconds;
        m_lowSpeedSeconds = lowSpeedSeconds;
    }

    // libcurl callbacks (they are C functions in the .cpp).
    void TraceBytes(int kind, const char* data, size_t size);
    void HeaderLine(const char* data, size_t size);
    // Listing bytes; false (ending the transfer) beyond the listing limit.
    bool Body(const char* data, size_t size);
    // Frees the handle after the connection was lost.
    void DropConnection() { CloseHandle(); }
    bool ShouldStop() const { return m_runningGeneration < m_abortGeneration.load(); }
    void ReportProgress(qint64 sent, qint64 total);

signals:
    void Trace(const QString& line);
    void Progress(qint64 sent, qint64 total);

private:
    FtpResult Failure(FtpError error, const QString& message) const;
    // Runs the prepared transfer and fills error and message from its code.
    FtpResult Perform(const QString& what);
    // The transfer's libcurl code (a CURLcode).
    int RunTransfer();
    // Resets what one command set: upload, no-body, quotes, readers.
    void ResetCommand();
    void CloseHandle();

    void* m_curl = nullptr;  // CURL*: the session's one easy handle
    void* m_multi = nullptr; // CURLM*: holds its connection between commands
    FtpAddress m_address;
    RemotePath m_folder;
    QString m_system;
    QStringList m_replies;   // reply lines of the running command
    QByteArray m_traceCarry; // a trace line not yet ended
    QByteArray m_body;       // listing bytes
    bool m_bodyTooLarge = false;
    bool m_connectionKept = false; // libcurl still holds the control connection
    char m_errorBuffer[256] = {};
    int m_connectSeconds = 20;
    int m_lowSpeedSeconds = 60;
    std::atomic<int> m_abortGeneration { 0 };
    std::atomic<int> m_runningGeneration { 0 };
    qint64 m_lastProgressMs = 0;
};
