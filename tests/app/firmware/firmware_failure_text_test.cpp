/*
 * Checks firmwareFailureText for each source of failure. A platform error with an empty message
 * shows its code. A known platform message is replaced by its own text. Format messages and format
 * exceptions pass through unchanged, while type errors and other exceptions get the general prefix
 * before their message.
 */
#include "app/firmware/firmware_failure_text.h"

#include "app/firmware/firmware_failure.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zelvo;

TEST(FirmwareFailureText, FormatTextsProgramMessagesOrCodesAndAnythingElseWithItsPrefix) {
    using Kind = FirmwareFilesError::Kind;
    EXPECT_EQ(firmwareFailureText(FirmwareFilesError{Kind::platform, "firmware_file", QString()}),
              "firmware_file");
    // This platform message is matched and replaced by the text about the file manager.
    EXPECT_EQ(firmwareFailureText(FirmwareFilesError{Kind::platform, "firmware_file",
                                                     QStringLiteral("Cannot open file location")}),
              "Не удалось показать файл: файловый менеджер не найден или не запустился. Откройте папку "
              "вручную.");
    EXPECT_EQ(
        firmwareFailureText(FirmwareFilesError{Kind::format, "", QStringLiteral("Выпуск не был завершён.")}),
        "Выпуск не был завершён.");
    EXPECT_EQ(firmwareFailureText(FirmwareFilesError{Kind::type, "", QStringLiteral("bad reply")}),
              "Не удалось выполнить операцию. bad reply");
    EXPECT_EQ(firmwareFailureText(std::make_exception_ptr(formatFailure("Версия слишком длинная"))),
              "Версия слишком длинная");
    EXPECT_EQ(firmwareFailureText(std::make_exception_ptr(std::runtime_error("out of memory"))),
              "Не удалось выполнить операцию. out of memory");
}
