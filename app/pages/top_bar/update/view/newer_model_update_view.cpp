#include "app/pages/top_bar/update/view/newer_model_update_view.h"

#include "app/components/widgets/tone_label.h"

#include <QBoxLayout>
#include <QWidget>

namespace zelvo {

QWidget* createNewerModelUpdateView(QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("q40-update-view"));
    auto* layout = new QVBoxLayout(view);
    auto* title = new ToneLabel(QStringLiteral("Обновление прошивки Zelvo-q40"), TextTone::primary, 18,
                                QFont::DemiBold, view);
    title->setWordWrap(true);
    layout->addWidget(title);
    layout->addStretch(1);
    return view;
}

bool newerModelUpdateBusy(const QWidget*) {
    return false;
}

void onNewerModelUpdateBusyChanged(QWidget*, std::function<void()>) {}

} // namespace zelvo
