#include "app/components/navigation/modal_dialog.h"

#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zelvo {

namespace {

// The dialog's panel: the surface colour with rounded corners.
class DialogPanel : public QWidget {
public:
    DialogPanel(int radius, QWidget* parent) : QWidget(parent), _radius(radius) {
        setObjectName(QStringLiteral("modal-dialog"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(appColors(this).surface());
        p.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }

private:
    int _radius;
};

} // namespace

ModalDialog::ModalDialog(QWidget* content, const Placement& placement)
    : ModalPopup(new DialogPanel(placement.radius, nullptr), content), _placement(placement) {
    auto* layout = new QVBoxLayout(panel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

ModalDialog* ModalDialog::show(QWidget* context, QWidget* content, const Placement& placement) {
    if (!Navigator::of(context))
        return nullptr;
    auto* dialog = new ModalDialog(content, placement);
    dialog->present(context, QStringLiteral("modal-dialog"));
    return dialog;
}

QRect ModalDialog::panelRect() const {
    const int availableWidth = std::max(0, width() - 2 * _placement.margin);
    const int availableHeight = std::max(0, height() - 2 * _placement.margin);
    const int w = std::min(_placement.maxWidth, availableWidth);
    const int limit = std::min(availableHeight, static_cast<int>(height() * _placement.maxHeightFraction));
    // As tall as the content needs at that width, up to the limit.
    const int wanted =
        content()->hasHeightForWidth() ? content()->heightForWidth(w) : content()->sizeHint().height();
    const int h = std::clamp(wanted, 0, limit);
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

} // namespace zelvo
