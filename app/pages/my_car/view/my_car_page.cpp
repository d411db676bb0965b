/*
 * Shows the vehicle parameters view as the content of a page frame that fills the page with no
 * margins.
 */
#include "app/pages/my_car/view/my_car_page.h"

#include "app/components/navigation/page_frame.h"
#include "app/pages/my_car/view/vehicle_parameters.h"

#include <QVBoxLayout>

namespace zelvo {

MyCarPage::MyCarPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("my-car-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _frame = new PageFrame(this);
    _view = new VehicleParametersView(_frame);
    _frame->setContent(_view);
    layout->addWidget(_frame);
}

} // namespace zelvo
