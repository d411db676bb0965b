/*
 * Lays out a page as an optional side menu beside a column made of the app bar and the content,
 * rebuilding that layout when the window's width changes. On narrow windows a Drawer child
 * overlays the frame with a scrim and a sliding menu. The drawer's open and close slides are
 * driven by one animation value, from 0 to 1 for opening. The frame drops its pointer as soon as
 * closing starts, while the widget deletes itself when the close slide ends.
 */
#include "app/components/navigation/page_frame.h"

#include "app/components/navigation/app_bar.h"
#include "app/components/navigation/menu.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/utilities/responsive.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace zelvo {

namespace {
constexpr int kDrawerSlideMs = 220;
constexpr double kFrameScrimOpacity = 0.45;
} // namespace

// The open drawer: a scrim over the whole frame and the menu sliding in from
// the left. A tap on the scrim or Escape closes it.
class PageFrame::Drawer : public QWidget {
public:
    Drawer(const MenuFields& fields, PageFrame* frame)
        : QWidget(frame), _frame(frame), _slide(new QVariantAnimation(this)) {
        setObjectName(QStringLiteral("drawer"));
        setFocusPolicy(Qt::StrongFocus);
        _menu = new Menu(fields, this);
        _slide->setDuration(kDrawerSlideMs);
        _slide->setEasingCurve(QEasingCurve::OutCubic);
        // Each animation step stores the fraction shown and moves the menu and repaints the scrim
        // to match.
        connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _shown = v.toDouble();
            place();
        });
        // The drawer deletes itself only at the end of a closing slide; the end of an opening
        // slide leaves it in place.
        connect(_slide, &QVariantAnimation::finished, this, [this] {
            if (_closing)
                deleteLater();
        });
        setGeometry(frame->rect());
        place();
        show();
        raise();
        // The drawer takes focus so that Escape reaches its keyPressEvent.
        setFocus();
        _slide->setStartValue(0.0);
        _slide->setEndValue(1.0);
        _slide->start();
    }

    Menu* menu() const { return _menu; }
    bool isClosing() const { return _closing; }

    void dismiss() {
        if (_closing)
            return;
        _closing = true;
        // While it slides out, the page underneath takes the input again.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The slide restarts from the current fraction, so closing in the middle of opening slides
        // back from where the menu is.
        _slide->stop();
        _slide->setStartValue(_shown);
        _slide->setEndValue(0.0);
        _slide->start();
    }

    void fit() {
        setGeometry(_frame->rect());
        place();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The alpha follows the slide: fully open gives 255 × 0.45 = 114.75, truncated to 114, and
        // closed gives 0.
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * kFrameScrimOpacity * _shown)));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!_menu->geometry().contains(event->position().toPoint()))
            _frame->closeDrawer();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            _frame->closeDrawer();
        else
            QWidget::keyPressEvent(event);
    }

private:
    void place() {
        // Example: a fraction of 0 puts the menu at -kWidth, just off the left edge, and 1 puts it
        // at x = 0.
        const int x = static_cast<int>((_shown - 1.0) * Menu::kWidth);
        _menu->setGeometry(x, 0, Menu::kWidth, height());
        update();
    }

    PageFrame* _frame;
    Menu* _menu;
    QVariantAnimation* _slide;
    double _shown = 0;
    bool _closing = false;
};

PageFrame::PageFrame(QWidget* parent, MenuFields fields, bool drawerOnlyWithoutSideMenu)
    : QWidget(parent), _fields(std::move(fields)), _drawerOnlyWithoutSideMenu(drawerOnlyWithoutSideMenu) {
    setObjectName(QStringLiteral("page-frame"));
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
    _column = new QVBoxLayout;
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _appBar = new ZelvoAppBar(this);
    _column->addWidget(_appBar);
    _row->addLayout(_column, 1);
    updateLayout();
}

PageFrame::~PageFrame() = default;

PageFrame* PageFrame::of(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<const PageFrame*>(w))
            return const_cast<PageFrame*>(frame);
    return nullptr;
}

void PageFrame::setContent(QWidget* content) {
    if (_content)
        _content->deleteLater();
    _content = content;
    if (_content) {
        _column->addWidget(_content, 1);
        _content->show();
    }
}

void PageFrame::setMenuFields(MenuFields fields) {
    _fields = std::move(fields);
    if (_sideMenu)
        _sideMenu->panel()->setFields(_fields);
    if (Menu* menu = drawerMenu())
        menu->panel()->setFields(_fields);
}

bool PageFrame::hasDrawer() const {
    // The drawer is offered unless this frame limits it to windows without a side menu and one is
    // present.
    return !(_drawerOnlyWithoutSideMenu && hasSideMenu());
}

void PageFrame::openDrawer() {
    if (isDrawerOpen() || !hasDrawer())
        return;
    _drawer = new Drawer(_fields, this);
}

void PageFrame::closeDrawer() {
    if (!_drawer)
        return;
    _drawer->dismiss();
    // The pointer is cleared at once while the widget finishes sliding out, so isDrawerOpen is
    // false during the close and a new drawer can open over the fading one.
    _drawer = nullptr;
}

bool PageFrame::isDrawerOpen() const {
    return _drawer != nullptr;
}

Menu* PageFrame::drawerMenu() const {
    return _drawer ? _drawer->menu() : nullptr;
}

void PageFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayout();
    if (_drawer)
        _drawer->fit();
}

void PageFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateLayout();
}

void PageFrame::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), appColors(this).pageBackground());
}

void PageFrame::updateLayout() {
    const bool side = Responsive::hasSideMenu(this);
    // The first call always lays out; later calls act only when the need for a side menu flips.
    if (_laidOut && side == hasSideMenu())
        return;
    _laidOut = true;
    if (side) {
        _sideMenu = new DesktopMenu(_fields, this);
        // The side menu is inserted at index 0, to the left of the page column.
        _row->insertWidget(0, _sideMenu);
        _sideMenu->show();
    } else if (_sideMenu) {
        delete _sideMenu;
        _sideMenu = nullptr;
    }
    _appBar->setSideMenu(side);
    // When a side menu appears on a frame whose drawer is only for narrow windows, an open drawer
    // closes.
    if (!hasDrawer())
        closeDrawer();
    emit sideMenuChanged(side);
}

} // namespace zelvo
