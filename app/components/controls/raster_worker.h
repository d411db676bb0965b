#pragma once

#include <functional>

namespace zelvo {

// Runs `paint`, which paints into images only, on a thread of Qt's global
// thread pool and waits for it. The raster engine hands every larger run of
// spans it blends to that pool unless the painting thread is one of the
// pool's own; a picture made of many antialiased strokes then wakes the
// workers hundreds of times for a few microseconds of work each, which on a
// busy machine costs several times the painting itself. Painted on one of
// the pool's threads, the picture is blended where it is painted. `paint`
// runs on the calling thread instead when that is one of the pool's, or when
// no pool thread is free. (Qt draws text into images on any thread.)
void paintOnRasterWorker(const std::function<void()>& paint);

} // namespace zelvo
