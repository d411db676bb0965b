#pragma once

#include <QDir>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace zelvo::testing {

// The visible widgets inside `window` that are cut on the left or right by
// the window or by one of their parents (a scroll area's viewport, a card),
// as "name (class) shown of width". Up and down are not looked at: lists
// scroll that way.
inline QStringList widgetsCutSideways(const QWidget& window) {
    QStringList cut;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->width() <= 0 || widget->height() <= 0)
            continue;
        int left = 0;
        int right = widget->width();
        for (const QWidget* w = widget; w != &window && w->parentWidget(); w = w->parentWidget()) {
            left = std::max(left + w->x(), 0);
            right = std::min(right + w->x(), w->parentWidget()->width());
        }
        if (right - left < widget->width())
            cut << QStringLiteral("%1 (%2) %3 of %4")
                       .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
                       .arg(std::max(0, right - left))
                       .arg(widget->width());
    }
    return cut;
}

// With ZELVO_SCREENSHOT_DIR set, keeps a picture of `window` there as `name`.png.
inline void keepScreenshot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("ZELVO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace zelvo::testing
