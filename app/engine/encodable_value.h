#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace zelvo::engine {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;

// One value of the standard method codec. Maps are ordered so that two equal
// maps compare equal and encode to the same bytes.
using EncodableVariant = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string,
                                      std::vector<uint8_t>, std::vector<int32_t>, std::vector<int64_t>,
                                      std::vector<double>, EncodableList, EncodableMap>;

class EncodableValue {
public:
    EncodableValue() = default;
    // A literal text is a string value, not a bool.
    EncodableValue(const char* text) : _v(std::string(text)) {}
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, EncodableValue> &&
                                                std::is_constructible_v<EncodableVariant, T&&>>>
    EncodableValue(T&& value) : _v(std::forward<T>(value)) {}

    const EncodableVariant& variant() const { return _v; }
    size_t index() const { return _v.index(); }
    bool isNull() const { return std::holds_alternative<std::monostate>(_v); }

    template <class T> bool is() const { return std::holds_alternative<T>(_v); }
    template <class T> const T& as() const { return std::get<T>(_v); }

    // Integers arrive as 32 or 64 bits depending on their size.
    bool isInteger() const { return is<int32_t>() || is<int64_t>(); }
    int64_t asInteger() const { return is<int32_t>() ? as<int32_t>() : as<int64_t>(); }

    // Map lookup by text key; null when the value is not a map or lacks the key.
    const EncodableValue* find(const std::string& key) const;

    // Total order: by type, then by content.
    static int compare(const EncodableValue& a, const EncodableValue& b);

    friend bool operator<(const EncodableValue& a, const EncodableValue& b) { return compare(a, b) < 0; }
    friend bool operator==(const EncodableValue& a, const EncodableValue& b) { return compare(a, b) == 0; }

private:
    EncodableVariant _v;
};

inline int EncodableValue::compare(const EncodableValue& a, const EncodableValue& b) {
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1;
    return std::visit(
        [&b](const auto& x) -> int {
            using T = std::decay_t<decltype(x)>;
            const T& y = b.as<T>();
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                for (size_t i = 0; i < x.size() && i < y.size(); ++i)
                    if (int c = compare(x[i], y[i]))
                        return c;
                return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                auto i = x.begin();
                auto j = y.begin();
                for (; i != x.end() && j != y.end(); ++i, ++j) {
                    if (int c = compare(i->first, j->first))
                        return c;
                    if (int c = compare(i->second, j->second))
                        return c;
                }
                return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
            } else {
                return x < y ? -1 : (y < x ? 1 : 0);
            }
        },
        a.variant());
}

inline const EncodableValue* EncodableValue::find(const std::string& key) const {
    if (!is<EncodableMap>())
        return nullptr;
    const auto& map = as<EncodableMap>();
    auto it = map.find(EncodableValue(key));
    return it == map.end() ? nullptr : &it->second;
}

} // namespace zelvo::engine
