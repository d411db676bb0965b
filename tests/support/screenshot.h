#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace zelvo::testing {

// Where pictures for a person to look at go: ZELVO_SCREENSHOT_DIR, empty when
// unset.
inline QString screenshotDir() {
    return qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
}

// Keeps the picture there under `name`; does nothing when unset.
inline void saveScreenshot(const QImage& image, const QString& name) {
    const QString dir = screenshotDir();
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name));
}

} // namespace zelvo::testing
