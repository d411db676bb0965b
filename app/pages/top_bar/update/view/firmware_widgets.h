#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/widgets/card.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QColor;

namespace zelvo {

class GlyphLabel;
class SelectableText;
class ToneLabel;

// The pieces the firmware screens (both update screens and the packaging
// screen) are built from, so that the three look alike.

// A full-width framed panel; its column (`content()`, from the card) is
// `kPadding` in from the frame with `kSpacing` between items. Highlighted,
// frame and background take the accent's tint; otherwise they are neutral.
class FirmwarePanel : public Card {
    Q_OBJECT
public:
    static constexpr int kPadding = 18;
    static constexpr int kSpacing = 12;

    explicit FirmwarePanel(QWidget* parent = nullptr, bool highlighted = false);
};

// The product's mark (object name "firmware-logo"), 240 × 72, drawn from its
// vector image in the accent colour.
class FirmwareLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{240, 72};

    explicit FirmwareLogo(QWidget* parent = nullptr);

    // The mark at `size` device pixels, every opaque pixel in `color`.
    static QImage render(const QColor& color, const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap _cache;
    QColor _cacheColor;
};

// The update screens' header: the mark, "Обновление прошивки" and a line on
// what the screen is for.
class FirmwareBrand : public QWidget {
    Q_OBJECT
public:
    explicit FirmwareBrand(QWidget* parent = nullptr);
};

// A panel's title in larger semi-bold type after its icon in the accent.
class FirmwareHeading : public QWidget {
    Q_OBJECT
public:
    FirmwareHeading(const QString& title, AppGlyph icon, QWidget* parent = nullptr);
    QString title() const;

private:
    ToneLabel* _title;
};

// A small muted label above a selectable value. A value that is blank or "-"
// shows as "—".
class FirmwareValue : public QWidget {
    Q_OBJECT
public:
    FirmwareValue(const QString& label, const QString& value, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setLabel(const QString& label);
    QString label() const;
    // As shown.
    QString value() const;

    // What a value is shown as.
    static QString shown(const QString& value);

private:
    ToneLabel* _label;
    SelectableText* _value;
};

// A framed, lightly tinted box: the icon and the title in the error colour
// (an error) or the accent, and under them the text in muted type, when
// there is any. The text can be selected (paths, messages to copy).
class FirmwareMessage : public QWidget {
    Q_OBJECT
public:
    FirmwareMessage(const QString& title, const QString& text, bool error, AppGlyph icon,
                    QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setText(const QString& text);
    void setError(bool error);
    void setIcon(AppGlyph icon);

    QString title() const;
    QString text() const;
    bool isError() const { return _error; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _error;
    GlyphLabel* _icon;
    ToneLabel* _title;
    SelectableText* _text;
};

// A byte count as the firmware screens show it: up to 1023 in bytes
// ("1023 байт"), below 1 MiB in KiB with one decimal ("1.0 КБ"), from 1 MiB
// in MiB with two ("1.00 МБ"). A text that is not a decimal integer, or a
// negative one, comes back as it is.
QString formatFirmwareSize(const QString& bytes);

} // namespace zelvo
