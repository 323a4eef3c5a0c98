/*
 * Keeps reduced pictures in a byte-bounded cache and decodes the missing ones for a page of cells
 * on a thread pool. StartPage cancels the previous page and groups the requests by cache key. It
 * then delivers cache hits and missing files at once and queues one decode for each remaining key.
 * Each worker posts its result back to the loader's thread, where deliver stores it in the cache
 * and, if its generation is still current, emits Loaded for every cell waiting on that key. The
 * generation lives both in the loader and in a shared block the workers hold, so a worker can skip
 * a stale page before decoding. PageDone follows when the pending count reaches zero outside
 * StartPage.
 */
#include "thumbnailloader.h"

#include "outsidefile.h"
#include "picturefiles.h"
#include "thumbnailpicture.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>

// ---- cache ----

ThumbnailCache::ThumbnailCache(qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
}

// The key joins the path, the box, the file size and the modification time with newlines; a 120x90
// box gives "path\n120x90\n<size>\n<ms>". A file rewritten with a new size or time therefore gets
// a new key, and its old entry is never found again and ages out through trim.
QString ThumbnailCache::KeyFor(const QString& path, const QSize& box)
{
    const QFileInfo info(path);
    // A missing file yields an empty key, which StartPage treats as unreadable and Insert refuses
    // to store.
    if (!info.exists())
        return {};
    return QStringLiteral("%1\n%2x%3\n%4\n%5")
        .arg(path)
        .arg(box.width())
        .arg(box.height())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

bool ThumbnailCache::Find(const QString& key, TDibGraphic& picture, QSize& originalSize)
{
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return false;
    // splice moves the found node to the front without copying it and without invalidating the
    // iterator held in m_index, which keeps the list in most-recently-used order.
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    picture = m_entries.front().picture;
    originalSize = m_entries.front().originalSize;
    return true;
}

void ThumbnailCache::Insert(const QString& key, const TDibGraphic& picture, const QSize& originalSize)
{
    if (key.isEmpty())
        return;
    // The cost counts the picture's bytes, the entry itself and two bytes per key character, so
    // the bound covers the key strings too.
    const qint64 bytes = picture.ByteCount() + qint64(sizeof(Entry)) + key.size() * 2;
    // A single picture above the whole bound is dropped rather than evicting everything and still
    // not fitting.
    if (bytes > m_maxBytes)
        return;
    const auto found = m_index.constFind(key);
    // A replaced key first gives back its bytes and its list node, so one key never holds two
    // entries.
    if (found != m_index.constEnd()) {
        m_bytes -= found.value()->bytes;
        m_entries.erase(found.value());
        m_index.remove(key);
    }
    m_entries.push_front(Entry { key, picture, originalSize, bytes });
    m_index.insert(key, m_entries.begin());
    m_bytes += bytes;
    // trim runs after the new entry is counted. Because bytes <= m_maxBytes, the new front entry
    // itself is never evicted: once all the others are gone, the total equals bytes.
    trim();
}

void ThumbnailCache::Clear()
{
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

void ThumbnailCache::SetMaxBytes(qint64 maxBytes)
{
    m_maxBytes = maxBytes;
    trim();
}

// Evicts from the back, the least recently used end, until the total is within the bound; m_index
// loses each key together with its node, so no stored iterator dangles.
void ThumbnailCache::trim()
{
    while (m_bytes > m_maxBytes && !m_entries.empty()) {
        m_bytes -= m_entries.back().bytes;
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
}

// ---- loader ----

struct ThumbnailLoader::Shared {
    // Bumped by Cancel and the destructor; workers compare it with the generation they were queued
    // for.
    std::atomic<quint64> generation { 0 };
    // Allows two whole decodes at once by default. It is held by shared_ptr so that queued tasks
    // keep the semaphore they captured even after SetFullDecodeLimit replaces it.
    std::shared_ptr<QSemaphore> fullDecodes = std::make_shared<QSemaphore>(2);
    // When set, the workers call this instead of DecodeThumbnail.
    Decoder decoder;
};

namespace {
// Looks only for the three-byte JPEG start marker. A file that OutsideFileProblem refuses, or that
// cannot be opened, counts as not JPEG and so takes the limited whole-decode path.
bool StartsAsJpeg(const QString& path)
{
    // The picture readers refuse a pipe or a device themselves.
    if (!OutsideFileProblem(path, MaxPictureFileBytes).isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(3);
    return head.size() == 3 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF;
}
} // namespace

bool ThumbnailLoader::DecodeThumbnail(const QString& path, const QSize& box, TDibGraphic& picture,
    QSize& originalSize, QString& errorText, QSemaphore* fullDecodes)
{
    // JPEGs skip the semaphore because they are decoded already reduced; a null semaphore means no
    // limit.
    if (StartsAsJpeg(path) || !fullDecodes)
        return LoadThumbnailPicture(path, box, picture, &originalSize, &errorText);
    // The releaser is set up before acquire and gives the unit back however LoadThumbnailPicture
    // returns.
    QSemaphoreReleaser release(fullDecodes, 1);
    fullDecodes->acquire();
    return LoadThumbnailPicture(path, box, picture, &originalSize, &errorText);
}

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_pool(std::make_unique<QThreadPool>())
{
    // Never fewer than one thread; idle threads exit after 30 seconds.
    m_pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    m_pool->setExpiryTimeout(30000);
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Bumping the shared generation first makes tasks that start from now on return at once. clear
    // drops the queued tasks, and waitForDone blocks until the running ones finish, which keeps
    // `this` alive for their invokeMethod calls.
    ++m_shared->generation;
    m_pool->clear();
    m_pool->waitForDone();
}

void ThumbnailLoader::SetMaxThreads(int threads)
{
    m_pool->setMaxThreadCount(std::max(1, threads));
}

int ThumbnailLoader::MaxThreads() const
{
    return m_pool->maxThreadCount();
}

void ThumbnailLoader::SetFullDecodeLimit(int limit)
{
    // Takes effect for pages started afterwards; tasks already queued keep the semaphore they
    // captured.
    m_shared->fullDecodes = std::make_shared<QSemaphore>(std::max(1, limit));
}

void ThumbnailLoader::SetDecoder(Decoder decoder)
{
    // StartPage copies the decoder into each task, so a change reaches the next page only.
    m_shared->decoder = std::move(decoder);
}

void ThumbnailLoader::Cancel()
{
    // m_generation follows the shared counter, so deliver rejects the posted results of the
    // dropped page while the cache still takes them.
    m_generation = ++m_shared->generation;
    m_pool->clear();
    m_pending = 0;
    m_waiting.clear();
}

quint64 ThumbnailLoader::StartPage(const QList<ThumbnailRequest>& requests)
{
    Cancel();
    const quint64 generation = m_generation;
    // m_starting keeps deliver from emitting PageDone while cache hits are handed out inside this
    // call; PageDone is decided at the end instead.
    m_starting = true;
    // Pending counts cells, not keys: two cells showing the same file count twice, and deliver
    // decrements once per cell.
    m_pending = int(requests.size());

    // Group the cells by what they show, so a file on the page twice is read once.
    QList<QString> order;
    QHash<QString, ThumbnailRequest> first;
    QList<ThumbnailRequest> unreadable;
    for (const ThumbnailRequest& request : requests) {
        const QString key = ThumbnailCache::KeyFor(request.path, request.box);
        // Files that do not exist get no key and are reported after the cache hits.
        if (key.isEmpty()) {
            unreadable.append(request);
            continue;
        }
        auto& cells = m_waiting[key];
        if (cells.isEmpty()) {
            order.append(key);
            first.insert(key, request);
        }
        cells.append(request.cell);
    }

    QList<QString> toDecode;
    for (const QString& key : order) {
        ThumbnailResult cached;
        // Hits are delivered synchronously; deliver skips Insert because fromCache is set.
        if (m_cache.Find(key, cached.picture, cached.originalSize)) {
            cached.generation = generation;
            cached.ok = true;
            cached.fromCache = true;
            cached.path = first[key].path;
            cached.box = first[key].box;
            deliver(generation, key, cached);
            // A slot connected to Loaded may have called StartPage or Cancel, so the generation is
            // checked again after each emission.
            if (m_generation != generation)
                return generation; // a receiver started another page
        } else {
            toDecode.append(key);
        }
    }
    for (const ThumbnailRequest& request : unreadable) {
        ThumbnailResult missing;
        missing.generation = generation;
        missing.cell = request.cell;
        missing.path = request.path;
        missing.box = request.box;
        missing.errorText = tr("%1 does not exist").arg(request.path);
        --m_pending;
        emit Loaded(missing);
        if (m_generation != generation)
            return generation;
    }
    m_starting = false;
    // With three requests all in the cache, pending falls to 0 during delivery; deliver held back
    // PageDone, and it is emitted here once.
    if (m_pending == 0) {
        emit PageDone(generation);
        return generation;
    }

    // Taken once per page, so every task of this page uses the limit and decoder current at this
    // call.
    const std::shared_ptr<Shared> shared = m_shared;
    const std::shared_ptr<QSemaphore> fullDecodes = shared->fullDecodes;
    const Decoder decoder = shared->decoder;
    for (const QString& key : toDecode) {
        const ThumbnailRequest request = first[key];
        m_pool->start([this, shared, fullDecodes, decoder, generation, key, request] {
            if (shared->generation.load() != generation)
                return; // an old page: nobody wants it any more
            ThumbnailResult result;
            result.generation = generation;
            result.path = request.path;
            result.box = request.box;
            result.ok = decoder
                ? decoder(request.path, request.box, result.picture, result.originalSize, result.errorText)
                : DecodeThumbnail(request.path, request.box, result.picture, result.originalSize,
                    result.errorText, fullDecodes.get());
            // A failed decode may leave partial data; clearing it makes a failed result carry an
            // empty picture.
            if (!result.ok)
                result.picture = TDibGraphic();
            // Delivered even when the page has changed meanwhile: the cache
            // keeps it. The loader waits for its pool before it goes, so it is alive here.
            QMetaObject::invokeMethod(
                this, [this, key, result] { deliver(result.generation, key, result); }, Qt::QueuedConnection);
        });
    }
    return generation;
}

// Runs on the loader's thread, both for cache hits and for posted worker results. Successful
// decodes enter the cache whatever their generation, and only then is a stale result dropped.
void ThumbnailLoader::deliver(quint64 generation, const QString& key, const ThumbnailResult& decoded)
{
    if (decoded.ok && !decoded.fromCache)
        m_cache.Insert(key, decoded.picture, decoded.originalSize);
    if (generation != m_generation)
        return;
    // take removes the key, so a second result for the same key finds no cells and emits nothing.
    const QList<int> cells = m_waiting.take(key);
    for (int cell : cells) {
        ThumbnailResult result = decoded;
        result.cell = cell;
        --m_pending;
        emit Loaded(result);
        if (m_generation != generation)
            return; // a receiver started another page
    }
    // The check on cells keeps a result with no waiting cells from emitting PageDone again, and
    // the check on m_starting defers PageDone to the end of StartPage.
    if (m_pending == 0 && !cells.isEmpty() && !m_starting)
        emit PageDone(generation);
}
