/*
 * Builds an expandable card: a checkable header button with an icon, a wrapped title and an
 * optional subtitle, and below it a body widget holding whatever addContent puts in. The header's
 * toggled signal calls setExpanded, which records the state, sets the header's checked state and
 * shows or hides the body. That keeps the three in step whichever side starts the change. The
 * chevron follows the same toggled signal, and the card starts collapsed with the body hidden.
 */
#include "app/components/widgets/disclosure.h"

#include "app/components/widgets/focus_ring.h"
#include "app/components/widgets/tone_label.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>

namespace zelvo {

namespace {

// kPadding sets the side margins of both the header row and the body, so the body's content starts
// at the header icon's left edge.
constexpr int kHeaderHeight = 64;
constexpr int kPadding = 18;
constexpr int kIconSize = 22;

// The whole header is the button; its labels leave the clicks to it.
class DisclosureHeader : public QAbstractButton {
public:
    DisclosureHeader(const QString& title, const QString& subtitle, AppGlyph icon, int radius,
                     QWidget* parent)
        : QAbstractButton(parent), _radius(radius) {
        // The button's own text and accessible name carry the title for assistive tools;
        // paintEvent never draws that text, and the _title label is what shows it.
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(kHeaderHeight);
        // Narrow screens wrap the texts rather than widen the header.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kPadding, 10, kPadding, 10);
        row->setSpacing(14);
        row->addWidget(new GlyphLabel(icon, kIconSize, TextTone::accent, this), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        _title = new ToneLabel(title, TextTone::primary, 15, QFont::DemiBold, this);
        _title->setWordWrap(true);
        texts->addWidget(_title);
        auto* subtitleLabel = new ToneLabel(subtitle, TextTone::secondary, 12, QFont::Normal, this);
        subtitleLabel->setWordWrap(true);
        // An empty subtitle is hidden so that it takes no space in the text column.
        subtitleLabel->setVisible(!subtitle.isEmpty());
        texts->addWidget(subtitleLabel);
        row->addLayout(texts, 1);
        auto* chevron = new GlyphLabel(AppGlyph::expandMore, kIconSize, TextTone::secondary, this);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        connect(this, &QAbstractButton::toggled, chevron,
                [chevron](bool on) { chevron->setGlyph(on ? AppGlyph::expandLess : AppGlyph::expandMore); });
    }

    void setTitle(const QString& title) {
        setText(title);
        setAccessibleName(title);
        _title->setText(title);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintFocusRing(p, *this, QRectF(rect()), _radius);
    }

private:
    int _radius;
    ToneLabel* _title;
};

} // namespace

Disclosure::Disclosure(const QString& title, const QString& subtitle, AppGlyph icon, QWidget* parent,
                       int radius)
    : Card(parent, 0, radius) {
    _header = new DisclosureHeader(title, subtitle, icon, radius, this);
    content()->addWidget(_header);
    _body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(kPadding, 0, kPadding, kPadding);
    bodyLayout->setSpacing(12);
    content()->addWidget(_body);
    _body->setVisible(false);
    // Re-entry stops at once: setChecked with the value the button already has emits no toggled.
    connect(_header, &QAbstractButton::toggled, this, [this](bool on) { setExpanded(on); });
}

void Disclosure::addContent(QWidget* content) {
    content->setParent(_body);
    _body->layout()->addWidget(content);
}

void Disclosure::setTitle(const QString& title) {
    // _header is only ever the DisclosureHeader built in the constructor, so the cast holds.
    static_cast<DisclosureHeader*>(_header)->setTitle(title);
}

void Disclosure::setExpanded(bool expanded) {
    _expanded = expanded;
    _header->setChecked(expanded);
    _body->setVisible(expanded);
}

} // namespace zelvo
