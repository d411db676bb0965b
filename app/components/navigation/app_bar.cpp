/*
 * Builds the top bar: a row with a menu button pinned to the left, whose click asks the nearest
 * enclosing page frame, if there is one, to open its drawer. setSideMenu switches the bar between
 * a hidden widget of zero size and a bar fixed at kHeight tall but free in width.
 */
#include "app/components/navigation/app_bar.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/components/navigation/page_frame.h"

#include <QHBoxLayout>

namespace zelvo {

namespace {
constexpr int kButtonSide = 44;
}

ZelvoAppBar::ZelvoAppBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app-bar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _menuButton = new GlyphButton(AppGlyph::menu, QStringLiteral("Открыть меню"), kButtonSide, this);
    _menuButton->setObjectName(QStringLiteral("open-navigation-menu"));
    layout->addWidget(_menuButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch();
    connect(_menuButton, &QAbstractButton::clicked, this, [this] {
        if (PageFrame* frame = PageFrame::of(this))
            frame->openDrawer();
    });
    // The bar starts in its no-side-menu form, so a new bar shows at full height until told there
    // is a side menu.
    setSideMenu(false);
}

void ZelvoAppBar::setSideMenu(bool hasSideMenu) {
    if (hasSideMenu) {
        setFixedSize(0, 0);
        hide();
    } else {
        setMinimumSize(0, kHeight);
        setMaximumSize(QWIDGETSIZE_MAX, kHeight);
        show();
    }
}

} // namespace zelvo
