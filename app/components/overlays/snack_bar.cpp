/*
 * Shows a short notice as a child of the window, painted as a rounded box in the inverse surface
 * colour with word-wrapped text. Its window's resize events are filtered so the box keeps to the
 * bottom centre at a width that fits. `showSnackBar` hides and schedules deletion of any visible
 * notice that `currentSnackBar` finds, then creates the new one, and a single-shot timer owned by
 * the new bar removes it after `duration`.
 */
#include "app/components/overlays/snack_bar.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/utilities/text_scale.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace zelvo {

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
constexpr int kPaddingH = 16;
constexpr int kPaddingV = 12;
constexpr int kRadius = 8;

class SnackBar : public QWidget {
public:
    SnackBar(QWidget* window, const QString& text) : QWidget(window), _text(text) {
        setObjectName(QStringLiteral("snack-bar"));
        // Clicks pass through to the page underneath, so the notice never blocks the controls it
        // covers.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(scaledFont(QApplication::font(), 14));
        // The box is placed now because no resize event may arrive before it is first shown.
        window->installEventFilter(this);
        place();
    }

    QString text() const { return _text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        // Returning false lets the window handle its own resize as well.
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = themeFor(appColors(this));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.colorScheme.inverseSurface);
        p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
        p.setPen(theme.colorScheme.onInverseSurface);
        p.setFont(font());
        p.drawText(rect().adjusted(kPaddingH, 0, -kPaddingH, 0),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, _text);
    }

private:
    void place() {
        const QWidget* window = parentWidget();
        // For example, a window 400 wide gives 368 and one 800 wide gives 560. For a window
        // narrower than 32, the width clamps to 0.
        const int width = std::min(kMaxWidth, std::max(0, window->width() - 2 * kMargin));
        const QRect textBox =
            fontMetrics().boundingRect(QRect(0, 0, width - 2 * kPaddingH, 1000), Qt::TextWordWrap, _text);
        const int height = textBox.height() + 2 * kPaddingV;
        // The x offset centres the box, and the y offset leaves kMargin below it. For an 800×600
        // window and a 44-high box, this gives (120, 540).
        setGeometry((window->width() - width) / 2, window->height() - kMargin - height, width, height);
    }

    QString _text;
};

} // namespace

QWidget* currentSnackBar(const QWidget* context) {
    if (!context)
        return nullptr;
    // Only direct children of the window are searched. A hidden bar that is already waiting for
    // deletion is skipped.
    for (QObject* child : context->window()->children())
        if (auto* bar = dynamic_cast<SnackBar*>(child); bar && bar->isVisible())
            return bar;
    return nullptr;
}

QWidget* showSnackBar(QWidget* context, const QString& text, std::chrono::milliseconds duration) {
    QWidget* window = context->window();
    if (QWidget* old = currentSnackBar(context)) {
        // Hiding takes effect at once, whereas `deleteLater` waits for the event loop.
        old->hide();
        old->deleteLater();
    }
    auto* bar = new SnackBar(window, text);
    bar->setAccessibleName(text);
    bar->show();
    bar->raise();
    // The timer's context is the bar, so if the bar is replaced and deleted first, this callback
    // never runs.
    QTimer::singleShot(duration, bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
    return bar;
}

} // namespace zelvo
