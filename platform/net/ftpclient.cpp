#include "ftpclient.h"

#include "ftpworker.h"

#include <QThread>

FtpClient::FtpClient(QObject* parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_worker(new FtpWorker)
{
    m_worker->moveToThread(m_thread);
    connect(m_worker, &FtpWorker::Trace, this, &FtpClient::Trace);
    connect(m_worker, &FtpWorker::Progress, this, &FtpClient::Progress);
    m_thread->setObjectName("ftp");
    m_thread->start();
}

FtpClient::~FtpClient()
{
    m_worker->RequestAbort();
    // The last job: QUIT and free the handle, then end the thread's loop, so
    // everything queued before has run. Results posted back to this object
    // are dropped with it.
    FtpWorker* worker = m_worker;
    QThread* thread = m_thread;
    QMetaObject::invokeMethod(
        worker,
        [worker, thread] {
            worker->Disconnect();
            thread->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void FtpClient::SetTimeouts(int connectSeconds, int lowSpeedSeconds)
{
    FtpWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, connectSeconds, lowSpeedSeconds] { worker->SetTimeouts(connectSeconds, lowSpeedSeconds); },
        Qt::QueuedConnection);
}

void FtpClient::Queue(Job job, Done done, bool abortable)
{
    const int generation = m_worker->Generation();
    if (++m_pending == 1)
        emit BusyChanged(true);
    FtpWorker* worker = m_worker;
    // The destructor waits for the worker, so the client outlives every job.
    FtpClient* client = this;
    QMetaObject::invokeMethod(
        worker,
        [worker, job = std::move(job), done = std::move(done), generation, abortable, client] {
            FtpResult result;
            if (abortable && worker->Dropped(generation)) {
                result.error = FtpError::Aborted;
                result.message = "Stopped";
            } else {
                worker->StartCommand(generation);
                result = job(*worker);
                if (result.connectionLost)
                    worker->DropConnection();
            }
            // Posted after the command's trace lines, so it arrives after them.
            QMetaObject::invokeMethod(
                client, [client, result, done] { client->Finish(result, done); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void FtpClient::Finish(const FtpResult& result, const Done& done)
{
    // Told before the callback, so it finds the client disconnected.
    if (result.connectionLost && m_connected) {
        m_connected = false;
        m_folder.clear();
        m_system.clear();
        emit ConnectedChanged(false);
    }
    if (done)
        done(result);
    if (--m_pending == 0)
        emit BusyChanged(false);
}

void FtpClient::Connect(const QString& hostText, const QString& user, const QString& password, Done done)
{
    QString why;
    const std::optional<FtpAddress> address = ParseFtpHost(hostText, &why);
    if (!address) {
        Queue([why](FtpWorker&) {
            FtpResult result;
            result.error = FtpError::BadInput;
            result.message = why;
            return result;
        }, std::move(done));
        return;
    }
    Queue([address = *address, user, password](FtpWorker& worker) { return worker.Connect(address, user, password); },
          [this, done = std::move(done)](const FtpResult& result) {
              if (result.ok()) {
                  m_folder = result.folder;
                  m_system = result.system;
              }
              const bool connected = result.ok() || (m_connected && result.error == FtpError::AlreadyConnected);
              if (connected != m_connected) {
                  m_connected = connected;
                  emit ConnectedChanged(connected);
              }
              if (done)
                  done(result);
          });
}

void FtpClient::ChangeFolder(const QString& path, Done done)
{
    Queue([path](FtpWorker& worker) { return worker.ChangeFolder(path); },
          [this, done = std::move(done)](const FtpResult& result) {
              if (result.ok())
                  m_folder = result.folder;
              if (done)
                  done(result);
          });
}

void FtpClient::List(Done done)
{
    Queue([](FtpWorker& worker) { return worker.List({}); }, std::move(done));
}

void FtpClient::List(ListingReader read, Done done)
{
    Queue([read = std::move(read)](FtpWorker& worker) { return worker.List(read); }, std::move(done));
}

void FtpClient::MakeFolder(const QString& name, bool ignoreRefusal, Done done)
{
    Queue([name, ignoreRefusal](FtpWorker& worker) { return worker.MakeFolder(name, ignoreRefusal); },
          std::move(done));
}

void FtpClient::Upload(const QString& localFile, const QString& remoteName, Done done)
{
    Queue([localFile, remoteName](FtpWorker& worker) { return worker.Upload(localFile, remoteName); },
          std::move(done));
}

void FtpClient::Disconnect(Done done)
{
    Queue([](FtpWorker& worker) { return worker.Disconnect(); },
          [this, done = std::move(done)](const FtpResult& result) {
              m_folder.clear();
              m_system.clear();
              if (m_connected) {
                  m_connected = false;
                  emit ConnectedChanged(false);
              }
              if (done)
                  done(result);
          },
          false);
}

void FtpClient::Abort()
{
    m_worker->RequestAbort();
}
