#include "app/components/widgets/themed_icon.h"

#include "app/components/theme/app_theme_scope.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QWidget>

#include <functional>

namespace zelvo {

namespace {

// Lives as a child of the widget it watches and draws the icon again on
// every change that can move its colour.
class ThemedIcon : public QObject {
public:
    ThemedIcon(QWidget* owner, std::function<void(const QIcon&)> apply)
        : QObject(owner), _owner(owner), _apply(std::move(apply)) {
        setObjectName(QStringLiteral("themed-icon"));
        owner->installEventFilter(this);
    }

    void show(AppGlyph glyph, int size) {
        _glyph = glyph;
        _size = size;
        _ink = QColor();
        refresh();
    }

    static ThemedIcon* of(QObject* owner) {
        return owner->findChild<ThemedIcon*>(QStringLiteral("themed-icon"), Qt::FindDirectChildrenOnly);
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
    void refresh() {
        const AppPalette colors = appColors(_owner);
        const bool filled = _owner->property("filled").toBool();
        const QColor ink = filled ? colors.onAccent() : colors.accent();
        if (ink == _ink)
            return;
        _ink = ink;
        _apply(appGlyphIcon(_glyph, ink, _size));
    }

    QWidget* _owner;
    std::function<void(const QIcon&)> _apply;
    AppGlyph _glyph = AppGlyph::search;
    int _size = 0;
    QColor _ink;
};

ThemedIcon* themedIconOf(QWidget* owner, std::function<void(const QIcon&)> apply) {
    if (ThemedIcon* existing = ThemedIcon::of(owner))
        return existing;
    return new ThemedIcon(owner, std::move(apply));
}

} // namespace

void setThemedIcon(QAbstractButton* button, AppGlyph glyph, int size) {
    ThemedIcon* icon = themedIconOf(button, [button](const QIcon& i) { button->setIcon(i); });
    icon->show(glyph, size);
}

void setThemedIcon(QAction* action, QWidget* owner, AppGlyph glyph, int size) {
    ThemedIcon* icon = themedIconOf(owner, [action](const QIcon& i) { action->setIcon(i); });
    icon->show(glyph, size);
}

} // namespace zelvo
