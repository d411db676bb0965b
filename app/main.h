#pragma once

#include <QWidget>
#include <memory>

namespace zelvo {

class ModuleEngine;

// The application entry: prepares the process-wide services and returns the
// root view of the application.
std::unique_ptr<QWidget> appMain(ModuleEngine& engine);

} // namespace zelvo
