#pragma once

#include "app/components/glyphs/app_glyphs.h"
#include "app/components/navigation/modal_dialog.h"
#include "app/components/widgets/card.h"
#include "app/components/widgets/framed_panel.h"
#include "app/firmware/firmware_model.h"

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QColor;
class QPushButton;
class QScrollArea;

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
class FirmwareMessage : public FramedPanel {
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

private:
    bool _error;
    GlyphLabel* _icon;
    ToneLabel* _title;
    SelectableText* _text;
};

// What an update screen's platform panel says while the update's restart has
// taken the platform off the link: the platform puts the new firmware in place
// and comes back by itself, so the panel names that step and asks only that
// the cable stay in.
QString firmwareRestartTitle();
QString firmwareRestartText();

// A button of the update screens, named `key`: filled for a panel's main
// action, else outlined. Its glyph takes the colour the theme gives it on
// either, through every switch of the theme.
QPushButton* firmwareButton(const QString& text, const QString& key, bool filled, AppGlyph icon,
                            QWidget* parent);

// The version list of the update screens' catalog panels: each item shows its
// release name, version and date; closed, the list shows name and version
// only, in at most two lines, cut with an ellipsis. The open list is at most
// `kMenuHeight` high.
class FirmwareVersionSelect : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kMenuHeight = 360;

    explicit FirmwareVersionSelect(QWidget* parent = nullptr);
    void addEntry(const FirmwareInfoModel& entry);
    // The version of the item at `index`.
    QString versionAt(int index) const;
    QString closedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showPopup() override;
};

// Where a dialog of the firmware screens stands: `width` wide where the
// window allows, narrower in a narrow one. Its `maxWidth` is the width to give
// the dialog's frame.
ModalDialog::Placement firmwareDialogPlacement(const QWidget* screen, int width);

// The update screens' one confirmation before an installation: `title`, the
// text and the buttons "Отмена" and "Установить", as wide as the window
// allows. The dialog is named `key`, its title, text and buttons `key` +
// "-title", "-text", "-no" and "-yes". `answered` gets true only for
// "Установить"; closing the dialog otherwise answers false.
void confirmFirmwareInstall(QWidget* screen, const QString& title, const QString& text, const QString& key,
                            std::function<void(bool)> answered);

// Once the layout has taken in what was just built, scrolls `scroll` as
// little as needed to show `target` (its top, where it is taller than the
// view): what a screen has just started or finished is never left below or
// above the fold.
void bringIntoView(QScrollArea* scroll, QWidget* target);

// A byte count as the firmware screens show it: up to 1023 in bytes
// ("1023 байт"), below 1 MiB in KiB with one decimal ("1.0 КБ"), from 1 MiB
// in MiB with two ("1.00 МБ"). A text that is not a decimal integer, or a
// negative one, comes back as it is.
QString formatFirmwareSize(const QString& bytes);

} // namespace zelvo
