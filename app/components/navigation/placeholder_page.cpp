#include "app/components/navigation/placeholder_page.h"

#include "app/components/navigation/page_frame.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zelvo {

namespace {

constexpr int kPageTitlePixels = 22;
constexpr int kToolTitlePixels = 18;

// The font size is set in pixels, not points, so the title keeps the same pixel height whatever
// the screen's font scaling; both kinds of placeholder share one object name.
QLabel* titleLabel(const QString& title, int pixels, QWidget* parent) {
    auto* label = new QLabel(title, parent);
    label->setObjectName(QStringLiteral("placeholder-title"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

} // namespace

PlaceholderPage::PlaceholderPage(const QString& title, MenuFields menu, QWidget* parent)
    : QWidget(parent), _title(title) {
    setObjectName(QStringLiteral("placeholder-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The frame fills the page's margin-free layout, and the title becomes the frame's content
    // below the app bar.
    _frame = new PageFrame(this, std::move(menu));
    _frame->setContent(titleLabel(title, kPageTitlePixels, _frame));
    layout->addWidget(_frame);
}

PlaceholderToolView::PlaceholderToolView(const QString& title, QWidget* parent)
    : QWidget(parent), _title(title) {
    setObjectName(QStringLiteral("placeholder-tool"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel(title, kToolTitlePixels, this));
}

} // namespace zelvo
