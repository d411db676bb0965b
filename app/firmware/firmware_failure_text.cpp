/*
 * Turns a failed firmware file operation into the text a screen shows. The failure comes either as
 * a channel error or as a thrown exception. Both paths build a message and then pass it through
 * firmwareReleaseErrorMessage, so that a known English channel message comes out in Russian.
 */
#include "app/firmware/firmware_failure_text.h"

#include "app/firmware/firmware_failure.h"
#include "app/firmware/firmware_release.h"

namespace zelvo {

namespace {

constexpr const char* kFailureTextUnexpected = "Не удалось выполнить операцию. ";

} // namespace

QString firmwareFailureText(const FirmwareFilesError& error) {
    QString text;
    switch (error.kind) {
    case FirmwareFilesError::Kind::platform:
        // A platform error whose message is empty falls back to its code as the text.
        text = error.message.isEmpty() ? QString::fromStdString(error.code) : error.message;
        break;
    case FirmwareFilesError::Kind::format:
        text = error.message;
        break;
    case FirmwareFilesError::Kind::notImplemented:
    case FirmwareFilesError::Kind::type:
        text = QString::fromUtf8(kFailureTextUnexpected) + error.message;
        break;
    }
    return firmwareReleaseErrorMessage(text);
}

QString firmwareFailureText(const std::exception_ptr& error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const FirmwareFailure& failure) {
        text = QString::fromStdString(failure.message());
    } catch (const std::exception& other) {
        text = QString::fromUtf8(kFailureTextUnexpected) + QString::fromUtf8(other.what());
    } catch (...) {
        text = QString::fromUtf8(kFailureTextUnexpected) + QStringLiteral("unknown error");
    }
    return firmwareReleaseErrorMessage(text);
}

} // namespace zelvo
