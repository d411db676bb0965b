#pragma once

#include "app/components/glyphs/app_glyphs.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace zelvo {

class DashboardScope;

// A round transport key. Without an action it takes no input and is shown
// disabled.
class TransportIcon : public QAbstractButton {
    Q_OBJECT
public:
    TransportIcon(AppGlyph glyph, const QString& label, bool primary, bool compact,
                  QWidget* parent = nullptr);
    void setAction(std::function<void()> action);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppGlyph _glyph;
    bool _primary;
    bool _compact;
    std::function<void()> _action;
};

// The previous, play/pause and next keys spread across a row.
class HomePlayback : public QWidget {
    Q_OBJECT
public:
    HomePlayback(DashboardScope* scope, bool compact, QWidget* parent = nullptr);

private:
    void refresh();
    DashboardScope* _scope;
    TransportIcon* _keys[3];
};

// One switch of the pair: its name over a pill. It keeps no value: it shows
// the dashboard's and asks for the other one on a tap.
class HomeToggle : public QAbstractButton {
    Q_OBJECT
public:
    HomeToggle(const QString& name, QWidget* parent = nullptr);
    void setState(bool on, std::function<void()> action);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    std::function<void()> _action;
};

// The LOUDNESS and LEVEL switches, halves of a row with a divider.
class HomeSwitches : public QWidget {
    Q_OBJECT
public:
    HomeSwitches(DashboardScope* scope, bool wide, QWidget* parent = nullptr);

private:
    void refresh();
    DashboardScope* _scope;
    HomeToggle* _loudness;
    HomeToggle* _level;
};

} // namespace zelvo
