#pragma once

#include "app/firmware/firmware_files.h"

#include <QString>

#include <exception>

namespace zelvo {

// What the firmware screens say when an operation fails: a format failure's
// own text, the program's message (or its code when it gave none), and for
// anything else "Не удалось выполнить операцию. " and the error's text. The
// program's file channel messages come out in Russian.
QString firmwareFailureText(const FirmwareFilesError& error);
QString firmwareFailureText(const std::exception_ptr& error);

} // namespace zelvo
