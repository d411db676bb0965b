#pragma once

#include <stdexcept>
#include <string>

namespace zelvo {

// A failure of the firmware update, with the Russian text shown to the user.
// The update screen words it by its kind: a damaged or unsuitable file
// (`format`), a refused or broken operation (`state`), or a platform that did
// not answer in time (`timeout`).
class FirmwareFailure : public std::runtime_error {
public:
    enum class Kind { format, state, timeout };

    FirmwareFailure(Kind kind, const std::string& message) : std::runtime_error(message), _kind(kind) {}

    Kind kind() const { return _kind; }
    std::string message() const { return what(); }

private:
    Kind _kind;
};

inline FirmwareFailure formatFailure(const std::string& message) {
    return FirmwareFailure(FirmwareFailure::Kind::format, message);
}
inline FirmwareFailure stateFailure(const std::string& message) {
    return FirmwareFailure(FirmwareFailure::Kind::state, message);
}
inline FirmwareFailure timeoutFailure(const std::string& message) {
    return FirmwareFailure(FirmwareFailure::Kind::timeout, message);
}

} // namespace zelvo
