#include "app/components/navigation/bottom_sheet.h"

#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace zelvo {

namespace {

constexpr double kScrimOpacity = 0.45;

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

} // namespace

BottomSheet::BottomSheet(QWidget* content, double heightFraction)
    : _panel(new SheetPanel(this)), _content(content), _heightFraction(std::clamp(heightFraction, 0.0, 1.0)) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(_panel);
    layout->setContentsMargins(0, kCornerRadius / 2, 0, 0);
    _content->setParent(_panel);
    layout->addWidget(_content);
}

BottomSheet* BottomSheet::show(QWidget* context, QWidget* content, double heightFraction) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return nullptr;
    auto* sheet = new BottomSheet(content, heightFraction);
    sheet->_route = navigator->pushPopup(sheet, QStringLiteral("bottom-sheet"));
    sheet->setFocus();
    return sheet;
}

void BottomSheet::dismiss() {
    if (_dismissed)
        return;
    _dismissed = true;
    emit dismissed();
    // The navigator hides the sheet at once and deletes it later.
    if (Navigator* navigator = Navigator::of(this))
        navigator->removeRoute(_route);
}

QRect BottomSheet::panelRect() const {
    const int h = static_cast<int>(height() * _heightFraction);
    return {0, height() - h, width(), h};
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * kScrimOpacity)));
}

void BottomSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _panel->setGeometry(panelRect());
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    if (!panelRect().contains(event->position().toPoint()))
        dismiss();
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        dismiss();
    else
        QWidget::keyPressEvent(event);
}

} // namespace zelvo
