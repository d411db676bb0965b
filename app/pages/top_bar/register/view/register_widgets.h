#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/tone_label.h"
#include "app/pages/top_bar/register/backend/register_model.h"

#include <QAbstractButton>
#include <QLabel>
#include <QValidator>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QLineEdit;

namespace zelvo {

// The register tool's panels: the kit's card with the tool's padding and
// `spacing` between the items of its content column.
Card* registerPanel(QWidget* parent, int spacing);

// Number text rules: `registerHex` gives the upper-case digits filled to
// bits ÷ 4; `parseRegisterNumber` reads a whole text in base 16 or 10.
QString registerHex(int64_t number, int bits);
std::optional<int64_t> parseRegisterNumber(const QString& text, int base);
// "0x00 – 0xFF" for 8 bits.
QString registerRange(int bits);

// Hexadecimal input: a leading "0x"/"0X" is dropped (a pasted number is
// taken), then only hexadecimal digits, at most `digits` of them.
class HexInputValidator : public QValidator {
public:
    HexInputValidator(int digits, QObject* parent) : QValidator(parent), _digits(digits) {}
    State validate(QString& input, int& pos) const override;

private:
    int _digits;
};

// A small tag on an accent tint.
class RegisterTag : public ToneLabel {
    Q_OBJECT
public:
    explicit RegisterTag(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A number in HEX and DEC fields with its range or error line and ±1
// buttons. User edits call `change` (text, base); the buttons `step`.
class RegisterNumberCard : public Card {
    Q_OBJECT
public:
    RegisterNumberCard(const QString& title, const QString& keyPrefix, AppGlyph icon,
                       QWidget* parent = nullptr);

    // For a new width: the field limits, the tag and the range.
    void setBits(int bits);
    void setError(const std::optional<QString>& error);
    QLineEdit* hex() const { return _hex; }
    QLineEdit* dec() const { return _dec; }

    std::function<void(const QString& text, int base)> change;
    std::function<void(int delta)> step;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    int _bits = 0;
    RegisterTag* _tag;
    QLineEdit* _hex;
    QLineEdit* _dec;
    QWidget* _hexBox;
    QWidget* _decBox;
    QGridLayout* _fields;
    ToneLabel* _line;
    std::optional<QString> _error;
    int _sideBySide = -1;
};

// One bit of the grid: its number and its value; a button for the user.
class RegisterBitCell : public QAbstractButton {
    Q_OBJECT
public:
    RegisterBitCell(int bit, QWidget* parent = nullptr);
    void set(bool on, bool enabled);
    QString shown() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _bit;
    bool _on = false;
};

// The value bit by bit, one card per byte, most significant first.
class RegisterBits : public Card {
    Q_OBJECT
public:
    explicit RegisterBits(QWidget* parent = nullptr);
    void set(int bits, int64_t value, bool enabled);

    std::function<void(int bit)> toggle;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild(int bits);
    void arrange();
    int _bits = 0;
    QWidget* _cards;
    QGridLayout* _grid;
    std::vector<QWidget*> _byteCards;
    std::vector<ToneLabel*> _byteValues;
    std::vector<RegisterBitCell*> _cells; // by bit number
    int _cardsPerLine = 0;
    int _cellsPerLine = 0;
};

// Pure layout rules of the grid.
int registerCardsPerLine(double width, int bytes);
double registerCardWidth(double width, int perLine);
int registerCellsPerLine(double cardWidth);

} // namespace zelvo
