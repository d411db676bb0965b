#pragma once

#include <QString>

namespace zelvo {

// "—" for a value that has not arrived (empty, blank, or "-" once trimmed);
// the text itself otherwise.
QString displayValue(const QString& text);

// The platform's total working time (a text of seconds) as days, hours and
// minutes: "59 с", "1 мин", "1 ч 0 мин", "1 д 0 ч 0 мин". A text that is not
// a whole number of seconds, or is negative, is shown as `displayValue` gives it.
QString formatPlatformUptime(const QString& seconds);

// The label of a release kind: "0" stable, "1" experimental, anything else as it came.
QString releaseKindLabel(const QString& kind);

} // namespace zelvo
