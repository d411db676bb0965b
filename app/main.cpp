#include "app/main.h"

#include "app/module_engine.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zelvo {

std::unique_ptr<QWidget> appMain(ModuleEngine&) {
    auto root = std::make_unique<QWidget>();
    root->setObjectName(QStringLiteral("zelvo-root"));
    auto* layout = new QVBoxLayout(root.get());
    auto* title = new QLabel(QStringLiteral("zelvo"), root.get());
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    return root;
}

} // namespace zelvo
