#pragma once

#include <stdexcept>

namespace zelvo {

// Reading state that start-up has not prepared yet: a programming error, never
// a user-facing failure.
class StateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace zelvo
