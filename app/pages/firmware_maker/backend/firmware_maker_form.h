#pragma once

#include "app/firmware/firmware_files.h"
#include "app/firmware/firmware_package.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace zelvo {

// The packaging screen's rules for its fields, its source file and its
// messages, apart from the screen.

// A whole number as the user writes it: "0x" (any case) and hexadecimal
// digits, or decimal digits with an optional sign; blanks around it are
// ignored. Throws a format failure for anything else, or a number beyond
// 64 bits.
int64_t firmwareMakerNumber(const QString& text);

// The message under a text field whose trimmed value is empty, longer than
// `limit`, or holds anything but printable ASCII without "*"; none when it
// is fine.
std::optional<QString> firmwareMakerTextError(const QString& text, int limit);
// The message under a number field that `firmwareMakerNumber` refuses.
std::optional<QString> firmwareMakerNumberError(const QString& text);

// The date field's first text: "05.03.2027 09:07:02".
QString firmwareMakerDateText(const QDateTime& time);

// The file name offered for a new update file: the source's name without its
// extension, the version and the date up to its first blank, as
// "board.r2_1.000_05.03.2027.zfw", with every character a file name may not
// hold turned into "_".
QString suggestedFirmwareFileName(const QString& sourceName, const QString& version, const QString& date);

// Throws the format failure of a picked program that is no .bin or .binary
// file, or is empty or larger than 1 MiB.
void checkFirmwareSource(const FirmwareSource& source);

// "Zelvo-r · Основная плата": a target in the choice list.
QString firmwareTargetChoice(FirmwareTarget target);

} // namespace zelvo
