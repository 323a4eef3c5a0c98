#pragma once
// A yes-or-no question that can take seconds to answer, asked on a worker
// thread so the window that asks keeps painting and answering keys (whether
// the media back end plays the show's clips: on a user's first run GStreamer
// builds its plugin registry first). The answer comes back on the thread
// that asked, from its event loop.
#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <vector>

class TBackgroundCheck : public QObject {
    Q_OBJECT
public:
    explicit TBackgroundCheck(QObject* parent = nullptr);
    ~TBackgroundCheck() override;

    // Asks `question` on a worker of the application's thread pool, which the
    // application waits for at its end. Asked once: later calls change nothing.
    void Start(std::function<bool()> question);
    // Asked, and the answer has not come back yet.
    bool Pending() const { return m_started && !m_answered; }
    bool Answered() const { return m_answered; }
    // The answer; false until it came, and when the question failed.
    bool Answer() const { return m_answer; }
    // Runs `then` once the answer is in, on this object's thread: at once
    // when it is in or nothing was asked, else from the event loop, in the
    // order asked. Never after this object is gone.
    void WhenAnswered(std::function<void()> then);

private:
    void TakeAnswer();

    QFutureWatcher<bool> m_watcher;
    std::vector<std::function<void()>> m_waiting;
    bool m_started = false;
    bool m_answered = false;
    bool m_answer = false;
};
