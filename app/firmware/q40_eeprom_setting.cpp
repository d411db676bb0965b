/*
 * Finds the DSP EEPROM image that packages built from a bare program carry. The image is either
 * fixed at construction or read from the file whose path the preferences store holds under the
 * setting, and each call checks it again through Q40EepromImage::checked. q40EepromNote turns that
 * lookup into a line for the screens and catches any format failure instead of passing it on.
 */
#include "app/firmware/q40_eeprom_setting.h"

#include "app/components/preferences/preferences_provider.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace zelvo {

namespace {

// Double quotes mark where the path begins and ends inside the message text.
std::string eepromPathText(const std::string& path) {
    return "\"" + path + "\"";
}

// Shows the last path component, so "/data/dsp.bin" gives "dsp.bin". When Qt finds no file name,
// as for a path ending in a separator, the whole origin is shown instead.
std::string eepromShownName(const std::string& origin) {
    const QString name = QFileInfo(QString::fromStdString(origin)).fileName();
    return name.isEmpty() ? origin : name.toStdString();
}

} // namespace

Q40EepromSource::Q40EepromSource(std::shared_ptr<PreferencesStore> store) : _store(std::move(store)) {}

Q40EepromSource::Q40EepromSource(Q40EepromImage fixed) : _fixed(std::move(fixed)) {}

// A fixed image comes first. A source with no store, or a setting that is unset or empty, yields
// nothing rather than a failure.
std::optional<Q40EepromImage> Q40EepromSource::image() const {
    if (_fixed)
        return _fixed;
    const std::optional<std::string> path =
        _store ? _store->getString(kQ40EepromImagePreference) : std::nullopt;
    if (!path || path->empty())
        return std::nullopt;
    QFile file(QString::fromStdString(*path));
    if (!file.open(QIODevice::ReadOnly))
        throw formatFailure("Не удалось прочитать образ EEPROM DSP " + eepromPathText(*path) +
                            " из настройки " + kQ40EepromImagePreference + ".");
    // One byte more than an image tells a file that is too long.
    const QByteArray bytes = file.read(static_cast<qint64>(kQ40EepromSize) + 1);
    try {
        // A rule failure from checked is thrown again with the path and the setting name in front
        // of its message, so the screens can tell which file was refused.
        return Q40EepromImage::checked(std::vector<uint8_t>(bytes.begin(), bytes.end()), *path);
    } catch (const FirmwareFailure& failure) {
        throw formatFailure("Образ EEPROM DSP " + eepromPathText(*path) + " из настройки " +
                            kQ40EepromImagePreference + " не принят: " + failure.message());
    }
}

std::string q40EepromCrcText(uint32_t crc) {
    char text[24];
    std::snprintf(text, sizeof text, "CRC32 0x%08X", crc);
    return text;
}

// There are three outcomes. No image gives a note that is not refused. A checked image gives its
// file name, size and CRC. Any format failure becomes a refused note that carries its message.
Q40EepromNote q40EepromNote(const Q40EepromSource& source) {
    try {
        const std::optional<Q40EepromImage> image = source.image();
        if (!image)
            return {std::string("Образ EEPROM DSP не задан (настройка ") + kQ40EepromImagePreference +
                        "): пакет из BIN содержит только STM32, EEPROM DSP платформы не меняется.",
                    false};
        return {"В пакет из BIN входит полная EEPROM ADAU1452 из образа " + eepromShownName(image->origin) +
                    " · 128 КБ · " + q40EepromCrcText(image->crc) + ".",
                false};
    } catch (const FirmwareFailure& failure) {
        return {failure.message() + " Пакет из BIN не собирается, пока настройка не исправлена.", true};
    }
}

const state::Provider<Q40EepromSource>
    q40EepromSourceProvider("q40EepromSourceProvider", [](state::ProviderContainer& container) {
        // The source keeps the store that preferencesProvider holds, so a later change to the
        // setting is seen on the next call to image.
        return std::make_shared<Q40EepromSource>(container.readShared(preferencesProvider));
    });

} // namespace zelvo
