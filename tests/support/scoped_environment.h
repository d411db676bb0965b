/*
 * Records each variable's previous value and whether it existed before overwriting it, then
 * restores them in reverse order on destruction.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <tuple>
#include <vector>

namespace zelvo::testing {

// Sets environment variables for one test and restores them after.
class ScopedEnvironment {
public:
    void set(const char* name, const QByteArray& value) {
        // The set flag separates an unset variable from one set to empty, so the destructor
        // removes only what was absent.
        _saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        // Newest first, so a variable set twice ends at its value from before the first set.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (std::get<2>(*it))
                qputenv(std::get<0>(*it), std::get<1>(*it));
            else
                qunsetenv(std::get<0>(*it));
        }
    }

private:
    std::vector<std::tuple<const char*, QByteArray, bool>> _saved;
};

} // namespace zelvo::testing
