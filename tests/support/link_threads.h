#pragma once

#include "app/driver/hid_worker.h"

#include <QDir>
#include <QString>

#include <fstream>
#include <string>

namespace zelvo::testing {

// Threads of this process named like the USB HID link's workers. A joined
// thread may stay listed for a moment after its join.
inline int linkThreadCount() {
    int count = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm(("/proc/self/task/" + task + "/comm").toStdString());
        std::string name;
        std::getline(comm, name);
        if (name == kHidReaderName || name == kHidWriterName)
            ++count;
    }
    return count;
}

} // namespace zelvo::testing
