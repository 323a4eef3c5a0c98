#pragma once
// The frames' small pictures for a run of sources (a show being opened, a
// folder being added), decoded on the thread pool while the editor takes
// them in frame order. A picture not started yet when its frame asks is
// decoded on the asking thread, so a busy pool never makes a frame wait for
// pictures behind it.
#include "dibgraphic.h"

#include <QString>
#include <QStringList>
#include <memory>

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
