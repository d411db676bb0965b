#pragma once

#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/fit_to_box.h"

#include <QFont>
#include <QHash>
#include <QPixmapCache>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace zelvo {

class AccessibleValue;
class SignalLevelMeter;

// The dark strip that holds a level bar, `inset` in from its edges; framed
// with a thin dark line or flat.
class MeterWell : public QWidget {
    Q_OBJECT
public:
    MeterWell(int inset, bool framed, QWidget* parent = nullptr);
    SignalLevelMeter* meter() const { return _meter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SignalLevelMeter* _meter;
    bool _framed;
};

// A one-line painted text in the secondary text colour, shrunk to fit. Each
// text it shows is laid out once and kept as a picture, as readings repaint
// many times a second.
class MeterText : public QWidget, public PaintsItself {
    Q_OBJECT
public:
    MeterText(const QString& text, double pixels, Qt::Alignment align, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return _text; }
    void paintItself(QPainter& painter) override;

    // The pictures of the texts laid out in one look (font, colour, size,
    // pixel ratio, alignment), shared by every text that looks alike.
    using Pictures = QHash<QString, QPixmapCache::Key>;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString _text;
    double _pixels;
    Qt::Alignment _align;
    // The font it draws in, until the widget's font or the text scale
    // changes.
    std::optional<QFont> _font;
    double _fontScale = 0;
    // The look its pictures were made for: only the text differs from one
    // reading to the next.
    struct Look {
        QRgb colour = 0;
        QSize size;
        qreal ratio = 0;
        std::shared_ptr<Pictures> pictures;
    };
    Look _look;
    KeptColors _colors;
};

// Small meters of one named source, each bar followed by its reading.
class HomeSourceLevelMeters : public QWidget {
    Q_OBJECT
public:
    explicit HomeSourceLevelMeters(const QString& name, QWidget* parent = nullptr);
    void setLevels(double left, double right);
    SignalLevelMeter* meter(int channel) const { return _meters[static_cast<size_t>(channel)]; }
    QString readout(int channel) const;

private:
    QString _name;
    std::array<AccessibleValue*, 2> _values{};
    std::array<SignalLevelMeter*, 2> _meters{};
    std::array<MeterText*, 2> _readouts{};
};

// The channel letters of a stereo meter: "L", "R".
const QString& meterChannelLetter(int channel);

} // namespace zelvo
