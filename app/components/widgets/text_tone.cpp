#include "app/components/widgets/text_tone.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"

#include <QEvent>
#include <QWidget>

namespace zelvo {

namespace {

// The dark design's meaningful colours; the light theme maps each to its own.
constexpr QRgb kErrorDesignColor = 0xFFFF6B7D;
constexpr QRgb kGoodDesignColor = 0xFF58D69E;
constexpr QRgb kWarningDesignColor = 0xFFFFBE83;

// Re-applies a text tone whenever the palette around the widget may have
// changed: a new palette, a new parent (another theme scope) or the first polish.
class ToneKeeper : public QObject {
public:
    ToneKeeper(QWidget* widget, TextTone tone) : QObject(widget), _widget(widget), _tone(tone) {
        widget->installEventFilter(this);
        apply();
    }
    void setTone(TextTone tone) {
        _tone = tone;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != _widget)
            return false;
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ParentChange:
        case QEvent::Polish:
            apply();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void apply() {
        const QColor color = toneColor(appColors(_widget), _tone);
        QPalette p = _widget->palette();
        bool changed = false;
        // A disabled button keeps the theme's disabled text.
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                if ((role != QPalette::ButtonText || group != QPalette::Disabled) &&
                    p.color(group, role) != color) {
                    p.setColor(group, role, color);
                    changed = true;
                }
        if (changed)
            _widget->setPalette(p);
    }

    QWidget* _widget;
    TextTone _tone;
};

} // namespace

QColor toneColor(const AppPalette& palette, TextTone tone) {
    switch (tone) {
    case TextTone::primary:
        return palette.primaryText();
    case TextTone::secondary:
        return palette.secondaryText();
    case TextTone::accent:
        return palette.accent();
    case TextTone::error:
        return palette.resolve(QColor::fromRgba(kErrorDesignColor));
    case TextTone::good:
        return palette.resolve(QColor::fromRgba(kGoodDesignColor));
    case TextTone::warning:
        return palette.resolve(QColor::fromRgba(kWarningDesignColor));
    case TextTone::inverse:
        return themeFor(palette).colorScheme.onInverseSurface;
    }
    return palette.primaryText();
}

void setTextTone(QWidget* widget, TextTone tone) {
    // The keeper has no meta-object of its own, so it is told apart from the
    // widget's other children by its type, not by findChild.
    for (QObject* child : widget->children())
        if (auto* keeper = dynamic_cast<ToneKeeper*>(child)) {
            keeper->setTone(tone);
            return;
        }
    new ToneKeeper(widget, tone);
}

} // namespace zelvo
