/*
 * Checks every routed page of the app shell against a simulated platform: that a live theme switch
 * leaves no text or icon in the other theme's colours, and that the FM, settings and car pages fit
 * each window size. The PageScreens fixture connects a custom HID link to the simulated backend in
 * SetUp and counts the answers to a marker request. After each navigation, quiesce sends that
 * marker and waits for its answer, so every earlier request has been answered before any check
 * runs. Each test opens pages by route, sometimes prepares them with a tab switch or a click, runs
 * its checks and saves a screenshot named by page, size and theme. The scanning helpers look at
 * the visible widget tree, including the content held inside FitToBox views.
 */
#include "app/components/navigation/open_app_section.h"
#include "app/components/navigation/route_names.h"
#include "app/components/navigation/settings_tools.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/interface_theme.h"
#include "app/components/widgets/fit_to_box.h"
#include "app/components/widgets/text_tone.h"
#include "app/driver/connection_state.h"
#include "app/driver/distributor.h"
#include "app/driver/usb_custom_hid.h"
#include "app/pages/fm_radio/view/fm_dashboard.h"
#include "app/pages/home/view/home_dashboard.h"
#include "app/pages/my_car/view/vehicle_cards.h"
#include "tests/app/components/navigation/shell_fixture.h"
#include "tests/sim/sim_link.h"
#include "tests/support/layout_checks.h"
#include "tests/support/sent_commands.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace zelvo::testing {
namespace {

// The visible texts under `root` still in a colour of the other theme: a text
// coloured once, when its page was built, keeps it after a live switch.
QStringList textsInTheOtherTheme(const QWidget& root, const AppPalette& shown) {
    // The palette of the opposite theme, built from the negated light flag.
    const AppPalette other(!shown.isLight());
    const TextTone tones[] = {TextTone::primary, TextTone::secondary, TextTone::accent, TextTone::error,
                              TextTone::good,    TextTone::warning,   TextTone::inverse};
    QSet<QRgb> stale;
    for (TextTone tone : tones)
        stale.insert(toneColor(other, tone).rgb());
    // A tone drawn the same in both themes cannot show a stale text, so its colour is taken out of
    // the stale set; only colours that belong to the other theme alone are left.
    for (TextTone tone : tones)
        stale.remove(toneColor(shown, tone).rgb());
    QStringList found;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        // Only labels and buttons with a non-empty text are checked; every other widget, and an
        // empty label or button, is skipped.
        if ((!label || label->text().isEmpty()) && (!button || button->text().isEmpty()))
            continue;
        // Hidden widgets are skipped, and the colour compared is the palette colour of the
        // widget's own foreground role, not a fixed text role.
        if (w->isVisibleTo(&root) && stale.contains(w->palette().color(w->foregroundRole()).rgb()))
            found << (label ? label->text() : button->text());
    }
    return found;
}

// The widgets under `root` and inside the scaled views under it, whose
// content is a widget tree of its own.
QList<const QWidget*> widgetsShownUnder(const QWidget& root) {
    // Walks the children of `root` and, for each visible FitToBox, recurses into its content, so
    // the inner widgets follow the box in the list and are filtered by visibility within that
    // content.
    QList<const QWidget*> all;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&root))
            continue;
        all << w;
        if (const auto* box = qobject_cast<const FitToBox*>(w))
            for (const QWidget* inner : widgetsShownUnder(*box->content()))
                all << inner;
    }
    return all;
}

// The colour a glyph is drawn in: that of its most opaque pixels.
std::optional<QRgb> glyphInk(const QPixmap& pixmap) {
    // Converted to ARGB32 so that pixel() returns a colour with its alpha channel, whatever the
    // pixmap's own format.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    std::map<QRgb, int> inks;
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            // A more opaque pixel restarts the count, so only the pixels at the highest alpha seen
            // are tallied. For example, pixels at alpha 128 red, 255 white, 255 white and 255
            // black give {white: 2, black: 1}, and the result is white.
            if (qAlpha(px) > most) {
                most = qAlpha(px);
                inks.clear();
            }
            // `most > 0` keeps fully transparent pixels out, so a blank pixmap leaves the map
            // empty and yields nullopt.
            if (most > 0 && qAlpha(px) == most)
                ++inks[px & RGB_MASK];
        }
    if (inks.empty())
        return std::nullopt;
    // On a tie, max_element keeps the first of the largest counts, which is the smallest QRgb key
    // in the map's order.
    return std::max_element(inks.begin(), inks.end(), [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

// The visible icons under `root` still drawn in a colour of the other theme:
// an icon drawn once, when its page was built, keeps it after a live switch.
QStringList iconsInTheOtherTheme(const QWidget& root, const AppPalette& shown) {
    const AppPalette other(!shown.isLight());
    auto inks = [](const AppPalette& palette) {
        // Besides the text tones, an icon may be drawn in the palette's onAccent or outline
        // colour, so both count as inks.
        std::vector<QColor> colors{palette.onAccent(), palette.outline()};
        for (TextTone tone : {TextTone::primary, TextTone::secondary, TextTone::accent, TextTone::error,
                              TextTone::good, TextTone::warning, TextTone::inverse})
            colors.push_back(toneColor(palette, tone));
        return colors;
    };
    // Antialiased edges and the opacity of a disabled icon move a channel by a step or two.
    auto near = [](QRgb a, const QColor& b) {
        return std::abs(qRed(a) - b.red()) <= 3 && std::abs(qGreen(a) - b.green()) <= 3 &&
               std::abs(qBlue(a) - b.blue()) <= 3;
    };
    // The inks of the theme now shown; other-theme inks equal to one of them are dropped from the
    // stale list by exact comparison.
    const std::vector<QColor> own = inks(shown);
    std::vector<QColor> stale;
    for (const QColor& c : inks(other))
        if (std::find(own.begin(), own.end(), c) == own.end())
            stale.push_back(c);
    QStringList found;
    // Reports the kind of image, the widget's object name, its parent's object name and the ink in
    // hex, for a glyph whose ink lies within the tolerance of any stale colour.
    auto check = [&](const QWidget* w, const QPixmap& pixmap, const QString& what) {
        const std::optional<QRgb> ink = glyphInk(pixmap);
        if (ink && std::any_of(stale.begin(), stale.end(), [&](const QColor& c) { return near(*ink, c); }))
            found << QStringLiteral("%1 %2 in %3 (%4)")
                         .arg(what, w->objectName(),
                              w->parentWidget() ? w->parentWidget()->objectName() : QString(),
                              QColor(*ink).name());
    };
    for (const QWidget* w : widgetsShownUnder(root)) {
        // A label is checked only when it holds a pixmap.
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->pixmap().isNull())
            check(w, label->pixmap(), QStringLiteral("picture"));
        // A button's icon is rendered at its icon size and in the Disabled mode when the button is
        // disabled, to match what is on screen.
        if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->icon().isNull())
            check(w,
                  button->icon().pixmap(button->iconSize(),
                                        button->isEnabled() ? QIcon::Normal : QIcon::Disabled),
                  QStringLiteral("icon of \"%1\"").arg(button->text()));
        // Each tab icon of a tab bar is checked on its own and named by its tab text.
        if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (!tabs->tabIcon(i).isNull())
                    check(w, tabs->tabIcon(i).pixmap(tabs->iconSize()),
                          QStringLiteral("tab \"%1\"").arg(tabs->tabText(i)));
    }
    return found;
}

// Every page of the route table in both themes, at the desktop size and at the
// narrowest window, on a simulated platform that has answered all it was asked.
// Each theme is switched to while the page is shown.
class PageScreens : public ShellTest {
protected:
    // One page to capture: the name used in traces and screenshot names, the route, the route
    // arguments, and an optional step run on the page after it opens.
    struct Screen {
        const char* name;
        const char* route;
        RouteArguments arguments;
        std::function<void(QWidget* page)> prepare;
    };

    // Turns off USB auto-connect, so the link connects only through the explicit connectUsb below.
    // It then starts the shell at 1300x800 with the HID provider overridden to use the simulated
    // backend, waits for the connected state, and counts every received message that begins with
    // the marker answer. The final quiesce drains the requests sent at start-up.
    void SetUp() override {
        harness.store->setBool(kAutoConnectUsbHidPreference, false);
        start(1300, 800, {state::overrideWith(usbCustomHidProvider, [this](state::ProviderContainer&) {
                  UsbLinkOptions options;
                  options.backend = backend;
                  return std::make_shared<UsbCustomHid>(options);
              })});
        usbHid().connectUsb();
        ASSERT_TRUE(waitFor([this] {
            return harness.container().read(connectionState).state().generalStatus == WorkState::connected;
        }));
        _answers = distributor().rxController().stream().listen([this](const CommandMsgRef& message) {
            // rfind with position 0 is a starts-with test on the message text.
            if (message->text.rfind(kMarkerAnswer, 0) == 0)
                ++_markers;
        });
        quiesce();
    }

    // The platform answers in order: once the answer to a last request is in,
    // every earlier one has been dispatched.
    void quiesce() {
        // The count is taken before sending, so an answer counted earlier cannot satisfy this
        // wait.
        const int before = _markers;
        ASSERT_EQ(sendAsPage(kMarker), WorkState::ok);
        ASSERT_TRUE(waitFor([&] { return _markers > before; }));
        settle();
    }

    // Navigates, lets the UI settle and drains the page's requests. If the screen has a prepare
    // step, it runs after that and drains again, since a click such as the reload button can send
    // new requests.
    void open(const Screen& screen) {
        openAppSection(page(), QString::fromLatin1(screen.route), screen.arguments);
        settle();
        quiesce();
        if (screen.prepare) {
            screen.prepare(page());
            quiesce();
        }
    }

    // Selects dark, then light, while the page stays shown. After each switch it waits until every
    // HomeDashboard's background matches the palette's page background. It then expects no text
    // and no icon left in the other theme's colours, and saves a screenshot named `<name>_dark` or
    // `<name>_light`.
    void keepBothThemes(const QString& name) {
        for (auto [mode, theme] :
             {std::pair{ThemeMode::dark, "dark"}, std::pair{ThemeMode::light, "light"}}) {
            harness.container().read(interfaceThemeProvider).select(mode);
            settle();
            for (auto* dashboard : page()->findChildren<HomeDashboard*>())
                ASSERT_TRUE(waitFor([dashboard] {
                    return dashboard->background() == appColors(dashboard).pageBackground();
                }));
            const QStringList stale = textsInTheOtherTheme(*harness.root, appColors(harness.root.get()));
            EXPECT_TRUE(stale.isEmpty()) << name.toStdString() << ' ' << theme << ": "
                                         << stale.join(QStringLiteral(" | ")).toStdString();
            const QStringList staleIcons = iconsInTheOtherTheme(*harness.root, appColors(harness.root.get()));
            EXPECT_TRUE(staleIcons.isEmpty()) << name.toStdString() << ' ' << theme << ": "
                                              << staleIcons.join(QStringLiteral(" | ")).toStdString();
            keepScreenshot(*harness.root, name + QLatin1Char('_') + QLatin1String(theme));
        }
    }

    // The tab and click helpers build prepare steps. tab(i) selects index i on the first QTabBar
    // found, and click(name) clicks the button with that object name. Each does nothing when the
    // widget is absent. Tool pages are reached through their group's route plus a SettingsTool
    // argument.
    static std::vector<Screen> screens() {
        auto tab = [](int index) {
            return [index](QWidget* page) {
                if (auto* tabs = page->findChild<QTabBar*>())
                    tabs->setCurrentIndex(index);
            };
        };
        auto click = [](const char* name) {
            return [name](QWidget* page) {
                if (auto* button = page->findChild<QAbstractButton*>(QString::fromLatin1(name)))
                    button->click();
            };
        };
        return {
            {"home", routes::home, {}, {}},
            {"loudness", routes::loudness, {}, {}},
            {"filters", routes::channelFilter, {}, {}},
            {"fm", routes::fmRadio, {}, {}},
            {"mycar", routes::myCar, {}, {}},
            {"mycar-lighting", routes::myCar, {}, tab(1)},
            {"controls", routes::externalControl, {}, click("control-reload")},
            {"can", routes::canBus, {}, {}},
            {"settings", routes::baseSettings, {}, {}},
            {"camera", routes::rearCamera, {}, {}},
            {"tool-connection", routes::platform, SettingsTool(SettingsTool::connection), {}},
            {"tool-information", routes::platform, SettingsTool(SettingsTool::information), {}},
            {"tool-update", routes::platform, SettingsTool(SettingsTool::update), {}},
            {"tool-maker", routes::platform, SettingsTool(SettingsTool::firmwareMaker), {}},
            {"tool-console", routes::diagnostics, SettingsTool(SettingsTool::console), {}},
            {"tool-registers", routes::diagnostics, SettingsTool(SettingsTool::registers), {}},
            {"tool-log", routes::diagnostics, SettingsTool(SettingsTool::log), {}},
        };
    }

    // The request sent by quiesce and the prefix its answer is recognised by: the request text
    // followed by a space.
    static constexpr const char* kMarker = "0 3";
    static constexpr const char* kMarkerAnswer = "0 3 ";
    // A single simulated backend per fixture, handed to the USB link built in SetUp.
    std::shared_ptr<sim::SimulatedBackend> backend = simulatedBackend();
    state::Subscription _answers;
    int _markers = 0;
};

// Runs every screen at 1300x800 and at 400x800. For example, the "fm" screen at 400x800 leaves the
// screenshots fm_400x800_dark and fm_400x800_light. After each size the shell returns to the home
// page.
TEST_F(PageScreens, EveryPageFollowsALiveThemeSwitchWideAndNarrow) {
    for (const QSize size : {QSize(1300, 800), QSize(400, 800)}) {
        harness.root->resize(size);
        settle();
        for (const Screen& screen : screens()) {
            SCOPED_TRACE(screen.name);
            open(screen);
            keepBothThemes(QStringLiteral("%1_%2x%3")
                               .arg(QLatin1String(screen.name))
                               .arg(size.width())
                               .arg(size.height()));
        }
        openAppSection(page(), QString::fromLatin1(routes::home));
        settle();
    }
}

// The window sizes a user meets: the desktop with the side menu, a middle
// width, and the narrowest window.
const QSize kWindowSizes[] = {QSize(1300, 800), QSize(900, 700), QSize(400, 600)};

// Builds a screenshot name; for example, ("fm-layout", 900x700) gives "fm-layout_900x700".
QString sizeName(const char* page, QSize size) {
    return QStringLiteral("%1_%2x%3").arg(QLatin1String(page)).arg(size.width()).arg(size.height());
}

// Whether `inner`, in `outer`'s coordinates, lies wholly within it.
bool inside(const QWidget* inner, const QWidget* outer) {
    // Maps the origin of `inner` into `outer`, then asks whether the rectangle of inner's size
    // placed there is wholly contained in outer's rect.
    return outer->rect().contains(QRect(inner->mapTo(outer, QPoint(0, 0)), inner->size()));
}

// At each window size the FM dashboard must have no cut box and no text scaled below 11. No widget
// may be cut sideways, except that the narrow layout lets the preset strip scroll. Every preset
// chip must exist, lie inside its parent and be at least 60 wide.
TEST_F(PageScreens, FmRadioFitsEveryWindow) {
    for (const QSize size : kWindowSizes) {
        SCOPED_TRACE(size.width());
        harness.root->resize(size);
        settle();
        open({"fm", routes::fmRadio, {}, {}});
        auto* dashboard = page()->findChild<FmRadioDashboard*>();
        ASSERT_NE(dashboard, nullptr);
        EXPECT_EQ(boxesCut(*dashboard), QStringList());
        EXPECT_EQ(textsScaledBelow(*dashboard, 11), QStringList());
        const FmDashboardLayout& layout = dashboard->layoutClass();
        QStringList cut = widgetsCutSideways(*page());
        // The narrow strip scrolls sideways by design.
        if (!layout.wide)
            cut = cut.filter(QRegularExpression(QStringLiteral("^(?!fm-preset)")));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
        // One row is required only when the wide layout leaves at least 900 across. For example,
        // if the width were 1000 and the margin 20, then 1000 − 40 − 28 = 932 ≥ 900, and one row
        // is required.
        const bool oneRow = layout.wide && dashboard->width() - 2 * layout.margin - 28 >= 900;
        std::set<int> rows;
        for (int n = 1; n <= kFmPresetSlots; ++n) {
            QWidget* chip = dashboard->control(QStringLiteral("fm-preset-%1").arg(n));
            ASSERT_NE(chip, nullptr);
            // Inside the strip's scaled content, or the row it scrolls.
            EXPECT_TRUE(inside(chip, chip->parentWidget())) << "chip " << n << " is cut";
            EXPECT_GE(chip->width(), 60) << "chip " << n;
            // Chips in one row share a y, so the set holds one entry per row.
            rows.insert(chip->y());
        }
        if (oneRow) {
            EXPECT_EQ(rows.size(), 1u) << "ten chips in one row";
        }
        keepScreenshot(*harness.root, sizeName("fm-layout", size));
    }
}

// At each size, every status caption except the two values must be under two line spacings tall,
// that is on one line, and must lie inside the status box. A search that matches nothing must then
// show an empty state nearly as wide as the scroll area, with each text tall enough for its
// wrapped height.
TEST_F(PageScreens, SettingsStatusAndEmptySearchFitEveryWindow) {
    for (const QSize size : kWindowSizes) {
        SCOPED_TRACE(size.width());
        harness.root->resize(size);
        settle();
        open({"settings", routes::baseSettings, {}, {}});
        auto* status = page()->findChild<QWidget*>(QStringLiteral("settings-platform-status"));
        ASSERT_NE(status, nullptr);
        auto* temperature = status->findChild<QLabel*>(QStringLiteral("settings-board-temperature"));
        auto* time = status->findChild<QLabel*>(QStringLiteral("settings-platform-time"));
        for (QLabel* caption : status->findChildren<QLabel*>()) {
            if (caption == temperature || caption == time || caption->text().isEmpty())
                continue;
            EXPECT_LT(caption->height(), 2 * caption->fontMetrics().lineSpacing())
                << caption->text().toStdString() << " wraps";
            EXPECT_TRUE(inside(caption, status)) << caption->text().toStdString();
        }
        // Side by side, the two values stand on one line.
        if (temperature->parentWidget()->y() == time->parentWidget()->y()) {
            // Compared in the status box's coordinates, since the two labels sit in different
            // parents.
            EXPECT_EQ(temperature->mapTo(status, QPoint()).y(), time->mapTo(status, QPoint()).y());
        }

        auto* search = page()->findChild<QLineEdit*>(QStringLiteral("settings-search"));
        // A query that no setting matches.
        search->setText(QStringLiteral("нет такой настройки"));
        // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to run the
        // page's search.
        emit search->textEdited(search->text());
        settle();
        QWidget* empty = nullptr;
        // Several widgets may carry this name; the last visible one is taken.
        for (QWidget* shown : page()->findChildren<QWidget*>(QStringLiteral("settings-not-found")))
            if (shown->isVisibleTo(page()))
                empty = shown;
        ASSERT_NE(empty, nullptr);
        auto* scroll = page()->findChild<QWidget*>(QStringLiteral("settings-content-scroll"));
        // The empty state may fall short of the scroll area's width by at most 24 pixels.
        EXPECT_GE(empty->width(), scroll->width() - 24) << "the empty state collapses";
        for (QLabel* text : empty->findChildren<QLabel*>()) {
            if (!text->text().isEmpty()) {
                // A label shorter than its heightForWidth at its current width would clip its
                // wrapped text.
                EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
            }
        }
        keepScreenshot(*harness.root, sizeName("settings-empty-search", size));
        // The search is cleared, and the edit signalled, so the next window size starts from the
        // full settings page.
        search->clear();
        emit search->textEdited(QString());
        settle();
    }
}

// At each size no widget of the car page may be cut sideways. Each visible overview must place its
// caption box at or below its drawing and inside itself, and each vehicle tab must be at least as
// wide as its text.
TEST_F(PageScreens, MyCarShowsItsTextsWholeInEveryWindow) {
    for (const QSize size : kWindowSizes) {
        SCOPED_TRACE(size.width());
        harness.root->resize(size);
        settle();
        open({"mycar", routes::myCar, {}, {}});
        const QStringList cut = widgetsCutSideways(*page());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
        for (auto* overview : page()->findChildren<VehicleOverview*>()) {
            if (!overview->isVisibleTo(page()))
                continue;
            // The caption wraps under the drawing instead of ending in "…".
            const QRectF caption = overview->captionBox();
            EXPECT_GE(caption.top(), overview->drawing()->geometry().bottom()) << caption.height();
            EXPECT_TRUE(QRectF(overview->rect()).contains(caption));
        }
        auto* tabs = page()->findChild<QTabBar*>(QStringLiteral("vehicle-tabs"));
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
                << tabs->tabText(i).toStdString();
        keepScreenshot(*harness.root, sizeName("mycar-layout", size));
    }
}

} // namespace
} // namespace zelvo::testing
