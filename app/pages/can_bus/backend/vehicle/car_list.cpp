/*
 * Supplies the fixed vehicle list as manufacturer, model and generation names, built once and
 * shared by every caller.
 */
#include "app/pages/can_bus/backend/vehicle/car_list.h"

namespace zelvo {

const std::vector<CarManufacturer>& carManufacturer() {
    // A function-local static is built on the first call and kept for the program's lifetime, so
    // the returned reference stays valid.
    static const std::vector<CarManufacturer> list = {
        {"Марка", {{"Модель", {{"Поколение"}}}}},
        {"Audi", {{"A4", {{"Второе поколение B6 2000-2006"}}}}},
        {"Skoda", {{"Octavia", {{"Третье поколение A7 2013 - 2020"}}}}},
    };
    return list;
}

} // namespace zelvo
