#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>

namespace zelvo {

// Why a catalog fetch or a download did not give its result. The message is
// what the user reads.
struct FirmwareFailure {
    enum class Kind {
        format,    // the catalog or the file breaks a rule of its format
        state,     // the server answered with a status other than 200
        timeout,   // a time limit of the transfer passed
        cancelled, // the user cancelled
        transport, // the HTTP client failed: no network, name, TLS, a refused redirect
        decoding,  // the body is not the text or JSON it must be
    };
    Kind kind = Kind::transport;
    std::string message;

    bool operator==(const FirmwareFailure&) const = default;
};

// The failure of a cancelled download.
struct Q40DownloadCancelled : FirmwareFailure {
    static constexpr const char* kText = "Загрузка отменена.";
    Q40DownloadCancelled() : FirmwareFailure{Kind::cancelled, kText} {}
};

// A value or the failure that took its place.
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

} // namespace zelvo
