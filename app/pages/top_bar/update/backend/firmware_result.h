#pragma once

#include "app/pages/top_bar/update/backend/firmware_failure.h"

#include <functional>
#include <utility>
#include <variant>

namespace zelvo {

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
