/*
 * Draws filter response shapes and provides the filter page's custom-drawn option selector.
 * filterShapePath builds one curve per filter type. FilterShapePainter strokes that curve over a
 * faint base line, and FilterShapeIcon is a fixed-size widget that holds such a painter.
 * FilterSelector stores its options in a QStandardItemModel, keeping the shape code and the
 * current flag in data roles. Both the open menu (SelectorDelegate) and the closed box
 * (paintEvent) read a row back through rowOf and draw it with SelectorRow::paint. Choosing an
 * option only forwards it to the owner's onChanged, and the box then returns to the owner's
 * current index.
 */
#include "app/pages/audio/view/filter_editor/filter_control_widgets.h"

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace zelvo {

namespace {

// The height the shape coordinates are designed for; it is also FilterShapeIcon's fixed height and
// the height a row centres its shape on.
constexpr double kShapeHeight = 20;
// For a height of 20 the base line sits at y 13, the same y as the flat "off" line and the rest
// level of the peak and band stop curves.
constexpr double kBaseLineAt = 0.65; // of the height
constexpr double kBaseLineOpacity = 0.18;
constexpr double kShapeStroke = 1.8;

// The icon width is 32 in the open menu and 24 in the closed box.
constexpr int kMenuIconWidth = 32;
constexpr int kBoxIconWidth = 24;
constexpr int kMenuLabelPixels = 14;
constexpr int kBoxLabelPixels = 12;
constexpr int kNotePixels = 11;
constexpr int kGlyphSize = 18;
constexpr int kPadding = 10;
constexpr int kGap = 8;
constexpr double kBoxRadius = 8;
constexpr double kBoxTintOpacity = 0.08;
constexpr double kBoxOutlineOpacity = 0.45;
// Drawn after the label of a disabled option, and only in the open menu.
constexpr const char* kPreviewNote = "Предпросмотр";

// Data roles of a selector row.
constexpr int kShapeRole = Qt::UserRole + 1; // DspFilterType code, absent without a shape
// A bool that is true on the row of the owner's current option; it decides the check mark.
constexpr int kCurrentRole = Qt::UserRole + 2;

// Consumes `points` in groups of three (first control, second control, end), one cubic segment per
// group, so callers pass a multiple of three points.
QPainterPath cubicFrom(QPointF start, std::initializer_list<QPointF> points) {
    QPainterPath path(start);
    auto it = points.begin();
    while (it != points.end()) {
        const QPointF c1 = *it++, c2 = *it++, end = *it++;
        path.cubicTo(c1, c2, end);
    }
    return path;
}

// One row of a selector: shape, label, the preview note for a disabled option
// and the check mark of the current one. `compact` is the closed box's form.
struct SelectorRow {
    QString label;
    std::optional<DspFilterType> shape;
    bool enabled = true;
    bool current = false;
    // The compact form uses the smaller icon and label sizes and leaves out the check mark and the
    // preview note.
    bool compact = false;

    // Lays the row out left to right from the padding: the shape, then the label elided to the
    // width left after reserving the check glyph and the note at the right. For example, a current
    // enabled menu row ends its label 10 + 18 + 8 = 36 px before the box's right edge.
    void paint(QPainter& painter, const QRectF& box, const QColor& accent, const AppPalette& palette,
               const QFont& base) const {
        // Accent for enabled rows and secondary text for disabled ones; it colours both the shape
        // and the check mark.
        const QColor mark = enabled ? accent : palette.secondaryText();
        double x = box.left() + kPadding;
        const double right = box.right() - kPadding;
        if (shape) {
            const int w = compact ? kBoxIconWidth : kMenuIconWidth;
            painter.save();
            // Centres the 20-high shape vertically. The save/restore pair keeps the translation
            // away from the text drawn afterwards.
            painter.translate(x, box.center().y() - kShapeHeight / 2);
            FilterShapePainter{*shape, mark}.paint(painter, QSizeF(w, kShapeHeight));
            painter.restore();
            x += w + kGap;
        }
        double labelRight = right;
        if (current && !compact)
            labelRight -= kGlyphSize + kGap;
        QString note;
        QFont noteFont = pixelFont(base, kNotePixels);
        if (!enabled && !compact) {
            note = QString::fromUtf8(kPreviewNote);
            // Reserves the note's own width plus a gap, so the elided label never runs under the
            // note.
            labelRight -= QFontMetricsF(noteFont).horizontalAdvance(note) + kGap;
        }
        const QFont labelFont = pixelFont(base, compact ? kBoxLabelPixels : kMenuLabelPixels);
        const QFontMetricsF metrics(labelFont);
        // The clamp keeps the elide width non-negative when the icon and the reserved parts
        // already fill the box.
        const QString shown = metrics.elidedText(label, Qt::ElideRight, std::max(0.0, labelRight - x));
        painter.setFont(labelFont);
        painter.setPen(enabled ? palette.primaryText() : palette.secondaryText());
        painter.drawText(QRectF(x, box.top(), labelRight - x, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         shown);
        if (!note.isEmpty()) {
            painter.setFont(noteFont);
            painter.setPen(palette.secondaryText());
            // Places the note right after the label's drawn (possibly elided) width rather than at
            // labelRight, so it sits next to a short label.
            painter.drawText(
                QRectF(x + metrics.horizontalAdvance(shown) + kGap, box.top(), right, box.height()),
                Qt::AlignVCenter | Qt::AlignLeft, note);
        }
        if (current && !compact)
            paintAppGlyph(
                painter, AppGlyph::check,
                QRectF(right - kGlyphSize, box.center().y() - kGlyphSize / 2.0, kGlyphSize, kGlyphSize),
                mark);
    }
};

// Reads back what setParams stored. The shape stays empty when the role holds no value, and
// `compact` is left false for the caller to set.
SelectorRow rowOf(const QModelIndex& index) {
    SelectorRow row;
    row.label = index.data(Qt::DisplayRole).toString();
    if (const QVariant shape = index.data(kShapeRole); shape.isValid())
        row.shape = dspFilterTypeFromCode(shape.toInt());
    // setParams gives a disabled option Qt::NoItemFlags, so this test yields false for it.
    row.enabled = index.flags() & Qt::ItemIsEnabled;
    row.current = index.data(kCurrentRole).toBool();
    return row;
}

// The open menu's rows on the surface colour.
class SelectorDelegate : public QStyledItemDelegate {
public:
    // Parented to the selector, so it is deleted with it; `_selector` supplies the palette, the
    // accent and the font at paint time.
    SelectorDelegate(FilterSelector* selector) : QStyledItemDelegate(selector), _selector(selector) {}

    // Fills the surface colour first so the row never shows the style's own background. The hover
    // or selection tint is added only on enabled rows.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppPalette palette = appColors(_selector);
        const QColor accent = _selector->params().color;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(option.rect, palette.surface());
        if ((option.state & QStyle::State_MouseOver || option.state & QStyle::State_Selected) &&
            (index.flags() & Qt::ItemIsEnabled))
            painter->fillRect(option.rect, withOpacity(accent, kBoxTintOpacity));
        rowOf(index).paint(*painter, QRectF(option.rect), accent, palette, _selector->font());
        painter->restore();
    }
    // Takes the base width and a fixed height of kRowHeight, which together with
    // setMaxVisibleItems gives at most 400 / 40 = 10 visible rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FilterSelector::kRowHeight};
    }

private:
    FilterSelector* _selector;
};

} // namespace

// x scales with `w`, but y is fixed to a height of 20. Shelves run between y 4 and 15, and high
// and low pass run between 19 and 5 with a flat part.
QPainterPath filterShapePath(DspFilterType type, double w) {
    switch (type) {
    case DspFilterType::lowShelf:
        return cubicFrom({0, 4}, {{0.6 * w, 4}, {0.4 * w, 15}, {w, 15}});
    case DspFilterType::highShelf:
        return cubicFrom({0, 15}, {{0.6 * w, 15}, {0.4 * w, 4}, {w, 4}});
    case DspFilterType::highPass:
    case DspFilterType::butterworthHighPass:
    case DspFilterType::besselHighPass:
    case DspFilterType::highPassFirst:
    case DspFilterType::linkwitzRileyHighPass: {
        // Rises from the bottom (19) to 5 by 0.65·w, then stays flat to the right edge.
        QPainterPath path = cubicFrom({0, 19}, {{0.35 * w, 19}, {0.3 * w, 5}, {0.65 * w, 5}});
        path.lineTo(w, 5);
        return path;
    }
    case DspFilterType::lowPass:
    case DspFilterType::butterworthLowPass:
    case DspFilterType::besselLowPass:
    case DspFilterType::lowPassFirst:
    case DspFilterType::linkwitzRileyLowPass: {
        QPainterPath path(QPointF(0, 5));
        path.lineTo(0.35 * w, 5);
        path.cubicTo(0.7 * w, 5, 0.65 * w, 19, w, 19);
        return path;
    }
    case DspFilterType::off: {
        QPainterPath path(QPointF(0, 13));
        path.lineTo(w, 13);
        return path;
    }
    case DspFilterType::peak:
    case DspFilterType::bandPass:
    case DspFilterType::bandStop:
        // Peak, band pass and band stop fall through to the shared two-segment curve below.
        break;
    }
    // `b` is the rest level and `p` the extreme: peak goes from 13 up to 1, band pass from 19 up
    // to 1, and band stop from 13 down to 19. The two segments meet at (0.5·w, p).
    const double b = type == DspFilterType::bandPass ? 19 : 13;
    const double p = type == DspFilterType::bandStop ? 19 : 1;
    return cubicFrom({0, b},
                     {{0.3 * w, b}, {0.25 * w, p}, {0.5 * w, p}, {0.75 * w, p}, {0.7 * w, b}, {w, b}});
}

// The base line uses a cosmetic pen of width 0, so it is one device pixel thick. The save/restore
// pair leaves the caller's pen, brush and hints as they were.
void FilterShapePainter::paint(QPainter& painter, QSizeF size) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const double base = kBaseLineAt * size.height();
    painter.setPen(QPen(withOpacity(color, kBaseLineOpacity), 0));
    painter.drawLine(QPointF(0, base), QPointF(size.width(), base));
    painter.setPen(QPen(color, kShapeStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(filterShapePath(type, size.width()));
    painter.restore();
}

FilterShapeIcon::FilterShapeIcon(DspFilterType type, const QColor& color, int width, QWidget* parent)
    : QWidget(parent), _painter{type, color} {
    // The height is truncated to the int 20; the width is the caller's.
    setFixedSize(width, static_cast<int>(kShapeHeight));
}

// operator== compares both the type and the colour, so a repeated call with the same values
// schedules no repaint.
void FilterShapeIcon::setShape(DspFilterType type, const QColor& color) {
    const FilterShapePainter next{type, color};
    if (next == _painter)
        return;
    _painter = next;
    update();
}

void FilterShapeIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    _painter.paint(p, QSizeF(size()));
}

// The model is owned by the combo box. The delegate paints the menu rows, and paintEvent paints
// the closed box.
FilterSelector::FilterSelector(QWidget* parent) : QComboBox(parent) {
    setModel(new QStandardItemModel(this));
    setItemDelegate(new SelectorDelegate(this));
    setMaxVisibleItems(kMenuMaxHeight / kRowHeight);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The menu reports the choice; the shown value stays the owner's until it
    // sets a new one.
    connect(this, &QComboBox::activated, this, [this](int index) {
        // The owner's index is saved before the callback runs, because onChanged may call
        // setParams synchronously and replace `_params`.
        const std::optional<int> given = _params.current;
        // Only an in-range, enabled option is reported. A disabled row has no flags, so it is
        // normally not activatable anyway.
        if (_params.onChanged && index >= 0 && index < static_cast<int>(_params.options.size()) &&
            _params.options[index].enabled) {
            // The copy keeps the callable alive while it runs, even if setParams moves new params
            // over `_params` during the call.
            auto onChanged = _params.onChanged;
            onChanged(index);
        }
        // If the owner did not change its current option, the box goes back to showing it (or to
        // -1 for the hint) instead of the row just clicked.
        if (_params.current == given)
            setCurrentIndex(given.value_or(-1));
    });
}

// Besides comparing the options and the current index, this also checks the model's row count and
// the box's index. The rows are therefore rebuilt if either has drifted from the stored params.
void FilterSelector::setParams(Params params) {
    // The page sets every selector on each of its builds: the menu's rows and
    // its style sheet are made again only when they change.
    const bool sameRows = params.options == _params.options && params.current == _params.current &&
                          model()->rowCount() == static_cast<int>(params.options.size()) &&
                          currentIndex() == params.current.value_or(-1);
    _params = std::move(params);
    setObjectName(_params.key);
    setFixedHeight(_params.height);
    if (!sameRows) {
        auto* items = static_cast<QStandardItemModel*>(model());
        // Keeps the combo's index-change signals quiet while the model is cleared, refilled and
        // re-indexed.
        QSignalBlocker block(this);
        items->clear();
        for (size_t i = 0; i < _params.options.size(); ++i) {
            const Option& option = _params.options[i];
            auto* item = new QStandardItem(option.label);
            if (option.shape)
                item->setData(dspFilterTypeCode(*option.shape), kShapeRole);
            // Only the row at `current` gets true, so at most one row shows the check mark.
            item->setData(_params.current == static_cast<int>(i), kCurrentRole);
            item->setFlags(option.enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
            items->appendRow(item);
        }
        // An empty `current` gives -1, which makes paintEvent show the hint.
        setCurrentIndex(_params.current.value_or(-1));
    }
    // The style sheet is reapplied only when the theme's surface colour differs from the one last
    // set.
    const QColor menuBackground = appColors(this).surface();
    if (menuBackground != _menuBackground) {
        _menuBackground = menuBackground;
        view()->setStyleSheet(QStringLiteral("background: %1;").arg(menuBackground.name()));
    }
    update();
}

// Replaces QComboBox's own painting. The half-pixel inset keeps the 1 px outline crisp, and the
// chevron takes the right end so the content area stops at its left edge.
void FilterSelector::paintEvent(QPaintEvent*) {
    const AppPalette palette = appColors(this);
    const QColor accent = _params.color;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withOpacity(accent, kBoxOutlineOpacity), 1));
    p.setBrush(withOpacity(accent, kBoxTintOpacity));
    p.drawRoundedRect(box, kBoxRadius, kBoxRadius);
    const QRectF glyph(box.right() - kPadding - kGlyphSize, box.center().y() - kGlyphSize / 2.0, kGlyphSize,
                       kGlyphSize);
    paintAppGlyph(p, AppGlyph::expandMore, glyph, accent);
    const QRectF content(box.left(), box.top(), glyph.left() - box.left(), box.height());
    // The current row is drawn in compact form. With no current index, the hint is drawn in
    // secondary text, elided to the content width.
    if (const int i = currentIndex(); i >= 0) {
        SelectorRow row = rowOf(model()->index(i, 0));
        row.compact = true;
        row.paint(p, content, accent, palette, font());
    } else {
        p.setFont(pixelFont(font(), kBoxLabelPixels));
        p.setPen(palette.secondaryText());
        p.drawText(
            content.adjusted(kPadding, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(p.font()).elidedText(_params.hint, Qt::ElideRight, content.width() - kPadding));
    }
}

} // namespace zelvo
