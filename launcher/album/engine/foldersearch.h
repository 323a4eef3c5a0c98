#pragma once
// The search for folders that hold pictures, below a folder the user picks.
// The walk runs on a thread of its own and reports to the thread that owns
// the search object; Cancel stops it before its next folder.
//
// The walk keeps to real folders: links are not followed, a folder already
// seen (a bind mount of its parent) is not entered again, and the kernel's
// and the runtime's folders (/proc, /sys, /dev, /run) are never entered. As
// the folder pattern "*." would, it enters only folders whose name holds no
// dot, so hidden folders and "name.d" folders are left out with all below.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The picture patterns a folder is checked for, in order.
bool IsSearchPictureName(const QString& name);
// True when a folder of that name is entered by the walk.
bool IsSearchableFolderName(const QString& name);
// True for /proc, /sys, /dev, /run and everything below them.
bool IsSystemFolder(const QString& absolutePath);

class TPictureFolderSearch : public QObject {
    Q_OBJECT
public:
    explicit TPictureFolderSearch(QObject* parent = nullptr);
    // Cancels a walk under way and waits for its thread.
    ~TPictureFolderSearch() override;

    // Starts a walk; false when one is running or the folder is empty.
    bool Start(const QString& folder);
    // Stops the walk before its next folder; what was found stays found.
    void Cancel();
    bool Running() const { return m_running; }
    // Waits for the walk's thread (tests, shutdown).
    void Wait();

    // The walk run on the calling thread: found gets each folder holding a
    // picture (ending with "/"), in the order walked; searching gets each
    // folder as it is entered. Returns the count found.
    static int Walk(const QString& start, const std::atomic<bool>& cancel,
        const std::function<void(const QString&)>& found, const std::function<void(const QString&)>& searching);

signals:
    void Searching(const QString& folder);
    void FolderFound(const QString& folder);
    void Finished(int count, bool cancelled);

private:
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::thread m_thread;
    bool m_running = false;
};
