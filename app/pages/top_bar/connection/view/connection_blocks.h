#pragma once

#include "app/dataBase/device_constants.h"
#include "app/pages/top_bar/connection/view/connection_glyphs.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zelvo {

namespace state {
class ProviderContainer;
}

// The state the screen shows: the container of the provider scope it lies
// under, else the app-wide one.
state::ProviderContainer& screenContainer(const QWidget* screen);

class ToggleSwitch;

// The scaled size of a 12-point text divided by 12: how much larger the
// user's text settings draw text than the layout's own units.
double textScaleFactor(const QWidget* widget);

// A label in one of the theme's text colours, kept in step with the theme.
class ToneLabel : public QLabel {
    Q_OBJECT
public:
    enum class Tone { primary, secondary, accent };
    ToneLabel(const QString& text, Tone tone, int pixelSize, QFont::Weight weight = QFont::Normal,
              QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void applyTone();
    Tone _tone;
    bool _applying = false;
};

// A framed card with curved corners; its border is the accent while
// highlighted and a muted grey otherwise.
class ConnectionPanel : public QFrame {
    Q_OBJECT
public:
    explicit ConnectionPanel(QWidget* parent = nullptr, std::optional<int> minimumHeight = std::nullopt);
    QVBoxLayout* content() const { return _content; }
    void setHighlighted(bool highlighted);
    bool highlighted() const { return _highlighted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* _content;
    bool _highlighted = false;
};

// The icon in the accent colour followed by the title.
class ConnectionHeading : public QWidget {
    Q_OBJECT
public:
    ConnectionHeading(const QString& title, ConnectionGlyph icon, QWidget* parent = nullptr);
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

// An expandable section: a header with a leading icon, title, subtitle and a
// chevron; the content below only while expanded. Collapsed at first.
class ConnectionDisclosure : public QWidget {
    Q_OBJECT
public:
    ConnectionDisclosure(const QString& title, const QString& subtitle, ConnectionGlyph icon,
                         QWidget* parent = nullptr);
    void addContent(QWidget* content);
    void setExpanded(bool expanded);
    bool isExpanded() const { return _expanded; }
    QAbstractButton* header() const { return _header; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* _header;
    QWidget* _body;
    bool _expanded = false;
};

// A choice chip: the interface's title, a check mark while selected. It keeps
// no selection of its own; a click reports the choice to its owner.
class ChoiceChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit ChoiceChip(const QString& text, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
};

// The transport card's filled action button with its leading glyph.
class ConnectionActionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ConnectionActionButton(QWidget* parent = nullptr);
    void setGlyph(ConnectionGlyph glyph);
    ConnectionGlyph glyph() const { return _glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ConnectionGlyph _glyph = ConnectionGlyph::link;
};

} // namespace zelvo
