#pragma once

#include <QApplication>
#include <QByteArray>

namespace zelvo::bench {

// The one application of a benchmark that shows widgets, offscreen unless a
// platform is asked for. It stays to the end of the process on purpose: a
// static application would be destroyed after Qt's own statics and crash on
// the way out.
inline QApplication& benchApplication(const char* name) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = {program.data(), nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

} // namespace zelvo::bench
