#pragma once

#include "app/components/clock/long_press.h"
#include "app/components/theme/app_palette.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace zelvo {

// How a band card looks for its band's state: the card colour (the band's when
// enabled, muted when not), and a denser tint and a stronger, thicker outline
// when selected.
struct FilterBandCardLook {
    QColor color;
    double tintOpacity;
    double outlineOpacity;
    double outlineWidth;
    friend bool operator==(const FilterBandCardLook&, const FilterBandCardLook&) = default;
};
FilterBandCardLook filterBandCardLook(const QColor& bandColor, bool enabled, bool selected,
                                      const AppPalette& palette);
// What assistive technology reads for a band card.
QString filterBandCardLabel(int index, const QString& frequencyText);
QString filterBandCardHint(bool enabled);

// One card of the equaliser strip: the band number over its frequency text. A
// tap calls `onTap`; a press held for a second calls `onLongPress` instead.
class FilterBandCard : public QWidget {
    Q_OBJECT
public:
    static constexpr clock::Duration kLongPress = std::chrono::seconds(1);
    static constexpr int kHeight = 52;

    struct Params {
        int index = 0; // 0-based
        QString frequencyText{};
        int width = 64;
        QColor color{};
        bool enabled = true;
        bool selected = false;
        std::function<void()> onTap{};
        std::function<void()> onLongPress{};
    };

    explicit FilterBandCard(QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return _params; }

    void tap();
    void longPress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Params _params;
    clock::LongPress _longPress{kLongPress};
    bool _pressed = false;
};

} // namespace zelvo
