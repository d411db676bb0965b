#pragma once

#include "app/components/theme/app_palette.h"
#include "app/components/theme/color_fade.h"
#include "app/components/widgets/framed_panel.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace zelvo {

// The four screw heads over a dashboard panel's corners; takes no input. It
// covers the screws alone, so that what changes inside the panel repaints
// without it.
class ScrewDecoration : public QWidget {
    Q_OBJECT
public:
    explicit ScrewDecoration(QWidget* panel);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cover();
};

// A dashboard panel: a framed, gradient-filled box with screws in its corners,
// an optional title and one child under it. Its face is kept as a picture, as
// meters repaint above it. Its shadow falls outside its own area, so the
// widget that holds the panels draws it (`paintShadows`).
class HomePanel : public FramedPanel {
    Q_OBJECT
public:
    static constexpr double kRadius = 8;

    HomePanel(const QString& title, bool compact, QWidget* child, QWidget* parent = nullptr);
    static int innerMargin(bool compact) { return compact ? 8 : 16; }

    // The shadows of the panels inside `container` that show in `dirty`.
    static void paintShadows(QPainter& painter, const QWidget* container, const QRegion& dirty);
};

// The horizontal hairline between parts of a panel.
QWidget* homeSeparator(QWidget* parent = nullptr);

// The dashboard's background: the page colour with hairlines every 3 px, and
// the panels' shadows. A change of the page colour fades over `kFade` on
// `clock`. Colour and hairlines are solid fills of the dirty area alone.
class HomeBackdrop : public QWidget {
    Q_OBJECT
public:
    static constexpr clock::milliseconds kFade{200};

    HomeBackdrop(clock::UiClock& clock, QWidget* parent = nullptr);
    // The colour the background shows now.
    QColor background() const { return _fade.current(); }
    // Colour and hairlines over `area` of this widget, as it draws them.
    void paintBackdrop(QPainter& painter, const QRegion& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The background changed: everything that draws it repaints.
    virtual void backdropChanged() { update(); }

private:
    void followTheme();
    // The hairline's colour as it shows over `background`, opaque.
    QColor hairlineOver(QColor background);

    ColorFade _fade;
    std::optional<QRgb> _hairlineOver;
    QColor _hairline;
};

} // namespace zelvo
