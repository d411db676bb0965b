/*
 * Shows a snack bar as a word-wrapped, padded `QLabel` with inverted colours: a rounded background
 * in the primary text colour and text in the page background colour. It filters its host window's
 * resize events to stay at the bottom centre. `showSnackBar` finds earlier bars among the window's
 * direct children by object name, unnames, hides and deletes them, then shows the new bar, which a
 * timer deletes after `duration`.
 */
#include "app/components/snack_bar/snack_bar.h"

#include "app/components/theme/app_theme_scope.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace zelvo {

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
constexpr int kPadding = 14;
constexpr int kRadius = 8;
constexpr const char* kObjectName = "snack-bar";

// Follows the size of the window it sits in.
class SnackBar : public QLabel {
public:
    SnackBar(const QString& text, QWidget* host) : QLabel(text, host) {
        setObjectName(QString::fromLatin1(kObjectName));
        setWordWrap(true);
        // The top and bottom padding is 12, two less than the sides.
        setContentsMargins(kPadding, kPadding - 2, kPadding, kPadding - 2);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const AppPalette colors = appColors(host);
        // The inverse of the page, as snack bars are drawn.
        QPalette p = palette();
        p.setColor(QPalette::WindowText, colors.pageBackground());
        setPalette(p);
        host->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        return QLabel::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(appColors(parentWidget()).primaryText());
        p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
        // The painter is ended first because `QLabel::paintEvent` opens its own painter on this
        // widget, and two active painters on one device are not allowed.
        p.end();
        QLabel::paintEvent(event);
    }

private:
    void place() {
        const QWidget* host = parentWidget();
        // For example, a host 400 wide gives 368 and one 800 wide gives 560. With word wrap on,
        // `heightForWidth` returns the height the wrapped text and margins need.
        const int width = std::min(kMaxWidth, host->width() - 2 * kMargin);
        const int height = heightForWidth(width);
        setGeometry((host->width() - width) / 2, host->height() - kMargin - height, width, height);
        // Raising keeps the bar above siblings created after it.
        raise();
    }
};

} // namespace

void showSnackBar(QWidget* context, const QString& text, std::chrono::milliseconds duration) {
    // A null context shows nothing.
    if (!context)
        return;
    QWidget* host = context->window();
    for (QLabel* shown :
         host->findChildren<QLabel*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly)) {
        // Dropping the name stops a later search from finding this bar again while its deletion is
        // still pending.
        shown->setObjectName(QString());
        shown->hide();
        shown->deleteLater();
    }
    auto* bar = new SnackBar(text, host);
    bar->show();
    // The bar is the timer's context, so a bar replaced and deleted earlier never fires its
    // callback.
    QTimer::singleShot(duration, Qt::PreciseTimer, bar, [bar] { bar->deleteLater(); });
}

} // namespace zelvo
