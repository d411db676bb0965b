/*
 * Checks the fixed quick-command catalogue returned by consoleCommandGroups and the QuickCommands
 * panel built from it. The panel takes two callbacks, one run when a tile is selected and one when
 * its send button is pressed. Each tile and its send button carry object names made from the
 * command text, so tests find them by name. The panel's tiles follow the catalogue's group order.
 */
#include "app/pages/top_bar/console/view/quick_commands.h"

#include "app/components/glyphs/glyph_button.h"
#include "app/pages/top_bar/console/view/console_widgets.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelvo;

TEST(QuickCommands, SeventeenCommandsInThreeGroupsInTheirOrder) {
    const std::vector<std::pair<QString, std::vector<QString>>> expected = {
        {"Информация и диагностика", {"0 3", "1 4", "1 8", "1 12", "1 13", "1 19 100 1"}},
        {"Управление платформой", {"1 5", "0 6", "1 7", "4 2=2 2", "4 2=2 1", "4 11=0"}},
        {"Сброс настроек", {"1 6=1", "1 6=2", "1 6=3", "1 6=5", "1 6=10"}},
    };
    const auto& groups = consoleCommandGroups();
    ASSERT_EQ(groups.size(), expected.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].title, expected[g].first);
        std::vector<QString> commands;
        for (const ConsoleCommand& c : groups[g].commands)
            commands.push_back(c.command);
        EXPECT_EQ(commands, expected[g].second);
    }

    // The panel shows them in the same order, each tile with its two controls.
    QuickCommands panel({}, {});
    std::vector<QString> tiles;
    for (QuickCommandTile* tile : panel.tiles()) {
        tiles.push_back(tile->command().command);
        EXPECT_EQ(tile->objectName(), QStringLiteral("console-quick-select-") + tile->command().command);
        EXPECT_EQ(tile->sendButton()->objectName(),
                  QStringLiteral("console-quick-send-") + tile->command().command);
        EXPECT_EQ(tile->sendButton()->toolTip(), QStringLiteral("Отправить: ") + tile->command().label);
        // Every send button must be at least 36 by 36 pixels.
        EXPECT_GE(tile->sendButton()->width(), 36);
        EXPECT_GE(tile->sendButton()->height(), 36);
    }
    // The expected groups are flattened, so the tiles must list every command with no group
    // breaks.
    std::vector<QString> all;
    for (const auto& [title, commands] : expected)
        all.insert(all.end(), commands.begin(), commands.end());
    EXPECT_EQ(tiles, all);
}

TEST(QuickCommands, ATapSelectsAndTheArrowSends) {
    std::vector<QString> selected, sent;
    QuickCommands panel([&](const QString& c) { selected.push_back(c); },
                        [&](const QString& c) { sent.push_back(c); });
    // The panel is sized and shown so the tiles have real geometry. The click at x = 8 hits the
    // tile's left side, away from its send button.
    panel.resize(280, 900);
    panel.show();
    auto* reboot = panel.findChild<QuickCommandTile*>(QStringLiteral("console-quick-select-0 6"));
    ASSERT_NE(reboot, nullptr);
    QTest::mouseClick(reboot, Qt::LeftButton, {}, QPoint(8, reboot->height() / 2));
    EXPECT_EQ(selected, std::vector<QString>{"0 6"});
    EXPECT_TRUE(sent.empty());

    auto* check = panel.findChild<QAbstractButton*>(QStringLiteral("console-quick-send-1 19 100 1"));
    ASSERT_NE(check, nullptr);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(sent, std::vector<QString>{"1 19 100 1"});
    // Pressing the send button runs only the send callback, so the selection from the earlier
    // click stays the only one.
    EXPECT_EQ(selected.size(), 1u) << "the arrow does not also select";
}
