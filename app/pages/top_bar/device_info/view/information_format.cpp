/*
 * Turns the raw texts of the device information records into the strings the information page
 * shows.
 */
#include "app/pages/top_bar/device_info/view/information_format.h"

#include "app/driver/command_msg.h"

#include <QStringList>

namespace zelvo {

namespace {
constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
} // namespace

QString displayValue(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QStringLiteral("-"))
        return QStringLiteral("—");
    // The trimmed copy only decides whether the placeholder applies; a real value is returned with
    // its own spacing.
    return text;
}

QString formatPlatformUptime(const QString& seconds) {
    // A text that readInteger rejects, or a negative count, is shown as it came, apart from the
    // placeholder.
    const auto total = readInteger(seconds.toStdString());
    if (!total || *total < 0)
        return displayValue(seconds);
    if (*total < kMinute)
        return QStringLiteral("%1 с").arg(*total);
    QStringList parts;
    // Each larger unit appears only once it is reached. For example, 90061 s gives 90061 / 86400 =
    // 1 д, 90061 % 86400 / 3600 = 1 ч and 90061 % 3600 / 60 = 1 мин, and the leftover seconds are
    // dropped.
    if (*total >= kDay)
        parts << QStringLiteral("%1 д").arg(*total / kDay);
    if (*total >= kHour)
        parts << QStringLiteral("%1 ч").arg(*total % kDay / kHour);
    parts << QStringLiteral("%1 мин").arg(*total % kHour / kMinute);
    return parts.join(u' ');
}

QString releaseKindLabel(const QString& kind) {
    if (kind == QStringLiteral("0"))
        return QStringLiteral("Стабильный");
    if (kind == QStringLiteral("1"))
        return QStringLiteral("Экспериментальный");
    return kind;
}

} // namespace zelvo
