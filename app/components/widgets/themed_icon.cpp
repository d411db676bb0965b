#include "app/components/widgets/themed_icon.h"

#include "app/components/theme/app_theme_scope.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QTabBar>
#include <QWidget>

#include <utility>

namespace zelvo {

namespace {

const QString kThemedIconName = QStringLiteral("themed-icon");

// Lives as a child of the widget it watches and draws its one icon again on
// every change that can move its colour. Several icons of one widget (the
// actions of a field, the tabs of a bar) have one keeper each, told apart by
// what they show.
class ThemedIcon : public QObject {
public:
    using Target = std::pair<const QObject*, int>;

    ThemedIcon(QWidget* owner, Target target, std::function<void(const QIcon&)> apply)
        : QObject(owner), _owner(owner), _target(target), _apply(std::move(apply)) {
        setObjectName(kThemedIconName);
        owner->installEventFilter(this);
    }

    // Shows the glyph again even when it is drawn already: something else
    // (a spinner) may have taken its place meanwhile.
    void show(AppGlyph glyph, int size, GlyphInk ink) {
        if (glyph != _glyph || size != _size)
            _drawn = QColor();
        _glyph = glyph;
        _size = size;
        _ink = std::move(ink);
        refresh(true);
    }

    // The keeper of `target` inside `owner`, made on first use.
    static ThemedIcon* of(QWidget* owner, Target target, std::function<void(const QIcon&)> apply) {
        // The keeper has no meta-object of its own: found by its name and target.
        for (QObject* child : owner->children())
            if (child->objectName() == kThemedIconName)
                if (auto* keeper = static_cast<ThemedIcon*>(child); keeper->_target == target)
                    return keeper;
        return new ThemedIcon(owner, target, std::move(apply));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::StyleChange:
        case QEvent::DynamicPropertyChange:
            if (watched == _owner)
                refresh();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void refresh(bool again = false) {
        const QColor ink = _ink(appColors(_owner));
        if (ink != _drawn) {
            _drawn = ink;
            _icon = appGlyphIcon(_glyph, ink, _size);
        } else if (!again) {
            return;
        }
        _apply(_icon);
    }

    QWidget* _owner;
    Target _target;
    std::function<void(const QIcon&)> _apply;
    AppGlyph _glyph = AppGlyph::search;
    int _size = 0;
    GlyphInk _ink;
    QColor _drawn; // the colour `_icon` is drawn in
    QIcon _icon;
};

GlyphInk orAccent(GlyphInk ink) {
    if (ink)
        return ink;
    return [](const AppPalette& palette) { return palette.accent(); };
}

} // namespace

GlyphInk toneInk(TextTone tone) {
    return [tone](const AppPalette& palette) { return toneColor(palette, tone); };
}

void setThemedIcon(QAbstractButton* button, AppGlyph glyph, int size, GlyphInk ink) {
    if (!ink)
        ink = [button](const AppPalette& palette) {
            return button->property("filled").toBool() ? palette.onAccent() : palette.accent();
        };
    ThemedIcon::of(button, {button, 0}, [button](const QIcon& i) {
        button->setIcon(i);
    })->show(glyph, size, std::move(ink));
}

void setThemedIcon(QAction* action, QWidget* owner, AppGlyph glyph, int size, GlyphInk ink) {
    ThemedIcon::of(owner, {action, 0}, [action = QPointer<QAction>(action)](const QIcon& i) {
        if (action)
            action->setIcon(i);
    })->show(glyph, size, orAccent(std::move(ink)));
}

void setThemedTabIcon(QTabBar* tabs, int index, AppGlyph glyph, int size, GlyphInk ink) {
    ThemedIcon::of(tabs, {tabs, index}, [tabs, index](const QIcon& i) {
        tabs->setTabIcon(index, i);
    })->show(glyph, size, orAccent(std::move(ink)));
}

} // namespace zelvo
