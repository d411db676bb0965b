#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvo::state {

class ProviderContainer;

class ProviderBase {
public:
    explicit ProviderBase(std::string name) : _name(std::move(name)), _slot(nextSlot()) {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;
    const std::string& name() const { return _name; }
    // The provider's own place in every container's table of what it has
    // made: providers are numbered in the order they come to be, no two
    // alike, so a container finds what a provider made without a search.
    size_t slot() const { return _slot; }

private:
    static size_t nextSlot();

    std::string _name;
    size_t _slot;
};

// Describes how to make one app-wide object of type T (a notifier, a service,
// a function). The container makes it on first read and keeps it to the end.
// Providers are declared once, at namespace scope; their address is their key.
template <class T> class Provider : public ProviderBase {
public:
    using Factory = std::function<std::shared_ptr<T>(ProviderContainer&)>;
    Provider(std::string name, Factory factory)
        : ProviderBase(std::move(name)), _factory(std::move(factory)) {}
    std::shared_ptr<T> create(ProviderContainer& c) const { return _factory(c); }

private:
    Factory _factory;
};

// One override given to the container at start-up (or in a test).
struct Override {
    const ProviderBase* provider;
    std::function<std::shared_ptr<void>(ProviderContainer&)> factory;
};

template <class T> Override overrideWith(const Provider<T>& provider, typename Provider<T>::Factory factory) {
    return Override{&provider,
                    [factory](ProviderContainer& c) -> std::shared_ptr<void> { return factory(c); }};
}

template <class T> Override overrideWithValue(const Provider<T>& provider, std::shared_ptr<T> value) {
    return Override{&provider, [value](ProviderContainer&) -> std::shared_ptr<void> { return value; }};
}

// Thrown when a provider reads itself while it is being made.
class ProviderCycleError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The app-wide container of providers. UI thread only.
class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<Override> overrides = {}) {
        for (auto& o : overrides)
            _overrides[o.provider] = std::move(o.factory);
    }
    ~ProviderContainer() {
        // Destroy in the reverse order of creation: later objects may use earlier ones.
        while (!_order.empty()) {
            if (_order.back()->slot() < _made.size())
                _made[_order.back()->slot()] = nullptr;
            _instances.erase(_order.back());
            _order.pop_back();
        }
    }
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // Made objects are read many times a second on the way of every message:
    // once made, a read costs an index, and no count of owners moves.
    template <class T> T& read(const Provider<T>& provider) {
        const size_t slot = provider.slot();
        if (slot < _made.size() && _made[slot])
            return *static_cast<T*>(_made[slot]);
        return *readShared(provider);
    }

    template <class T> std::shared_ptr<T> readShared(const Provider<T>& provider) {
        auto it = _instances.find(&provider);
        if (it != _instances.end())
            return std::static_pointer_cast<T>(it->second);
        if (_creating.count(&provider))
            throw ProviderCycleError("provider " + provider.name() + " depends on itself");
        _creating[&provider] = true;
        std::shared_ptr<T> made;
        try {
            auto o = _overrides.find(&provider);
            made = o != _overrides.end() ? std::static_pointer_cast<T>(o->second(*this))
                                         : provider.create(*this);
        } catch (...) {
            _creating.erase(&provider);
            throw;
        }
        _creating.erase(&provider);
        _instances[&provider] = made;
        _order.push_back(&provider);
        if (made) {
            if (_made.size() <= provider.slot())
                _made.resize(provider.slot() + 1, nullptr);
            _made[provider.slot()] = made.get();
        }
        return made;
    }

    bool exists(const ProviderBase& provider) const { return _instances.count(&provider) != 0; }

private:
    std::map<const ProviderBase*, std::function<std::shared_ptr<void>(ProviderContainer&)>> _overrides;
    std::map<const ProviderBase*, std::shared_ptr<void>> _instances;
    std::map<const ProviderBase*, bool> _creating;
    std::vector<const ProviderBase*> _order;
    // What each provider made, by its slot; kept beside `_instances`, which
    // owns it.
    std::vector<void*> _made;
};

} // namespace zelvo::state
