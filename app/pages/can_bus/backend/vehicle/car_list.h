#pragma once

#include <string>
#include <vector>

namespace zelvo {

struct CarGeneration {
    std::string name;
};

struct CarModel {
    std::string name;
    std::vector<CarGeneration> generations;
};

struct CarManufacturer {
    std::string name;
    std::vector<CarModel> models;
};

// The vehicle profiles the platform knows. Row 0 is the placeholder for no
// chosen vehicle; its names are the column titles.
const std::vector<CarManufacturer>& carManufacturer();

} // namespace zelvo
