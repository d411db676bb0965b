#pragma once

#include <QString>

#include <stdexcept>

namespace zelvo {

// A refusal of firmware packaging or of a release: the Russian text says what
// to change and is shown to the user as it stands. what() holds it in UTF-8.
class FirmwareFormatError : public std::runtime_error {
public:
    explicit FirmwareFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace zelvo
