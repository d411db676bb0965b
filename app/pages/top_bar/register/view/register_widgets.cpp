/*
 * Provides the parts of the register screen: hex formatting, parsing and range text, a hex input
 * validator, rounded tags, a number card with hex and dec fields, and a grid of bit cells grouped
 * into byte cards. None of these widgets holds the register's number. The owner pushes widths,
 * errors and values in through setBits, setError and set, and user edits come back through the
 * `change`, `step` and `toggle` callbacks. Each layout-bearing widget reflows in resizeEvent from
 * its width and the text scale, and re-places children only when that choice changes.
 */
#include "app/pages/top_bar/register/view/register_widgets.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/components/utilities/responsive.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kWidgetsSideBySideTextScale = 1.5;
// A number card puts its hex and dec fields side by side from this width.
constexpr int kFieldsSideBySide = 280;
// At least this much grid width is needed for two byte cards per line.
constexpr int kTwoCardsWidth = 720;
constexpr int kRegisterCardGap = 12;
// Byte cards never grow wider than this, even on a wide page.
constexpr int kMaxCardWidth = 500;
// A byte card this wide fits all 8 cells on one line; a narrower one uses two lines of 4.
constexpr int kEightCellsWidth = 360;
constexpr int kRegisterCellGap = 5;
// Minimum height of a bit cell, whatever the font sizes.
constexpr int kMinCellHeight = 52;
constexpr double kTagTint = 0.14;
constexpr int kRegisterPanelPadding = 14;
constexpr int kByteCardPadding = 10;
// A field's dynamic property that the theme's style sheet frames in the error colour.
constexpr const char* kInvalidProperty = "invalid";

QLineEdit* numberField(const QString& key, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(key);
    field->setFont(scaledPixelFont(field->font(), 16, QFont::DemiBold));
    return field;
}

// A labelled field with an optional fixed prefix inside the frame's row.
QWidget* fieldBox(const QString& label, const QString& prefix, QLineEdit* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new ToneLabel(label, TextTone::secondary, 12, QFont::DemiBold, box));
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    if (!prefix.isEmpty())
        row->addWidget(new ToneLabel(prefix, TextTone::secondary, 16, QFont::DemiBold, box));
    field->setParent(box);
    row->addWidget(field, 1);
    column->addLayout(row);
    return box;
}

// Returns early when nothing changes. Style sheets do not re-evaluate a dynamic property by
// themselves, so the field is unpolished and polished again to pick up the new frame.
void setInvalid(QLineEdit* field, bool invalid) {
    if (field->property(kInvalidProperty).toBool() == invalid)
        return;
    field->setProperty(kInvalidProperty, invalid);
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

} // namespace

Card* registerPanel(QWidget* parent, int spacing) {
    auto* card = new Card(parent, kRegisterPanelPadding);
    card->content()->setSpacing(spacing);
    return card;
}

// Pads with zeros to bits/4 digits and uppercases the result. For example, 10 with 16 bits gives
// "000A". The width is a minimum, so wider numbers are not cut.
QString registerHex(int64_t number, int bits) {
    return QStringLiteral("%1")
        .arg(static_cast<qulonglong>(number), bits / 4, 16, QLatin1Char('0'))
        .toUpper();
}

// An empty field gives no number. A leading minus still parses, so callers check the range
// themselves.
std::optional<int64_t> parseRegisterNumber(const QString& text, int base) {
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    return number;
}

// Zero padded to bits/4 digits, then the chip's maximum in padded hex.
QString registerRange(int bits) {
    return QStringLiteral("0x") + QString(bits / 4, QLatin1Char('0')) + QStringLiteral(" – 0x") +
           registerHex(registerMax(bits), bits);
}

// A pasted "0x" prefix is stripped and the cursor moved to the end. Too many digits, or any
// non-hex character, rejects the edit. Empty text is acceptable, so the field can be cleared, and
// the owner then shows the prompt for a value.
QValidator::State HexInputValidator::validate(QString& input, int& pos) const {
    if (input.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        input.remove(0, 2);
        pos = static_cast<int>(input.size());
    }
    if (input.size() > _digits)
        return Invalid;
    for (QChar c : input)
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
            return Invalid;
    return Acceptable;
}

// The margins pad the text inside the rounded background, and the fixed policy keeps the tag at
// its text's size.
RegisterTag::RegisterTag(const QString& text, QWidget* parent)
    : ToneLabel(text, TextTone::accent, 12, QFont::DemiBold, parent) {
    setContentsMargins(10, 3, 10, 3);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The scope ends the first painter before the base class paints, because only one painter may be
// active on a widget at a time.
void RegisterTag::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(toneColor(appColors(this), TextTone::accent), kTagTint));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    ToneLabel::paintEvent(event);
}

// The grid for the fields stays empty until arrange() places them. The key prefix names every
// child, so each card's fields and buttons have distinct names.
RegisterNumberCard::RegisterNumberCard(const QString& title, const QString& keyPrefix, AppGlyph icon,
                                       QWidget* parent)
    : Card(parent, kRegisterPanelPadding) {
    setObjectName(keyPrefix);
    QVBoxLayout* column = content();
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new GlyphLabel(icon, 20, TextTone::accent, this));
    auto* heading = new ToneLabel(title, TextTone::primary, 15, QFont::DemiBold, this);
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(heading, 1);
    _tag = new RegisterTag(QString(), this);
    head->addWidget(_tag);
    column->addLayout(head);

    _hex = numberField(keyPrefix + QStringLiteral("-hex"), this);
    _hex->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    _dec = numberField(keyPrefix + QStringLiteral("-dec"), this);
    _dec->setInputMethodHints(Qt::ImhDigitsOnly);
    _hexBox = fieldBox(QStringLiteral("HEX"), QStringLiteral("0x "), _hex, this);
    _decBox = fieldBox(QStringLiteral("DEC"), QString(), _dec, this);
    _fields = new QGridLayout;
    _fields->setSpacing(10);
    column->addLayout(_fields);

    auto* bottom = new QHBoxLayout;
    _line = new ToneLabel(QString(), TextTone::secondary, 12, QFont::Normal, this);
    _line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _line->setObjectName(keyPrefix + QStringLiteral("-validation"));
    _line->setWordWrap(true);
    bottom->addWidget(_line, 1);
    auto* minus = new GlyphButton(AppGlyph::expandMore, QStringLiteral("Уменьшить на 1"), 34, this);
    minus->setObjectName(keyPrefix + QStringLiteral("-minus"));
    auto* plus = new GlyphButton(AppGlyph::expandLess, QStringLiteral("Увеличить на 1"), 34, this);
    plus->setObjectName(keyPrefix + QStringLiteral("-plus"));
    bottom->addWidget(minus);
    bottom->addWidget(plus);
    column->addLayout(bottom);

    // textEdited fires only on user edits, not on setText, so the owner writing into the other
    // field does not call back into `change`.
    connect(_hex, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (change)
            change(text, 16);
    });
    connect(_dec, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (change)
            change(text, 10);
    });
    connect(minus, &QAbstractButton::clicked, this, [this] {
        if (step)
            step(-1);
    });
    connect(plus, &QAbstractButton::clicked, this, [this] {
        if (step)
            step(+1);
    });
    arrange();
}

// Returns when the width is unchanged. Otherwise it replaces both validators for the new digit
// limits, and reapplies the current error so the range line shows the new width.
void RegisterNumberCard::setBits(int bits) {
    if (bits == _bits)
        return;
    _bits = bits;
    _tag->setText(QStringLiteral("%1 бит").arg(bits));
    _hex->setValidator(new HexInputValidator(hexDigits(bits), _hex));
    _dec->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(decDigits(bits))), _dec));
    setError(_error);
}

// An error replaces the range line and frames both fields as invalid.
void RegisterNumberCard::setError(const std::optional<QString>& error) {
    _error = error;
    _line->setText(error ? *error : registerRange(_bits));
    _line->setTone(error ? TextTone::error : TextTone::secondary);
    setInvalid(_hex, error.has_value());
    setInvalid(_dec, error.has_value());
}

void RegisterNumberCard::resizeEvent(QResizeEvent* event) {
    Card::resizeEvent(event);
    arrange();
}

// Re-places the fields only when the side-by-side choice changes.
void RegisterNumberCard::arrange() {
    const int sideBySide =
        width() >= kFieldsSideBySide && Responsive::textScale(this) < kWidgetsSideBySideTextScale ? 1 : 0;
    if (sideBySide == _sideBySide)
        return;
    _sideBySide = sideBySide;
    _fields->removeWidget(_hexBox);
    _fields->removeWidget(_decBox);
    _fields->addWidget(_hexBox, 0, 0);
    _fields->addWidget(_decBox, sideBySide ? 0 : 1, sideBySide ? 1 : 0);
}

// The ignored horizontal policy lets the byte card's grid decide each cell's width.
RegisterBitCell::RegisterBitCell(int bit, QWidget* parent) : QAbstractButton(parent), _bit(bit) {
    setObjectName(QStringLiteral("register-bit-%1").arg(bit));
    setAccessibleName(QStringLiteral("Бит %1").arg(bit));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

// `_on` is kept apart from the checked state, so a disabled cell still knows its bit but shows a
// dash and is drawn unlit.
void RegisterBitCell::set(bool on, bool enabled) {
    _on = on;
    setEnabled(enabled);
    setChecked(on && enabled);
    setAccessibleDescription(on ? QStringLiteral("1") : QStringLiteral("0"));
    update();
}

QString RegisterBitCell::shown() const {
    return isEnabled() ? (_on ? QStringLiteral("1") : QStringLiteral("0")) : QStringLiteral("—");
}

// The height fits the small bit number and the large digit. For example, pixel sizes of 10 and 18
// give ceil(13 + 23.4 + 14) = 51, which rises to the minimum of 52.
QSize RegisterBitCell::sizeHint() const {
    const QFont base = font();
    const double small = scaledPixelFont(base, 10).pixelSize();
    const double large = scaledPixelFont(base, 18).pixelSize();
    return {40, std::max(kMinCellHeight, static_cast<int>(std::ceil(1.3 * small + 1.3 * large + 14)))};
}

void RegisterBitCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette palette = appColors(this);
    const bool lit = _on && isEnabled();
    p.setPen(QPen(lit ? palette.accent() : withOpacity(palette.outline(), 0.7), lit ? 1.5 : 1));
    p.setBrush(lit ? withOpacity(palette.accent(), 0.16) : withOpacity(palette.surface(), 0.6));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    p.setPen(palette.secondaryText());
    p.setFont(scaledPixelFont(font(), 10));
    // The bit index goes in the top half; the digit is centred below the upper third.
    const QRect top = rect().adjusted(0, 6, 0, -height() / 2);
    p.drawText(top, Qt::AlignHCenter | Qt::AlignTop, QString::number(_bit));
    p.setPen(lit ? palette.accent() : palette.primaryText());
    p.setFont(scaledPixelFont(font(), 18, QFont::Bold));
    p.drawText(rect().adjusted(0, height() / 3, 0, -4), Qt::AlignCenter, shown());
}

// Two cards per line only from kTwoCardsWidth and when there is more than one byte.
int registerCardsPerLine(double width, int bytes) {
    return width >= kTwoCardsWidth && bytes > 1 ? 2 : 1;
}

// Splits the width minus the gaps, capped at kMaxCardWidth. For example, 800 over 2 cards gives
// (800 − 12) / 2 = 394, while 1200 gives 594, which is capped to 500.
double registerCardWidth(double width, int perLine) {
    return std::clamp((width - kRegisterCardGap * (perLine - 1)) / perLine, 0.0, double(kMaxCardWidth));
}

int registerCellsPerLine(double cardWidth) {
    return cardWidth >= kEightCellsWidth ? 8 : 4;
}

// The byte cards are built later, by rebuild on the first set().
RegisterBits::RegisterBits(QWidget* parent) : Card(parent, kRegisterPanelPadding) {
    setObjectName(QStringLiteral("register-bits"));
    QVBoxLayout* column = content();
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new GlyphLabel(AppGlyph::dashboard, 20, TextTone::accent, this));
    auto* heading =
        new ToneLabel(QStringLiteral("Битовое представление"), TextTone::primary, 15, QFont::DemiBold, this);
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(heading, 1);
    column->addLayout(head);
    auto* hint = new ToneLabel(QStringLiteral("Нажмите на бит, чтобы изменить значение перед записью."),
                               TextTone::secondary, 12, QFont::Normal, this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    // The byte cards take their widths from the panel's; the grid asks for no
    // width of its own, so the panel shrinks with the page.
    _cards = new QWidget(this);
    _cards->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _grid = new QGridLayout(_cards);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(kRegisterCardGap);
    _grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(_cards);
}

// Rebuilds only when the width changes, then sets each cell from its bit of the value and each
// byte's header from its 8 bits. While disabled, the headers show a dash.
void RegisterBits::set(int bits, int64_t value, bool enabled) {
    if (bits != _bits)
        rebuild(bits);
    for (int bit = 0; bit < bits; ++bit)
        _cells[bit]->set((value >> bit) & 1, enabled);
    for (size_t n = 0; n < _byteValues.size(); ++n)
        _byteValues[n]->setText(enabled ? QStringLiteral("0x") + registerHex((value >> (8 * n)) & 0xFF, 8)
                                        : QStringLiteral("—"));
}

// Deleting a card also removes its cells. Cards are created from the highest byte down, so
// `_byteCards[0]` is the most significant byte, while `_byteValues` and `_cells` are indexed by
// byte and bit number. The cells are not placed here; zeroing both per-line counts makes arrange()
// place every card and cell.
void RegisterBits::rebuild(int bits) {
    _bits = bits;
    for (QWidget* card : _byteCards)
        delete card;
    _byteCards.clear();
    _byteValues.assign(bits / 8, nullptr);
    _cells.assign(bits, nullptr);
    for (int n = bits / 8 - 1; n >= 0; --n) {
        auto* card = new Card(_cards, kByteCardPadding);
        card->setObjectName(QStringLiteral("register-byte-%1").arg(n));
        card->content()->setSpacing(8);
        auto* head = new QHBoxLayout;
        auto* title = new ToneLabel(QStringLiteral("Байт %1 · %2–%3").arg(n).arg(8 * n + 7).arg(8 * n),
                                    TextTone::secondary, 13, QFont::DemiBold, card);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        head->addWidget(title, 1);
        _byteValues[n] = new ToneLabel(QString(), TextTone::accent, 13, QFont::DemiBold, card);
        head->addWidget(_byteValues[n]);
        card->content()->addLayout(head);
        auto* cells = new QGridLayout;
        cells->setSpacing(kRegisterCellGap);
        for (int bit = 8 * n + 7; bit >= 8 * n; --bit) {
            auto* cell = new RegisterBitCell(bit, card);
            connect(cell, &QAbstractButton::clicked, this, [this, bit] {
                if (toggle)
                    toggle(bit);
            });
            _cells[bit] = cell;
        }
        card->content()->addLayout(cells);
        _byteCards.push_back(card);
    }
    _cardsPerLine = 0;
    _cellsPerLine = 0;
    arrange();
}

void RegisterBits::resizeEvent(QResizeEvent* event) {
    Card::resizeEvent(event);
    arrange();
}

// Works from the panel's own width, because the grid's geometry may not have caught up yet. For
// example, 800 available pixels with 2 bytes gives two cards 394 wide with 8 cells per line.
void RegisterBits::arrange() {
    const int bytes = static_cast<int>(_byteCards.size());
    // The grid's width inside the panel's padding, whether or not its own
    // geometry has followed the panel's yet.
    const QMargins margins = content()->contentsMargins();
    const int available = std::max(1, width() - margins.left() - margins.right());
    const int perLine = registerCardsPerLine(available, bytes);
    const int cardWidth = std::max(1, static_cast<int>(registerCardWidth(available, perLine)));
    const int cellsPerLine = registerCellsPerLine(cardWidth);
    for (int i = 0; i < bytes; ++i) {
        QWidget* card = _byteCards[i];
        card->setFixedWidth(cardWidth);
        if (perLine != _cardsPerLine) {
            _grid->removeWidget(card);
            _grid->addWidget(card, i / perLine, i % perLine);
        }
        if (cellsPerLine != _cellsPerLine) {
            // Item 1 of a card's content is the cell grid, since rebuild added the header row
            // first.
            auto* cells = static_cast<QGridLayout*>(static_cast<Card*>(card)->content()->itemAt(1)->layout());
            // Maps a card's position back to its byte number, because cards are stored from the
            // most significant byte. Position k = 0 holds that byte's top bit, 8n + 7.
            const int n = bytes - 1 - i;
            for (int k = 0; k < 8; ++k) {
                QWidget* cell = _cells[8 * n + 7 - k];
                cells->removeWidget(cell);
                cells->addWidget(cell, k / cellsPerLine, k % cellsPerLine);
            }
            // One or two lines of cells: the page keeps the card that high.
            card->layout()->invalidate();
            card->setMinimumHeight(card->layout()->totalSizeHint().height());
        }
    }
    _cardsPerLine = perLine;
    _cellsPerLine = cellsPerLine;
}

} // namespace zelvo
