#include "app/pages/firmware_maker/backend/firmware_maker_form.h"

#include "app/engine/file_channels.h"
#include "app/pages/firmware_maker/backend/firmware_release.h"
#include "app/pages/top_bar/update/backend/firmware_failure.h"

#include <QRegularExpression>

#include <algorithm>

namespace zelvo {

namespace {

constexpr const char* kUnexpected = "Не удалось выполнить операцию. ";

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
    if (trimmed.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        const QString digits = trimmed.mid(2);
        if (!digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isHexDigit))
            value = digits.toLongLong(&ok, 16);
    } else {
        static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
        if (decimal.match(trimmed).hasMatch())
            value = trimmed.toLongLong(&ok, 10);
    }
    if (!ok)
        throw formatFailure("Введите целое число; для HEX используйте префикс 0x.");
    return value;
}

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
    const QString name = source.name.toLower();
    if (!name.endsWith(QStringLiteral(".bin")) && !name.endsWith(QStringLiteral(".binary")))
        throw formatFailure("Выберите исходную прошивку .bin или .binary.");
    if (source.bytes.empty() || source.bytes.size() > engine::kFirmwareBinLimit)
        throw formatFailure("Размер BIN должен быть от 1 байта до 1 МБ.");
}

QString firmwareTargetChoice(FirmwareTarget target) {
    return firmwareTargetDevice(target) + QStringLiteral(" · ") + firmwareTargetLabel(target);
}

QString firmwareMakerFailure(const FirmwareFilesError& error) {
    QString text;
    switch (error.kind) {
    case FirmwareFilesError::Kind::platform:
        text = error.message.isEmpty() ? QString::fromStdString(error.code) : error.message;
        break;
    case FirmwareFilesError::Kind::format:
        text = error.message;
        break;
    case FirmwareFilesError::Kind::notImplemented:
    case FirmwareFilesError::Kind::type:
        text = QString::fromUtf8(kUnexpected) + error.message;
        break;
    }
    return firmwareReleaseErrorMessage(text);
}

QString firmwareMakerFailure(const std::exception_ptr& error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const FirmwareFailure& failure) {
        text = QString::fromStdString(failure.message());
    } catch (const std::exception& other) {
        text = QString::fromUtf8(kUnexpected) + QString::fromUtf8(other.what());
    } catch (...) {
        text = QString::fromUtf8(kUnexpected) + QStringLiteral("unknown error");
    }
    return firmwareReleaseErrorMessage(text);
}

} // namespace zelvo
