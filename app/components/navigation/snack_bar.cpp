/*
 * Shows short messages one at a time in a bar at the bottom of the navigator's page area.
 * showSnackBar finds the navigator above the context, gets or creates its single SnackBarHost
 * child, and queues the message. The host shows a message and starts a UI-clock timer for its
 * duration; when the timer ends, it shows the next message or hides. The host watches the
 * navigator's resizes and added children to keep its place, clear of a visible desktop menu and of
 * widgets marked kKeepClearOfSnackBar.
 */
#include "app/components/navigation/snack_bar.h"

#include "app/components/clock/view/ui_clock_of.h"
#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/text_tone.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <deque>

namespace zelvo {

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
constexpr int kPadding = 14;
constexpr int kRadius = 8;
constexpr int kSnackTextPixels = 14;

// The bar itself: the inverse surface with the text, floating at the bottom
// of the navigator. It keeps the queue of messages still to show.
class SnackBarHost : public QWidget {
public:
    explicit SnackBarHost(Navigator* navigator) : QWidget(navigator), _navigator(navigator) {
        setObjectName(QStringLiteral("snack-bar"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
        _label = new QLabel(this);
        _label->setObjectName(QStringLiteral("snack-bar-text"));
        _label->setWordWrap(true);
        setTextTone(_label, TextTone::inverse);
        QFont f = _label->font();
        f.setPixelSize(kSnackTextPixels);
        _label->setFont(f);
        layout->addWidget(_label);
        // Watching the navigator lets the bar follow resizes and stay above children added later.
        navigator->installEventFilter(this);
        // The bar starts hidden; only enqueue brings it up.
        hide();
    }

    // The lookup by object name among direct children keeps one host per navigator, so all
    // messages share one queue.
    static SnackBarHost* of(Navigator* navigator) {
        if (auto* host =
                navigator->findChild<SnackBarHost*>(QStringLiteral("snack-bar"), Qt::FindDirectChildrenOnly))
            return host;
        return new SnackBarHost(navigator);
    }

    void enqueue(const QString& text, std::chrono::milliseconds duration) {
        _queue.push_back({text, duration});
        // A visible bar already has a timer running that will pick up this message; only an idle
        // bar starts at once.
        if (!isVisible())
            next();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // place also raises the bar, so a page added to the navigator does not cover it.
        if (watched == _navigator && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
            place();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The background is the palette's tooltip base colour.
        p.setBrush(palette().color(QPalette::ToolTipBase));
        p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }

private:
    struct Message {
        QString text;
        std::chrono::milliseconds duration;
    };

    void next() {
        if (_queue.empty()) {
            hide();
            return;
        }
        Message message = _queue.front();
        _queue.pop_front();
        _label->setText(message.text);
        show();
        place();
        // Each expiry calls next again, so the queue drains one message per duration and the bar
        // hides when it is empty.
        _timer = clock::uiClockOf(_navigator).singleShot(message.duration, [this] { next(); });
    }

    // The page: the navigator right of a side menu that is shown. Its bottom
    // rises above any control of the page that asks to be kept clear.
    QRect pageArea() const {
        QRect area = _navigator->rect();
        for (QWidget* menu : _navigator->findChildren<QWidget*>(QStringLiteral("desktop-menu")))
            if (menu->isVisible())
                area.setLeft(std::max(area.left(), menu->mapTo(_navigator, QPoint(menu->width(), 0)).x()));
        for (QWidget* w : _navigator->findChildren<QWidget*>())
            if (w->isVisible() && w->property(kKeepClearOfSnackBar).toBool())
                area.setBottom(std::min(area.bottom(), w->mapTo(_navigator, QPoint(0, 0)).y() - 1));
        return area;
    }

    void place() {
        // A hidden bar is not placed; next places it right after show.
        if (!isVisible())
            return;
        const QRect area = pageArea();
        // The page width less two margins, capped at 560 and never negative: a 400-pixel page
        // gives 368.
        const int width = std::max(0, std::min(kMaxWidth, area.width() - 2 * kMargin));
        // The height fits the wrapped label at the inner width, plus top and bottom padding.
        const int height = _label->heightForWidth(width - 2 * kPadding) + 2 * kPadding;
        // Centred horizontally. area.bottom() + 1 is the first row below the area, so the bar ends
        // kMargin above it.
        setGeometry(area.left() + (area.width() - width) / 2, area.bottom() + 1 - kMargin - height, width,
                    height);
        raise();
    }

    Navigator* _navigator;
    QLabel* _label;
    clock::Timer _timer;
    std::deque<Message> _queue;
};

} // namespace

void showSnackBar(QWidget* context, const QString& text, std::chrono::milliseconds duration) {
    Navigator* navigator = Navigator::of(context);
    // Without a navigator the message is dropped.
    if (!navigator)
        return;
    SnackBarHost::of(navigator)->enqueue(text, duration);
}

} // namespace zelvo
