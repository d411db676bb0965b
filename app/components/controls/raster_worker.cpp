/*
 * Runs the callback on a global-pool thread and blocks on a semaphore until it ends; it runs
 * inline on pool threads or when the pool is full.
 */
#include "app/components/controls/raster_worker.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace zelvo {

void paintOnRasterWorker(const std::function<void()>& paint) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    QSemaphore done;
    if (!pool->tryStart([&] {
            paint();
            done.release();
        })) {
        paint();
        return;
    }
    // Waiting here keeps the by-reference captures alive.
    done.acquire();
}

} // namespace zelvo
