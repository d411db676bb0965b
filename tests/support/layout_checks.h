#pragma once

#include "app/components/widgets/fit_to_box.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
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

// The visible buttons under `root` narrower than their text and icon ask
// for: their text is cut.
inline QStringList buttonsCut(const QWidget& root) {
    QStringList cut;
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&root) && !button->text().isEmpty() &&
            button->width() < button->sizeHint().width())
            cut << QStringLiteral("\"%1\" %2 of %3")
                       .arg(button->text())
                       .arg(button->width())
                       .arg(button->sizeHint().width());
    }
    return cut;
}

// Whether `widget` is shown whole in the view of `area`, nothing of it above
// or below the fold.
inline bool inView(const QWidget& widget, const QAbstractScrollArea& area) {
    const QWidget* view = area.viewport();
    return widget.isVisibleTo(view) &&
           view->rect().contains(QRect(widget.mapTo(view, QPoint()), widget.size()));
}

// The scaled boxes under `root` whose content, at its scale, is larger than
// the box shows: their edge is cut off.
inline QStringList boxesCut(const QWidget& root) {
    QStringList cut;
    for (const FitToBox* box : root.findChildren<FitToBox*>()) {
        if (!box->isVisibleTo(&root))
            continue;
        const QSizeF shown = QSizeF(box->content()->size()) * box->scale();
        const QSize room = box->viewport()->size();
        if (shown.width() > room.width() + 1 || shown.height() > room.height() + 1)
            cut << QStringLiteral("%1: %2 x %3 in %4 x %5")
                       .arg(box->objectName())
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    return cut;
}

// The visible texts inside scaled boxes under `root` that a box shrinks below
// `smallest` pixels (a text set smaller than that may not shrink at all).
inline QStringList textsScaledBelow(const QWidget& root, double smallest) {
    QStringList small;
    for (const FitToBox* box : root.findChildren<FitToBox*>()) {
        if (!box->isVisibleTo(&root))
            continue;
        for (const QLabel* label : box->content()->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(box->content()) || label->text().isEmpty())
                continue;
            const double set = QFontInfo(label->font()).pixelSize();
            const double shown = set * box->scale();
            if (shown + 0.01 < std::min(set, smallest))
                small << QStringLiteral("\"%1\" %2 px").arg(label->text()).arg(shown, 0, 'f', 1);
        }
    }
    return small;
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
