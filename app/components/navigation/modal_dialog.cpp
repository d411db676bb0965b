#include "app/components/navigation/modal_dialog.h"

#include "app/components/navigation/navigator.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/widgets/text_tone.h"

#include <QEvent>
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

// The scrolling body of a dialog frame: it asks for the height its column
// needs at the width it gets, so the dialog grows with its text up to its
// limit and scrolls only beyond it, and it tells the dialog when that changes
// (an error line shown).
class DialogBodyScroll : public QScrollArea {
public:
    explicit DialogBodyScroll(QWidget* parent) : QScrollArea(parent) {}

    void setBody(QWidget* body) {
        setWidget(body);
        body->installEventFilter(this);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QWidget* body = widget();
        if (!body)
            return 0;
        return body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
    }
    QSize sizeHint() const override {
        const QWidget* body = widget();
        return body ? body->sizeHint() : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

ModalDialog::ModalDialog(QWidget* content, const Placement& placement)
    : ModalPopup(new DialogPanel(placement.radius, nullptr), content), _placement(placement) {
    auto* layout = new QVBoxLayout(panel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Content that grows or shrinks (a line shown or hidden) is placed again.
    content->installEventFilter(this);
}

bool ModalDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content() && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &ModalDialog::placePanel, Qt::QueuedConnection);
    return ModalPopup::eventFilter(watched, event);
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
    // A content that sets its own maximum width is no wider than that.
    const int w = std::min({_placement.maxWidth, content()->maximumWidth(), availableWidth});
    const int limit = std::min(availableHeight, static_cast<int>(height() * _placement.maxHeightFraction));
    // As tall as the content needs at that width, up to the limit.
    const int wanted =
        content()->hasHeightForWidth() ? content()->heightForWidth(w) : content()->sizeHint().height();
    const int h = std::clamp(wanted, 0, limit);
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

namespace {
constexpr int kFramePadding = kDialogFramePadding;
constexpr int kFrameTitleSize = 18;
} // namespace

QLabel* dialogTitle(const QString& title, const QString& name, QWidget* parent) {
    auto* heading = new QLabel(title, parent);
    heading->setObjectName(name);
    heading->setWordWrap(true);
    heading->setFont(scaledPixelFont(parent ? parent->font() : QFont(), kFrameTitleSize, QFont::DemiBold));
    setTextTone(heading, TextTone::primary);
    return heading;
}

DialogFrame dialogFrame(const QString& title, int width, QWidget* root, const QString& titleName,
                        QWidget* titleIcon) {
    // As wide as asked where the window allows; narrower windows narrow it.
    root->setMaximumWidth(width);
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(kFramePadding, kFramePadding, kFramePadding, kFramePadding - 6);
    outer->setSpacing(14);
    QLabel* heading = dialogTitle(title, titleName, root);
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
    auto* scroll = new DialogBodyScroll(root);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* inner = new QWidget(scroll);
    auto* body = new QVBoxLayout(inner);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    scroll->setBody(inner);
    outer->addWidget(scroll, 1);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    outer->addLayout(actions);
    return {root, body, actions, scroll};
}

QPushButton* dialogAction(const QString& text, const QString& name, bool filled, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(!filled);
    button->setProperty("filled", filled);
    button->setDefault(filled);
    button->setAutoDefault(false);
    return button;
}

} // namespace zelvo
