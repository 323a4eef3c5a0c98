/*
 * Runs row-based picture work in bands, either on the calling thread or on up to 16 worker
 * threads, and sends every progress callback from the calling thread. Workers claim bands from a
 * shared atomic counter and, after each band, raise a mutex-guarded count and signal a condition
 * variable. The caller wakes on that signal, reads the count and reports a percentage. The file
 * also has small helpers: one maps progress into a sub-range, one brings a picture to 1, 3 or 4
 * bytes per pixel, and two report errors through an optional text pointer.
 */
#include "transformsupport.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace transformsupport {

namespace {
// Below this a picture is done before extra threads would have started.
constexpr qint64 ThreadedJobBytes = 1 << 20;
// Bands per thread: enough for even load and fine progress steps.
constexpr int BandsPerThread = 8;
// This is a floor on the band count even for one thread, so a single-threaded job still reports
// progress in steps of about 3%.
constexpr int MinimumBands = 32;
} // namespace

void ForEachBand(int rows, qint64 bytesPerRow, const TProgressEvent& progress,
    const std::function<void(int firstRow, int endRow)>& work)
{
    if (progress)
        progress(0);
    if (rows > 0) {
        int threads = 1;
        // The product is computed in qint64 so that a tall, wide picture cannot overflow int. A
        // hardware_concurrency of 0 is clamped up to 1.
        if (qint64(rows) * bytesPerRow >= ThreadedJobBytes)
            threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 16);
        const int wantedBands = std::max(threads * BandsPerThread, MinimumBands);
        // Example: 1000 rows with 4 threads want max(32, 32) = 32 bands, so bandRows = ceil(1000 /
        // 32) = 32 and bands = 32, and the last band holds 8 rows. With 10 rows, bandRows is 1 and
        // there are 10 bands.
        const int bandRows = std::max(1, (rows + wantedBands - 1) / wantedBands);
        const int bands = (rows + bandRows - 1) / bandRows;
        // No more threads are started than there are bands, so no worker is created with nothing
        // to do.
        threads = std::min(threads, bands);

        std::atomic<int> nextBand { 0 };
        int doneBands = 0; // guarded by lock
        std::mutex lock;
        std::condition_variable bandDone;
        auto runBands = [&]() {
            // fetch_add hands each band index to exactly one thread. A thread leaves once the
            // index it draws reaches bands.
            for (int band; (band = nextBand.fetch_add(1)) < bands;) {
                const int first = band * bandRows;
                work(first, std::min(rows, first + bandRows));
                // The count is raised and the notification sent under the mutex, so the caller
                // cannot miss a wake-up between checking doneBands and waiting.
                std::lock_guard guard(lock);
                ++doneBands;
                bandDone.notify_one();
            }
        };
        int reported = 0;
        auto report = [&](int done) {
            // 100 is sent once, after the last band.
            const int percent = int(qint64(done) * 100 / bands);
            if (progress && percent > reported && percent < 100) {
                reported = percent;
                progress(percent);
            }
        };
        if (threads == 1) {
            for (int band = 0; band < bands; ++band) {
                const int first = band * bandRows;
                work(first, std::min(rows, first + bandRows));
                report(band + 1);
            }
        } else {
            // The calling thread only waits and reports, so progress keeps
            // arriving on it while the workers run.
            std::vector<std::jthread> workers;
            workers.reserve(threads);
            for (int i = 0; i < threads; ++i)
                workers.emplace_back(runBands);
            // The lock is dropped while reporting so that a slow progress callback does not stall
            // the workers. A spurious wake-up just re-reports the same count, which report ignores
            // because the percentage did not rise.
            std::unique_lock guard(lock);
            while (doneBands < bands) {
                bandDone.wait(guard);
                const int done = doneBands;
                guard.unlock();
                report(done);
                guard.lock();
            }
        } // joins the workers
    }
    // This is sent even when rows is zero or negative, so callers always see 0 and 100.
    if (progress)
        progress(100);
}

TProgressEvent SubProgress(const TProgressEvent& progress, int from, int to)
{
    if (!progress)
        return {};
    // Example: with from 50 and to 100, an inner 40 gives 50 + 50 * 40 / 100 = 70. An empty
    // progress stays empty, so the inner work skips reporting.
    return [progress, from, to](int percent) { progress(from + (to - from) * percent / 100); };
}

int MakeTrueColourOrGrey(TDibGraphic& picture)
{
    // A 32 bpp picture is kept with 4 bytes per pixel and an 8 bpp grey picture with 1. Every
    // other depth ends as 24 bpp with 3 bytes per pixel, and only a depth other than 24 is
    // converted.
    if (picture.BitCount() == 32)
        return 4;
    if (picture.BitCount() == 8 && picture.IsGrey())
        return 1;
    if (picture.BitCount() != 24)
        picture = picture.ConvertedTo24();
    return 3;
}

// Always returns false, so callers can write return Fail(...). errorText may be null.
bool Fail(QString* errorText, const QString& message)
{
    if (errorText)
        *errorText = message;
    return false;
}

bool HasPicture(const TDibGraphic& picture, QString* errorText)
{
    if (picture.IsEmpty())
        return Fail(errorText, QStringLiteral("There is no picture to transform"));
    return true;
}

} // namespace transformsupport
