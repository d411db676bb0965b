// The program's own file dialogs as a user of the narrowest window meets them.
#include "runner/platform/file_dialogs.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/theme_definition.h"
#include "app/components/translation/app_translations.h"
#include "tests/support/event_loop.h"
#include "tests/support/layout_checks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zelvo;
using zelvo::testing::waitFor;

namespace {

// What the dialog says of itself: labels, button texts and tips, column
// headers and every column of its lists but the names of the files.
QStringList dialogTexts(const QFileDialog& dialog) {
    QStringList texts;
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << button->text() << button->toolTip();
        if (const auto* header = qobject_cast<const QHeaderView*>(w))
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
    }
    for (const QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || qobject_cast<const QHeaderView*>(view))
            continue;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            for (int column = 1; column < model->columnCount(view->rootIndex()); ++column)
                texts << model->index(row, column, view->rootIndex()).data().toString();
    }
    texts.removeAll(QString());
    return texts;
}

// The dialog's tool buttons (back, up, new folder, views) whose icon is
// squeezed to a few pixels by the buttons' padding.
QStringList iconsSqueezed(const QFileDialog& dialog) {
    QStringList squeezed;
    for (QToolButton* button : dialog.findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->icon().isNull())
            continue;
        const QImage shot = button->grab().toImage();
        // The icon is what differs from the button's face, its most common colour.
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        const QRgb face = std::max_element(counts.begin(), counts.end()).key();
        int drawn = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb at = shot.pixel(x, y);
                if (std::abs(qRed(at) - qRed(face)) + std::abs(qGreen(at) - qGreen(face)) +
                        std::abs(qBlue(at) - qBlue(face)) >
                    120)
                    ++drawn;
            }
        if (drawn < 90)
            squeezed << QStringLiteral("%1: %2 pixels").arg(button->objectName()).arg(drawn);
    }
    return squeezed;
}

} // namespace

// In either theme.
TEST(NativeFileDialogs, FitTheNarrowestWindowAndSpeakRussian) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("releases")));
    const QLocale before;
    AppTranslations translations;
    translations.initialize(std::nullopt, "ru_RU");
    ASSERT_TRUE(translations.installToolkitTranslations(*QCoreApplication::instance()));

    QWidget window;
    window.resize(400, 600);
    window.show();
    for (const AppTheme* theme : {&darkTheme(), &lightTheme()}) {
        applyTheme(*qApp, *theme);
        QSize shown;
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The folder is listed by a worker of the dialog's own.
            EXPECT_TRUE(
                waitFor([&] { return dialogTexts(*dialog).join(u' ').contains(QStringLiteral("Папка")); }));
            shown = dialog->size();
            EXPECT_EQ(iconsSqueezed(*dialog), QStringList());
            zelvo::testing::keepScreenshot(
                *dialog,
                QStringLiteral("file-dialog-400-%1").arg(theme->palette.isLight() ? "light" : "dark"));
            texts = dialogTexts(*dialog);
            dialog->reject();
        });
        const runner::DialogChoice choice =
            runner::nativeFileDialogs()->pickFolder(&window, QStringLiteral("Папка релиза"), dir.path());
        EXPECT_EQ(choice.outcome, runner::DialogChoice::Outcome::cancelled);
        EXPECT_LE(shown.width(), 400);
        EXPECT_LE(shown.height(), 600);
        // Whatever the dialog says is Russian: no word of Latin letters. Dates
        // are the system's.
        const QStringList words = texts.filter(QRegularExpression(QStringLiteral("^\\D*$")));
        EXPECT_EQ(words.filter(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))), QStringList())
            << texts.join(QStringLiteral(" | ")).toStdString();
    }
    QLocale::setDefault(before);
    qApp->setProperty("zelvoLightPalette", QVariant());
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
}
