#include "app/components/navigation/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zelvo {

namespace {
constexpr int kTitlePixels = 22;
}

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent), _title(title) {
    setObjectName(QStringLiteral("placeholder-page"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("placeholder-title"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(kTitlePixels);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    layout->addWidget(label);
}

} // namespace zelvo
