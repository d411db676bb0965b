#pragma once

// Helpers of the benchmarks that run the UI thread's event loop.

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

namespace zelvo::bench {

// CPU time of the calling thread, in seconds.
inline double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The process's resident memory, in MB.
inline double residentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// Runs the event loop for `span`.
inline void runFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `condition` holds, at most `limit`.
inline bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        runFor(std::chrono::milliseconds(5));
    }
    return true;
}

// The UI thread's run of the event loop for `span`: the wall time it took and
// the thread's CPU time over it as a percentage of one core.
struct UiWindow {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double coreSharePct = 0;
};
inline UiWindow runMeasured(std::chrono::milliseconds span) {
    const double cpuStart = threadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    runFor(span);
    UiWindow window;
    window.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    window.cpuSeconds = threadCpuSeconds() - cpuStart;
    window.coreSharePct = 100.0 * window.cpuSeconds / window.wallSeconds;
    return window;
}

// What a page of memory the process never touched costs now, in µs: the
// time to fault in `pages` fresh pages, divided by them. Figures that touch
// fresh memory move with it on a loaded or virtual machine.
inline double freshPageMicros(size_t pages = 2048) {
    const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* area = mmap(nullptr, pages * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return -1;
    auto* bytes = static_cast<volatile char*>(area);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < pages; ++i)
        bytes[i * pageSize] = 1;
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    munmap(area, pages * pageSize);
    return micros / static_cast<double>(pages);
}

// The machine's state beside a figure: the one-minute load average and the
// cost of a fresh page, as counters of the benchmark.
inline void noteMachineState(benchmark::State& state) {
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load1"] = load[0];
    state.counters["fresh_page_us"] = freshPageMicros();
}

} // namespace zelvo::bench
