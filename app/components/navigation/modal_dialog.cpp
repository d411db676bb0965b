#include "app/components/navigation/modal_dialog.h"

#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/text_tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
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

namespace {
constexpr int kFramePadding = 22;
constexpr int kFrameTitleSize = 18;
} // namespace

DialogFrame dialogFrame(const QString& title, int width, QWidget* root, const QString& titleName,
                        QWidget* titleIcon) {
    root->setMinimumWidth(width);
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(kFramePadding, kFramePadding, kFramePadding, kFramePadding - 6);
    outer->setSpacing(14);
    auto* heading = new QLabel(title, root);
    heading->setObjectName(titleName);
    heading->setWordWrap(true);
    heading->setFont(scaledPixelFont(root->font(), kFrameTitleSize, QFont::DemiBold));
    setTextTone(heading, TextTone::primary);
    if (titleIcon) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        titleIcon->setParent(root);
        row->addWidget(titleIcon, 0, Qt::AlignVCenter);
        row->addWidget(heading, 1);
        outer->addLayout(row);
    } else {
        outer->addWidget(heading);
    }
    auto* scroll = new QScrollArea(root);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* inner = new QWidget(scroll);
    auto* body = new QVBoxLayout(inner);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    outer->addLayout(actions);
    return {root, body, actions};
}

QPushButton* dialogAction(const QString& text, const QString& name, bool filled, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(!filled);
    button->setDefault(filled);
    button->setAutoDefault(false);
    return button;
}

} // namespace zelvo
