#pragma once

#include <optional>

namespace zelvo::state {

// One field of a model's `copyWith`: replaced when the change names it, kept
// otherwise.
template <class T> void takeChange(T& field, const std::optional<T>& change) {
    if (change)
        field = *change;
}

} // namespace zelvo::state
