#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/dataBase/device_constants.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace zelvo {

class ToggleSwitch;

// The scaled size of a 12-point text divided by 12: how much larger the
// user's text settings draw text than the layout's own units.
double textScaleFactor(const QWidget* widget);

// The connection screen's cards: corners and padding.
inline constexpr int kPanelRadius = 18;
inline constexpr int kPanelPadding = 18;

// The icon in the accent colour followed by the title.
class ConnectionHeading : public QWidget {
    Q_OBJECT
public:
    ConnectionHeading(const QString& title, AppGlyph icon, QWidget* parent = nullptr);
};

// A small pill with the text and colour of a link state.
class ConnectionStateBadge : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionStateBadge(WorkState state, QWidget* parent = nullptr);
    void setState(WorkState state);
    WorkState state() const { return _state; }
    QString text() const;
    QColor color() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WorkState _state;
};

// Title over a smaller subtitle, a switch at the right. Without a change
// action the switch is disabled.
class ConnectionOption : public QWidget {
    Q_OBJECT
public:
    ConnectionOption(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    void setValue(bool on);
    void setOnChange(std::function<void(bool)> onChange);
    ToggleSwitch* toggle() const { return _switch; }

private:
    ToggleSwitch* _switch;
    std::function<void(bool)> _onChange;
};

// The transport card's filled action button with its leading glyph.
class ConnectionActionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ConnectionActionButton(QWidget* parent = nullptr);
    void setGlyph(AppGlyph glyph);
    AppGlyph glyph() const { return _glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppGlyph _glyph = AppGlyph::link;
};

} // namespace zelvo
