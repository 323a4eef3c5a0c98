#pragma once
// Thumbnails of a page of pictures, decoded on a pool of threads and handed to
// the thread that owns the loader. A page is a list of requests (a cell, a
// file, the box its picture must fit); each new page gets a generation, and
// what an older page still delivers is dropped, so a window may change page
// or folder at any time without waiting. Decoded pictures stay in a cache
// bounded in bytes (least recently used first out), so going back to a page
// already seen costs no decoding.
//
// JPEG pictures are decoded at the DCT scale that just covers the box; other
// formats must be decoded whole and are then reduced, so only a few of those
// run at once and memory stays bounded however many cores there are.
#include "dibgraphic.h"

#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <list>
#include <memory>

class QThreadPool;

struct ThumbnailRequest {
    int cell = 0;
    QString path;
    QSize box;
};

struct ThumbnailResult {
    quint64 generation = 0;
    int cell = 0;
    QString path;
    QSize box;
    bool ok = false;
    bool fromCache = false;
    TDibGraphic picture; // fits the box; empty when !ok
    QSize originalSize; // the file's picture
    QString errorText;
};

// A byte-bounded least-recently-used store of reduced pictures. A picture is
// found by its file, the box it was reduced for and the file's size and time,
// so a file changed on disk is decoded again. Used from one thread.
class ThumbnailCache {
public:
    explicit ThumbnailCache(qint64 maxBytes = DefaultMaxBytes);
    static constexpr qint64 DefaultMaxBytes = 96ll * 1024 * 1024;

    // The key of a file as it is on disk now; empty when it cannot be read.
    static QString KeyFor(const QString& path, const QSize& box);

    bool Find(const QString& key, TDibGraphic& picture, QSize& originalSize);
    // Keeps the picture, dropping the least recently used ones beyond the
    // bound. A picture larger than the whole bound is not kept.
    void Insert(const QString& key, const TDibGraphic& picture, const QSize& originalSize);
    void Clear();
    void SetMaxBytes(qint64 maxBytes);
    qint64 MaxBytes() const { return m_maxBytes; }
    qint64 Bytes() const { return m_bytes; }
    int Count() const { return int(m_entries.size()); }

private:
    struct Entry {
        QString key;
        TDibGraphic picture;
        QSize originalSize;
        qint64 bytes = 0;
    };
    void trim();

    qint64 m_maxBytes;
    qint64 m_bytes = 0;
    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
};

class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // Decodes one picture reduced to fit box; runs on a worker thread.
    using Decoder = std::function<bool(
        const QString& path, const QSize& box, TDibGraphic& picture, QSize& originalSize, QString& errorText)>;

    explicit ThumbnailLoader(QObject* parent = nullptr);
    // Drops what is pending and waits for the decodes under way.
    ~ThumbnailLoader() override;

    // Starts a page; what earlier pages still deliver is dropped. Pictures
    // found in the cache are delivered (Loaded) before this returns, and so
    // is PageDone when the cache held them all. A file asked for by several
    // cells is decoded once. Returns the page's generation.
    quint64 StartPage(const QList<ThumbnailRequest>& requests);
    // Drops the current page: nothing more is delivered for it.
    void Cancel();
    quint64 Generation() const { return m_generation; }
    // Cells of the current page not yet delivered.
    int Pending() const { return m_pending; }
    bool Busy() const { return m_pending > 0; }

    // Threads of the pool (default: the number of cores), at least 1.
    void SetMaxThreads(int threads);
    int MaxThreads() const;
    // How many pictures that must be decoded whole may be decoded at once.
    void SetFullDecodeLimit(int limit);
    // Replaces the decoding (tests slow it down or count it).
    void SetDecoder(Decoder decoder);

    ThumbnailCache& Cache() { return m_cache; }

    // The default decoding: a JPEG at the DCT scale that covers the box,
    // anything else whole (no more than the full-decode limit at a time)
    // and then reduced.
    static bool DecodeThumbnail(const QString& path, const QSize& box, TDibGraphic& picture, QSize& originalSize,
        QString& errorText, class QSemaphore* fullDecodes);

signals:
    // One cell's picture of the current page (ok false: the file could not
    // be read; the cell stays empty).
    void Loaded(const ThumbnailResult& result);
    // Every cell of the page has been delivered.
    void PageDone(quint64 generation);

private:
    struct Shared;
    void deliver(quint64 generation, const QString& key, const ThumbnailResult& decoded);

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThreadPool> m_pool;
    ThumbnailCache m_cache;
    quint64 m_generation = 0;
    int m_pending = 0;
    bool m_starting = false; // inside StartPage: PageDone waits for its end
    // Cells waiting for each key of the current page.
    QHash<QString, QList<int>> m_waiting;
};
