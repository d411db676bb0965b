/*
 * Checks that paintOnRasterWorker runs its painting once on a thread of Qt's global pool and
 * returns only when it is done, and that a call made on such a thread runs right there.
 */
#include "app/components/controls/raster_worker.h"

#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace zelvo;

TEST(RasterWorker, PaintsOnceOnAPoolThreadAndStaysOnOneItIsAlreadyOn) {
    QThreadPool* pool = QThreadPool::globalInstance();
    int runs = 0;
    bool onPool = false;
    bool nestedHere = false;
    paintOnRasterWorker([&] {
        ++runs;
        onPool = pool->contains(QThread::currentThread());
        QThread* outer = QThread::currentThread();
        paintOnRasterWorker([&] { nestedHere = QThread::currentThread() == outer; });
    });
    // Returns only once the painting is done.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onPool);
    EXPECT_TRUE(nestedHere);
}
