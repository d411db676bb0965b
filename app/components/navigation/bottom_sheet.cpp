/*
 * Builds a modal bottom sheet on ModalPopup: the panel paints its own rounded top, and panelRect
 * places it as a strip at the bottom whose height is _heightFraction of the sheet's height. The
 * optional handle drives dragging: a press records the pointer's y and the starting fraction, each
 * move calls dragBy with the pixel offset, and a release calls dragEnded, which either dismisses
 * the sheet or pulls the fraction back into the options' range.
 */
#include "app/components/navigation/bottom_sheet.h"

#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace zelvo {

namespace {

// The sheet's panel: the surface colour with rounded top corners.
class SheetPanel : public QWidget {
public:
    explicit SheetPanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("bottom-sheet")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const double r = BottomSheet::kCornerRadius;
        QPainterPath shape;
        // The path runs from the bottom-left corner up to the top-left arc, across the top, round
        // the top-right arc and down again, so only the top corners are rounded.
        shape.moveTo(box.left(), box.bottom());
        shape.lineTo(box.left(), box.top() + r);
        shape.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        shape.lineTo(box.right() - r, box.top());
        shape.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        shape.lineTo(box.right(), box.bottom());
        shape.closeSubpath();
        p.fillPath(shape, appColors(this).surface());
    }
};

constexpr int kHandleArea = 22;
constexpr QSizeF kHandleBar{36, 4};

} // namespace

// The short bar the user drags the sheet by.
class SheetHandle : public QWidget {
public:
    explicit SheetHandle(BottomSheet* sheet, QWidget* parent) : QWidget(parent), _sheet(sheet) {
        setObjectName(QStringLiteral("bottom-sheet-handle"));
        setFixedHeight(kHandleArea);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(appColors(this).secondaryText(), 0.5));
        p.drawRoundedRect(QRectF((width() - kHandleBar.width()) / 2, (height() - kHandleBar.height()) / 2,
                                 kHandleBar.width(), kHandleBar.height()),
                          2, 2);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The handle moves with the panel during a drag, so a position local to it would shift
        // under the pointer; the global y does not.
        _pressY = e->globalPosition().y();
        _sheet->_dragStart = _sheet->_heightFraction;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        _sheet->dragBy(static_cast<int>(e->globalPosition().y() - _pressY));
    }
    void mouseReleaseEvent(QMouseEvent*) override { _sheet->dragEnded(); }

private:
    BottomSheet* _sheet;
    double _pressY = 0;
};

BottomSheet::BottomSheet(QWidget* content, const Options& options)
    : ModalPopup(new SheetPanel(nullptr), content), _options(options),
      _heightFraction(std::clamp(options.heightFraction, 0.0, 1.0)) {
    auto* layout = new QVBoxLayout(panel());
    layout->setSpacing(0);
    if (options.dragHandle) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SheetHandle(this, panel()));
    } else {
        // Without a handle, a top margin of half the corner radius (10 px) keeps the content clear
        // of the rounded corners.
        layout->setContentsMargins(0, kCornerRadius / 2, 0, 0);
    }
    layout->addWidget(content, 1);
}

BottomSheet* BottomSheet::show(QWidget* context, QWidget* content, double heightFraction) {
    // All three fractions are equal and there is no handle, so this sheet keeps one fixed height.
    return show(context, content, Options{heightFraction, heightFraction, heightFraction, false});
}

BottomSheet* BottomSheet::show(QWidget* context, QWidget* content, const Options& options) {
    Navigator* navigator = Navigator::of(context);
    // Returns nullptr without creating a sheet when no navigator encloses the context.
    if (!navigator)
        return nullptr;
    auto* sheet = new BottomSheet(content, options);
    sheet->present(navigator, QStringLiteral("bottom-sheet"));
    return sheet;
}

void BottomSheet::setHeightFraction(double fraction) {
    // std::clamp needs minFraction to be no greater than maxFraction.
    _heightFraction = std::clamp(fraction, _options.minFraction, _options.maxFraction);
    placePanel();
}

void BottomSheet::dragBy(int pixels) {
    // Avoids dividing by zero before the sheet has a height.
    if (height() <= 0)
        return;
    // Below its lowest height the sheet follows the pointer, so the user sees
    // it going; above its highest it stops.
    _heightFraction = std::clamp(_dragStart - double(pixels) / height(), 0.0, _options.maxFraction);
    placePanel();
}

void BottomSheet::dragEnded() {
    // Example with minFraction 0.3: letting go below 0.2 dismisses the sheet, while letting go at
    // 0.25 moves it back up to 0.3.
    if (_heightFraction < _options.minFraction - kDismissSlack)
        dismiss();
    else
        setHeightFraction(_heightFraction);
}

QRect BottomSheet::panelRect() const {
    // The height is truncated. Example: 800 × 0.25 gives a 200 px panel starting at y 600.
    const int h = static_cast<int>(height() * _heightFraction);
    return {0, height() - h, width(), h};
}

} // namespace zelvo
