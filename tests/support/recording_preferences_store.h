#pragma once

#include "app/components/preferences/preferences_store.h"

#include <stdexcept>

namespace zelvo::testing {

// An in-memory store that counts text writes and can refuse them, like a
// store on a read-only disk.
class RecordingPreferencesStore : public MemoryPreferencesStore {
public:
    int writes = 0;
    bool failWrites = false;

    void setString(const std::string& key, const std::string& value) override {
        ++writes;
        if (failWrites)
            throw std::runtime_error("disk is read-only");
        MemoryPreferencesStore::setString(key, value);
    }
    // Fills the store without counting, as a previous run would have left it.
    void preset(const std::string& key, const std::string& value) {
        MemoryPreferencesStore::setString(key, value);
    }
};

} // namespace zelvo::testing
