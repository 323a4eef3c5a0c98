#pragma once
// The frames' small pictures for a run of sources, decoded on the thread
// pool while the caller takes them in order. A picture not started yet when
// it is asked for is decoded on the asking thread, so a busy pool never makes
// the caller wait for pictures behind it. (The show editor does not wait at
// all: it takes its pictures from TShownPictureLoader below.)
#include "dibgraphic.h"
#include "editrecord.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;
class QThreadPool;

class TShownPictureBatch {
public:
    explicit TShownPictureBatch(const QStringList& sourcePaths, QThreadPool* pool = nullptr);
    // Pictures not started yet are dropped; running ones finish on their own.
    ~TShownPictureBatch();
    TShownPictureBatch(const TShownPictureBatch&) = delete;
    TShownPictureBatch& operator=(const TShownPictureBatch&) = delete;

    int Count() const;
    // The picture of source `index` as LoadShownPicture makes it; waits for
    // at most that one decode.
    bool Take(int index, TDibGraphic& picture, QString* errorText = nullptr);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The pool the frames' small pictures are made on, one for the program. It
// is not the global pool: Qt splits large smooth scalings and conversions
// on the UI thread across the global pool and waits for them, and they must
// not queue behind a show's worth of decodes.
QThreadPool* ShownPicturePool();

// The frames' small pictures made on a thread pool and handed back one at a
// time on the receiver's thread, each as soon as it is ready, in whatever
// order the decodes finish. The caller keys them by ticket and ignores one it
// no longer wants. No ticket of a loader that has gone ever comes back, so
// the receiver may go away at any time.
class TShownPictureLoader {
public:
    struct Result {
        quint64 Ticket = 0;
        bool Loaded = false;
        // The source at the size a frame shows it, with the edits applied;
        // empty when it could not be made.
        TDibGraphic Picture;
        QString Error;
    };
    using Delivery = std::function<void(Result& result)>;

    // `deliver` runs on the thread of `receiver`, which must outlive the
    // loader; pool null: ShownPicturePool().
    TShownPictureLoader(QObject* receiver, Delivery deliver, QThreadPool* pool = nullptr);
    // Nothing is delivered afterwards; decodes not started are skipped,
    // running ones finish on their own.
    ~TShownPictureLoader();
    TShownPictureLoader(const TShownPictureLoader&) = delete;
    TShownPictureLoader& operator=(const TShownPictureLoader&) = delete;

    // Starts making the picture; the ticket is never 0.
    quint64 Request(const QString& sourcePath, const TEditList& edits);

    struct State;

private:
    std::shared_ptr<State> m_state;
    QThreadPool* m_pool;
    quint64 m_lastTicket = 0;
};
