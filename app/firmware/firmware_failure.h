#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace zelvo {

// A failure of the firmware update, with the Russian text shown to the user.
// The update screen words it by its kind: a damaged or unsuitable file or
// catalog (`format`), a refused or broken operation, an HTTP status other than
// 200 included (`state`), a platform or server that did not answer in time
// (`timeout`), a download the user cancelled (`cancelled`), or an HTTP client
// that could not get through: no network, an unknown name, a refused
// certificate or redirect (`network`).
class FirmwareFailure : public std::runtime_error {
public:
    enum class Kind { format, state, timeout, cancelled, network };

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
inline FirmwareFailure networkFailure(const std::string& message) {
    return FirmwareFailure(FirmwareFailure::Kind::network, message);
}

// The failure of a cancelled download.
class Q40DownloadCancelled : public FirmwareFailure {
public:
    static constexpr const char* kText = "Загрузка отменена.";
    Q40DownloadCancelled() : FirmwareFailure(Kind::cancelled, kText) {}
};

// A failure as the newer model's update screen words it: "Bad state: " before
// a refused or broken operation, "FormatException: " before a damaged file or
// catalog, the message alone for everything else.
inline std::string q40FailureText(const FirmwareFailure& failure) {
    switch (failure.kind()) {
    case FirmwareFailure::Kind::state:
        return "Bad state: " + failure.message();
    case FirmwareFailure::Kind::format:
        return "FormatException: " + failure.message();
    default:
        return failure.message();
    }
}

// The outcome of an asynchronous step: its value, or the failure that ended it.
template <class T> class FirmwareResult {
public:
    FirmwareResult(T value) : _outcome(std::in_place_index<0>, std::move(value)) {}
    FirmwareResult(FirmwareFailure failure) : _outcome(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return _outcome.index() == 0; }
    const T& value() const { return std::get<0>(_outcome); }
    T& value() { return std::get<0>(_outcome); }
    const FirmwareFailure& failure() const { return std::get<1>(_outcome); }

private:
    std::variant<T, FirmwareFailure> _outcome;
};

// Receives an asynchronous result, exactly once.
template <class T> using FirmwareCallback = std::function<void(FirmwareResult<T>)>;

// The outcome of an asynchronous step without a value: nothing when it succeeded.
using FirmwareOutcome = std::optional<FirmwareFailure>;

} // namespace zelvo
