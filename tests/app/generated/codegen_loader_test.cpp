/*
 * Loads the "en" and "ru" translations through CodegenLoader and checks that both serve the same
 * 14 keys with known texts. Whatever directory is passed, the results shown are the same, and an
 * unknown locale gives an empty map.
 */
#include "app/generated/codegen_loader.h"

#include <gtest/gtest.h>

using namespace zelvo;

TEST(CodegenLoader, BothLocalesServeTheSameFourteenKeys) {
    auto en = CodegenLoader::load("assets/translations", "en");
    auto ru = CodegenLoader::load("ignored", "ru");
    ASSERT_EQ(en.size(), 14u);
    ASSERT_EQ(ru.size(), 14u);
    // With equal sizes, finding each English key in the Russian map proves the two key sets are
    // equal.
    for (const auto& [key, text] : en)
        EXPECT_EQ(ru.count(key), 1u) << key;

    const std::tuple<const char*, const char*, const char*> samples[] = {
        {LocaleKeys::consoleTime, "Time", "Время"},
        {LocaleKeys::consoleConnection, "Connection", "Интерфейс"},
        {LocaleKeys::pageCan, "Can bus", "Кан шина"},
        {LocaleKeys::usbConnectionNone, "Connection lost", "Соединение разорвано"},
        {LocaleKeys::usbConnectionYes, "Connection Ok", "Соединение установлено"},
        {LocaleKeys::appLanguage, "English", "Русский"},
    };
    for (const auto& [key, english, russian] : samples) {
        EXPECT_EQ(en.at(key), english);
        EXPECT_EQ(ru.at(key), russian);
    }
    EXPECT_TRUE(CodegenLoader::load("", "de").empty());
}
