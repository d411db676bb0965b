// The suite runs with one application object, offscreen, so that widget tests
// and timer-driven logic share the same event loop.
#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZELVO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVO_LEAK_CHECKED 1
#endif
#endif

#ifdef ZELVO_LEAK_CHECKED
// What the leak check of a sanitizer build (ZELVO_SANITIZE) lets pass, each
// kept on purpose for the life of the process, so that any other report stops
// the run:
// - the flick gesture recognizer that Qt registers for a scroller on its
//   first use and keeps past the application object;
// - the application module's library, which the runner loads once and never
//   unloads (the engine it made may still run code from it at exit).
// The sanitizer runtime looks it up by name: it must stay visible.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:QScroller::grabGesture\n"
           "leak:zelvo::runner::loadModule\n";
}
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
