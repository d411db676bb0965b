/*
 * Shows a piece of content modally over a window, either as a centred dialog or as a sheet rising
 * from the bottom that the user can drag. openDialog and openSheet build the overlay, wrap the
 * content in a rounded surface panel and call present. present pushes the overlay as a popup route
 * when a navigator is found, or otherwise covers the parent window directly. The overlay paints a
 * scrim and places the panel from the placement settings and the sheet fraction. It dismisses on a
 * press outside the panel, on Escape, or when a sheet is dragged low enough. dismiss hands focus
 * back, emits dismissed at most once and leaves deletion to the navigator or to deleteLater.
 */
#include "app/components/overlays/modal_overlay.h"

#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvo {

namespace {

// The scrim's alpha is 255 × 0.45, truncated to 114.
constexpr double kScrimOpacity = 0.45;
constexpr int kHandleArea = 22;
constexpr QSize kHandleSize{36, 4};
// A sheet let go this far below its lowest height is dismissed.
constexpr double kSheetDismissSlack = 0.1;

// The panel in the surface colour; all corners rounded for a dialog, the top
// ones for a sheet.
class OverlayPanel : public QWidget {
public:
    OverlayPanel(int radius, bool topOnly, QWidget* parent)
        : QWidget(parent), _radius(radius), _topOnly(topOnly) {
        setObjectName(QStringLiteral("overlay-panel"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        if (_topOnly) {
            // For a sheet, the rounded rect is extended by the radius below the panel and then cut
            // back to the panel rect, so only the top corners stay rounded.
            path.addRoundedRect(r.adjusted(0, 0, 0, _radius), _radius, _radius);
            path = path.intersected([&] {
                QPainterPath clip;
                clip.addRect(r);
                return clip;
            }());
        } else {
            path.addRoundedRect(r, _radius, _radius);
        }
        p.fillPath(path, appColors(this).surface());
    }

private:
    int _radius;
    bool _topOnly;
};

// The sheet's drag handle: a short bar the user drags the sheet by.
class SheetHandle : public QWidget {
public:
    explicit SheetHandle(ModalOverlay* overlay, std::function<void(QPoint)> begin,
                         std::function<void(QPoint)> move, std::function<void()> end)
        : QWidget(overlay), _begin(std::move(begin)), _move(std::move(move)), _end(std::move(end)) {
        setObjectName(QStringLiteral("overlay-sheet-handle"));
        setFixedHeight(kHandleArea);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(appColors(this).secondaryText(), 0.5));
        const QRectF bar((width() - kHandleSize.width()) / 2.0, (height() - kHandleSize.height()) / 2.0,
                         kHandleSize.width(), kHandleSize.height());
        p.drawRoundedRect(bar, 2, 2);
    }
    // Global positions measure the drag in screen coordinates, which do not shift as the sheet
    // resizes under the pointer.
    void mousePressEvent(QMouseEvent* e) override { _begin(e->globalPosition().toPoint()); }
    void mouseMoveEvent(QMouseEvent* e) override { _move(e->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { _end(); }

private:
    std::function<void(QPoint)> _begin, _move;
    std::function<void()> _end;
};

} // namespace

ModalOverlay::ModalOverlay(QWidget* context, QWidget* content, bool sheet)
    : QWidget(context->window()), _content(content), _sheet(sheet) {
    setObjectName(sheet ? QStringLiteral("overlay-sheet") : QStringLiteral("overlay-dialog"));
    // Mouse events stop at the overlay instead of reaching the window beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    QWidget* window = context->window();
    // Recorded before the overlay takes focus, so dismiss can hand focus back.
    _previousFocus = window->focusWidget();
    // Modal for the keyboard too: focus that leaves for the page beneath (Tab)
    // comes back to the overlay.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Ignored once dismissed, when focus goes nowhere, stays inside the overlay or moves to
        // another window, or when another overlay is on top; this keeps stacked overlays from
        // pulling focus from each other.
        if (_dismissed || !now || now == this || isAncestorOf(now) || now->window() != this->window() ||
            topmost(this) != this)
            return;
        setFocus(Qt::OtherFocusReason);
    });
    // May be null, in which case present hosts the overlay on the window itself.
    _navigator = Navigator::of(context);
}

ModalOverlay::~ModalOverlay() {
    // Taken away with its route (the navigator popped it) rather than dismissed.
    if (!_dismissed) {
        _dismissed = true;
        emit dismissed();
    }
}

void ModalOverlay::present() {
    if (_navigator) {
        // A route of its own over the pages: the page beneath is not current
        // while it is open.
        _route = _navigator->pushPopup(this, objectName());
    } else {
        // Without a navigator the overlay covers the window and follows its resizes through
        // eventFilter.
        QWidget* window = parentWidget();
        window->installEventFilter(this);
        setGeometry(window->rect());
        show();
    }
    raise();
    // Places the panel for the current size before focusing.
    place();
    setFocus(Qt::OtherFocusReason);
}

ModalOverlay* ModalOverlay::openDialog(QWidget* context, QWidget* content, const DialogPlacement& placement) {
    auto* overlay = new ModalOverlay(context, content, false);
    // Stored before present, because present calls place, which reads it.
    overlay->_dialog = placement;
    overlay->_panel = new OverlayPanel(placement.radius, false, overlay);
    auto* column = new QVBoxLayout(overlay->_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    overlay->present();
    return overlay;
}

ModalOverlay* ModalOverlay::openSheet(QWidget* context, QWidget* content, const SheetPlacement& placement) {
    auto* overlay = new ModalOverlay(context, content, true);
    overlay->_sheetPlacement = placement;
    // std::clamp requires minFraction ≤ maxFraction. An initial 0.9 with a maximum of 0.8 opens at
    // 0.8.
    overlay->_fraction = std::clamp(placement.initialFraction, placement.minFraction, placement.maxFraction);
    overlay->_panel = new OverlayPanel(placement.radius, true, overlay);
    auto* column = new QVBoxLayout(overlay->_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The handle's callbacks capture the overlay pointer. The handle lives inside the panel, so it
    // goes when the overlay does.
    overlay->_handle = new SheetHandle(
        overlay, [overlay](QPoint p) { overlay->beginDrag(p); }, [overlay](QPoint p) { overlay->dragTo(p); },
        [overlay] { overlay->endDrag(); });
    overlay->_handle->setParent(overlay->_panel);
    column->addWidget(overlay->_handle);
    column->addWidget(content, 1);
    overlay->present();
    return overlay;
}

ModalOverlay* ModalOverlay::topmost(const QWidget* context) {
    if (!context)
        return nullptr;
    // Overlays of one window in the order they were made: the last one is on top.
    ModalOverlay* top = nullptr;
    // Dismissed overlays that are not yet deleted are skipped; null when the window holds none.
    for (ModalOverlay* overlay : context->window()->findChildren<ModalOverlay*>())
        if (!overlay->_dismissed)
            top = overlay;
    return top;
}

void ModalOverlay::place() {
    const int w = width();
    const int h = height();
    if (_sheet) {
        // The window height times the fraction, rounded: 600 × 0.5 gives a 300-pixel sheet from y
        // 300 to the bottom.
        const int sheetHeight = std::max(0, static_cast<int>(std::lround(h * _fraction)));
        _panel->setGeometry(0, h - sheetHeight, w, sheetHeight);
        return;
    }
    const int availableWidth = std::max(0, w - 2 * _dialog.margin);
    const int availableHeight = std::max(0, h - 2 * _dialog.margin);
    const int panelWidth = std::min(_dialog.maxWidth, availableWidth);
    // The dialog height is capped both by the margins and by maxHeightFraction of the window; the
    // smaller cap wins.
    const int limit = std::min(availableHeight, static_cast<int>(h * _dialog.maxHeightFraction));
    // Content that supports height-for-width is asked at the panel width, so wrapped text decides
    // the height.
    const int wanted =
        _content->hasHeightForWidth() ? _content->heightForWidth(panelWidth) : _content->sizeHint().height();
    const int panelHeight = std::min(limit, std::max(wanted, 0));
    _panel->setGeometry((w - panelWidth) / 2, (h - panelHeight) / 2, panelWidth, panelHeight);
}

void ModalOverlay::setSheetFraction(double fraction) {
    // Dialogs ignore the fraction; only sheets resize.
    if (!_sheet)
        return;
    _fraction = std::clamp(fraction, _sheetPlacement.minFraction, _sheetPlacement.maxFraction);
    place();
}

void ModalOverlay::beginDrag(QPoint globalPos) {
    _dragging = true;
    _dragStartY = globalPos.y();
    // The start point and fraction are kept so each move is measured from the press, not from the
    // previous move.
    _dragStartFraction = _fraction;
}

void ModalOverlay::dragTo(QPoint globalPos) {
    if (!_dragging || height() <= 0)
        return;
    // Below the lowest height the sheet follows the pointer, so the user sees
    // it going away; above the highest it stops.
    const double wanted = _dragStartFraction - double(globalPos.y() - _dragStartY) / height();
    // The lower bound is 0, not minFraction, so the sheet may fall below its lowest height while
    // dragged.
    _fraction = std::clamp(wanted, 0.0, _sheetPlacement.maxFraction);
    place();
}

void ModalOverlay::endDrag() {
    if (!_dragging)
        return;
    _dragging = false;
    // Letting go under minFraction − 0.1 dismisses: with a minimum of 0.3, anything under 0.2
    // closes the sheet. Otherwise setSheetFraction snaps the fraction back into range.
    if (_fraction < _sheetPlacement.minFraction - kSheetDismissSlack)
        dismiss();
    else
        setSheetFraction(_fraction);
}

void ModalOverlay::dismiss() {
    if (_dismissed)
        return;
    // Set first so the focus handler and topmost stop treating this overlay as open.
    _dismissed = true;
    hide();
    if (_previousFocus)
        _previousFocus->setFocus(Qt::OtherFocusReason);
    emit dismissed();
    if (_navigator && _route && _route->isActive())
        _navigator->removeRoute(_route); // deletes its host, and this overlay with it, later
    else
        deleteLater();
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Only without a navigator, where present installed this filter on the window.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !_navigator)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panel is re-placed for every new overlay size.
    place();
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * kScrimOpacity)));
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    // A press outside the panel dismisses. The event is accepted either way, so it never reaches
    // the widgets below.
    if (!_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    // Other keys go to the base handler.
    QWidget::keyPressEvent(event);
}

} // namespace zelvo
