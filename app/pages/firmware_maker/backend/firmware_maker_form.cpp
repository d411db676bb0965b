/*
 * Parses and checks the packaging screen's field texts, formats its date, proposes the update
 * file's name and vets a picked program. These are free functions with no state beyond two regular
 * expressions compiled once. `firmwareMakerNumberError` calls `firmwareMakerNumber` and turns its
 * format failure into a short message, so the field check and the value the build later reads
 * accept the same texts. `firmwareMakerTextError` keeps header texts to printable ASCII without
 * "*".
 */
#include "app/pages/firmware_maker/backend/firmware_maker_form.h"

#include "app/engine/file_channels.h"
#include "app/firmware/firmware_failure.h"
#include "app/firmware/firmware_release.h"

#include <QRegularExpression>

#include <algorithm>

namespace zelvo {

namespace {

// Compares against ASCII ranges only, so digits from other scripts are refused.
bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Printable ASCII without "*", which separates the update file's header fields.
bool fitsHeaderText(QChar c) {
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E && c != u'*';
}

} // namespace

int64_t firmwareMakerNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    qlonglong value = 0;
    // The digits after the prefix are checked separately, so only bare hex digits may follow it:
    // "0x-1", "0x 1" and a lone "0x" all leave `ok` false.
    if (trimmed.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        const QString digits = trimmed.mid(2);
        if (!digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isHexDigit))
            value = digits.toLongLong(&ok, 16);
    } else {
        // Anchored at both ends, so "+7" and "-3" pass while "1e3" or "1 000" do not; the
        // surrounding blanks are already trimmed.
        static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
        if (decimal.match(trimmed).hasMatch())
            value = trimmed.toLongLong(&ok, 10);
    }
    // `ok` stays false both when the pre-check refused the text and when `toLongLong` overflowed
    // (e.g. "0x8000000000000000"), so one throw covers both.
    if (!ok)
        throw formatFailure("Введите целое число; для HEX используйте префикс 0x.");
    return value;
}

// The limit applies to the trimmed text: with a limit of 3, " 1.0 " passes, while "1*2" and an
// all-blank text fail.
std::optional<QString> firmwareMakerTextError(const QString& text, int limit) {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && trimmed.size() <= limit &&
        std::all_of(trimmed.begin(), trimmed.end(), fitsHeaderText))
        return std::nullopt;
    return QStringLiteral("1…%1 символов ASCII без *").arg(limit);
}

std::optional<QString> firmwareMakerNumberError(const QString& text) {
    try {
        firmwareMakerNumber(text);
        return std::nullopt;
    } catch (const FirmwareFailure&) {
        return QStringLiteral("Целое число или 0xHEX");
    }
}

QString firmwareMakerDateText(const QDateTime& time) {
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The expression strips only the last dot and what follows, so "a.b.bin" keeps "a.b". The
// replacement runs after joining, so forbidden characters in the version or date are replaced too.
QString suggestedFirmwareFileName(const QString& sourceName, const QString& version, const QString& date) {
    static const QRegularExpression extension(QStringLiteral("\\.[^.]+$"));
    QString name = sourceName;
    name.remove(extension);
    name += QLatin1Char('_') + version + QLatin1Char('_') + date.section(QLatin1Char(' '), 0, 0) +
            QString::fromLatin1(kFirmwareFileExtension);
    std::replace_if(name.begin(), name.end(), isForbiddenInFirmwareFilename, QLatin1Char('_'));
    return name;
}

void checkFirmwareSource(const FirmwareSource& source) {
    // Lower-cased first, so ".BIN" and ".Binary" are accepted.
    const QString name = source.name.toLower();
    if (!name.endsWith(QStringLiteral(".bin")) && !name.endsWith(QStringLiteral(".binary")))
        throw formatFailure("Выберите исходную прошивку .bin или .binary.");
    if (source.bytes.empty() || source.bytes.size() > engine::kFirmwareBinLimit)
        throw formatFailure("Размер BIN должен быть от 1 байта до 1 МБ.");
}

QString firmwareTargetChoice(FirmwareTarget target) {
    return firmwareTargetDevice(target) + QStringLiteral(" · ") + firmwareTargetLabel(target);
}

} // namespace zelvo
