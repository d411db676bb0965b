/*
 * Formats CAN frames and their times for display and copying. Timestamps become local QDateTime
 * values at millisecond precision, and periods are expressed in milliseconds.
 */
#include "app/pages/can_bus/backend/can_frame_text.h"

#include "app/driver/decimal_words.h"
#include "app/pages/can_bus/backend/can_snapshot.h"

#include <QDateTime>

namespace zelvo {

namespace {

QDateTime localTime(CanTimePoint time) {
    // floor drops the sub-millisecond part instead of rounding; for example, 12.3456 s shows as
    // .345.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time);
    return QDateTime::fromMSecsSinceEpoch(ms.time_since_epoch().count(), Qt::LocalTime);
}

} // namespace

std::string canFrameTime(CanTimePoint time) {
    return localTime(time).toString(QStringLiteral("HH:mm:ss.zzz")).toStdString();
}

std::string canFrameDate(CanTimePoint time) {
    const QDateTime local = localTime(time);
    return local.toString(QStringLiteral("dd.MM.")).toStdString() + std::to_string(local.date().year()) +
           " " + canFrameTime(time);
}

std::string canFramePeriod(const CanFrame& frame) {
    const int64_t us = frame.period.count();
    // Whole milliseconds print without a decimal; for example, 20000 µs gives "20".
    if (us % 1000 == 0)
        return std::to_string(us / 1000);
    return *formatDecimal(static_cast<double>(us) / 1000.0, 1);
}

std::string canFrameCopyText(const CanFrame& frame) {
    return "0x" + canHexId(frame) + " [" + std::to_string(frame.dlc) + "] " + canHexData(frame);
}

} // namespace zelvo
