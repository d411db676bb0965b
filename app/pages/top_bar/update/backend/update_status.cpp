/*
 * Gives the texts the update screen shows for statuses and button actions, turns a raw notice
 * number into a status, and sorts statuses into busy, failure and bootloader-result groups. The
 * three grouping functions are separate switches, so a status may fall in none of them or in more
 * than one: bootloaderUpdateFail is both a failure and a bootloader result.
 */
#include "app/pages/top_bar/update/backend/update_status.h"

namespace zelvo {

// Every enumerator has its own case. The empty view after the switch is reached only for a value
// outside the enumerators, such as one cast from an unchecked number.
std::string_view updateStatusText(UpdateStatus status) {
    switch (status) {
    case UpdateStatus::preparationAccepted:
        return "Подготовка к обновлению принята";
    case UpdateStatus::checkPassed:
        return "Проверка прошивки пройдена";
    case UpdateStatus::isCorrupted:
        return "Прошивка повреждена";
    case UpdateStatus::uploadError:
        return "Ошибка загрузки прошивки";
    case UpdateStatus::uploadSucces:
        return "Прошивка успешно загружена";
    case UpdateStatus::platformNotice5:
        return "Уведомление платформы 5";
    case UpdateStatus::memoryChipNotFound:
        return "Флэш-чип не найден";
    case UpdateStatus::platformNotice7:
        return "Уведомление платформы 7";
    case UpdateStatus::cancel:
        return "Обновление отменено";
    case UpdateStatus::updateSystemUnlocked:
        return "Система обновления разблокирована";
    case UpdateStatus::updateSystemBlocked:
        return "Система обновления заблокирована";
    case UpdateStatus::noBootloaderUpdateRequired:
        return "Не требуется обновление загрузчика";
    case UpdateStatus::bootloaderUpdatedSucces:
        return "Загрузчик обновлен успешно";
    case UpdateStatus::bootloaderUpdateFail:
        return "Ошибка обновления загрузчика";
    case UpdateStatus::notReadyForUpdate:
        return "Не готов к обновлению прошивки";
    case UpdateStatus::systemCommandsAreBlocked:
        return "Системные команды обновления заблокированы";
    case UpdateStatus::frameAccepted:
        return "Пакет данных принят";
    case UpdateStatus::platformNotice17:
        return "Уведомление платформы 17";
    case UpdateStatus::errorClearedSpiFlashMemory:
        return "Очистки флэш-памятьи spi";
    case UpdateStatus::errorWhilePreparingUpdate:
        return "Ошибка при подготовке обновления";
    case UpdateStatus::errorDelivery:
        return "Ошибка при доставке пакета обновления";
    case UpdateStatus::appNoUpdateRequired:
        return "Обновление не требуется";
    case UpdateStatus::appUpdateRequired:
        return "Требуется обновление";
    case UpdateStatus::appDownload:
        return "Скачиваю прошивку из интернета...";
    case UpdateStatus::appUpload:
        return "Загружаю прошивку в платформу...";
    case UpdateStatus::appUnlock:
        return "Разблокировка системы обновления...";
    case UpdateStatus::appUpdateBootloader:
        return "Обновляю загрузчик...";
    case UpdateStatus::appDone:
        return "Перезагрузка для завершения обновления через... ";
    case UpdateStatus::appPreparation:
        return "Подготовка к обновлению...";
    case UpdateStatus::appCheck:
        return "Проверка прошивки на ошибки...";
    case UpdateStatus::appDownloadError:
        return "Похоже нет подключения к интернету или сервер Zelvo не доступен";
    case UpdateStatus::appDownloadDamaged:
        return "Скачанный файл прошивки повреждён: его размер или CRC32 не совпадает с каталогом";
    case UpdateStatus::appUnlockCodeBroken:
        return "Настройка firmware.unlockCode повреждена: код разблокировки должен состоять из шести цифр";
    }
    return {};
}

std::optional<UpdateStatus> updateStatusFromNumber(int64_t number) {
    // The upper bound is appDownloadError, 30. Because the enumerators 0 to 30 are contiguous,
    // every number that passes this check names one of them. Example: 12 gives
    // bootloaderUpdatedSucces, while 31, 32 and -1 give nothing, so appDownloadDamaged and
    // appUnlockCodeBroken never come from a number.
    if (number < 0 || number > static_cast<int64_t>(UpdateStatus::appDownloadError))
        return std::nullopt;
    return static_cast<UpdateStatus>(number);
}

// Only the tool's own running steps count as busy. Platform notices such as frameAccepted, and the
// end states appNoUpdateRequired and appUpdateRequired, are not busy.
bool isBusyStatus(UpdateStatus status) {
    switch (status) {
    case UpdateStatus::appDownload:
    case UpdateStatus::appUnlock:
    case UpdateStatus::appPreparation:
    case UpdateStatus::appUpload:
    case UpdateStatus::appCheck:
    case UpdateStatus::appDone:
    case UpdateStatus::appUpdateBootloader:
        return true;
    default:
        return false;
    }
}

// Covers the platform notices that report errors and the tool's own failures 30 to 32. cancel (8)
// is not a failure, and neither are platformNotice5, platformNotice7 or platformNotice17.
bool isFailureStatus(UpdateStatus status) {
    switch (status) {
    case UpdateStatus::isCorrupted:
    case UpdateStatus::uploadError:
    case UpdateStatus::memoryChipNotFound:
    case UpdateStatus::updateSystemBlocked:
    case UpdateStatus::bootloaderUpdateFail:
    case UpdateStatus::notReadyForUpdate:
    case UpdateStatus::systemCommandsAreBlocked:
    case UpdateStatus::errorClearedSpiFlashMemory:
    case UpdateStatus::errorWhilePreparingUpdate:
    case UpdateStatus::errorDelivery:
    case UpdateStatus::appDownloadError:
    case UpdateStatus::appDownloadDamaged:
    case UpdateStatus::appUnlockCodeBroken:
        return true;
    default:
        return false;
    }
}

// These are the same three codes that updateNotification hands to bootloaderReported.
bool isBootloaderResult(UpdateStatus status) {
    return status == UpdateStatus::noBootloaderUpdateRequired ||
           status == UpdateStatus::bootloaderUpdatedSucces || status == UpdateStatus::bootloaderUpdateFail;
}

// The empty view after the switch is reached only for a value outside the three enumerators.
std::string_view updateBtnActionText(UpdateBtnAction action) {
    switch (action) {
    case UpdateBtnAction::getJson:
        return "Проверить обновления";
    case UpdateBtnAction::download:
        return "Загрузить";
    case UpdateBtnAction::cancellation:
        return "Отменить";
    }
    return {};
}

} // namespace zelvo
