#pragma once

#include "app/components/glyphs/app_glyphs.h"

#include <QString>
#include <array>
#include <optional>

namespace zelvo {

// The two groups of platform tools, each shown by one platform-tools page.
enum class ToolMenuGroup { diagnostics, platform };

// The service tools of the platform, in menu order.
class SettingsTool {
public:
    enum Value { connection, information, update, firmwareMaker, console, registers, log };

    constexpr SettingsTool(Value value) : _value(value) {}
    constexpr operator Value() const { return _value; }

    // The value's name: "connection", "firmwareMaker", …
    QString name() const;
    QString title() const;
    QString subtitle() const;
    AppGlyph icon() const;
    // Console, registers and log belong to the diagnostics group; the others
    // to the platform group.
    bool isDiagnostic() const;
    ToolMenuGroup group() const {
        return isDiagnostic() ? ToolMenuGroup::diagnostics : ToolMenuGroup::platform;
    }

    // The menus' sub-section id of the tool: "tool-" and its name.
    QString section() const;
    // The first tool, in table order, whose section is the text; none when no tool has it.
    static std::optional<SettingsTool> fromSection(const QString& section);

    static const std::array<SettingsTool, 7>& values();

private:
    Value _value;
};

} // namespace zelvo
