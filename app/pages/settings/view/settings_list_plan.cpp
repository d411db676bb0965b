/*
 * Works out which parts of the settings list to show for a section and a search query, and formats
 * the values that rows display. planSettingsList checks the camera timers first, then the two
 * fixed cards, then each section in order. Each section keeps only the setting indices that pass
 * settingMatches, and every match adds to `hits`. A port's camera timer can match only while that
 * port's power setting is the reversing camera. The remaining functions turn raw slider, delay,
 * temperature and clock values into row text.
 */
#include "app/pages/settings/view/settings_list_plan.h"

#include <QRegularExpression>

#include <cmath>

namespace zelvo {

namespace {

// Section ids compared with the `section` argument; kAll selects every section.
const QString kAll = QStringLiteral("all");
const QString kInterface = QStringLiteral("interface");
const QString kSystem = QStringLiteral("system");
const QString kCamera = QStringLiteral("camera");

// Searched with contains on the whole string, so a query matches any substring, even one spanning
// two words. An empty query always matches, because QString::contains with an empty string returns
// true.
const QString kInterfaceWords = QStringLiteral("интерфейс тема оформление тёмная светлая системная");
const QString kStatusWords = QStringLiteral("температура время дата часы платформа");

// Every port other than 1 maps to port 2's power setting.
int portPowerSetting(int port) {
    return port == 1 ? setting::usbPort1Power : setting::usbPort2Power;
}

} // namespace

bool settingMatches(const SettingsTable& table, int n, const QString& query) {
    if (query.isEmpty())
        return true;
    // The query is expected to be lower case already; only the searched text is lowered here.
    const SettingsCopy& copy = settingsCopy(n);
    const QString text = copy.title + QLatin1Char(' ') + copy.description + QLatin1Char(' ') +
                         table[static_cast<size_t>(n)].options.join(QLatin1Char(' '));
    return text.toLower().contains(query);
}

bool cameraTimerMatches(const SettingsTable& table, int port, const QString& query) {
    // A port that does not power the reversing camera has no timer row, whatever the query.
    if (table[static_cast<size_t>(portPowerSetting(port))].value != usbPortPower::reverseCamera)
        return false;
    const QString p = QString::number(port);
    // The port number is appended with and without spacing, so for port 2 both "usb2" and "порт 2"
    // match. The text is not lowered, so it relies on the literal being lower case.
    const QString words = QStringLiteral("таймер задержка отключения камеры после выхода из r usb") + p +
                          QStringLiteral(" usb ") + p + QStringLiteral(" порт ") + p +
                          QStringLiteral(" секунды");
    return words.contains(query);
}

SettingsListPlan planSettingsList(const SettingsTable& table, const QString& section, const QString& query) {
    SettingsListPlan plan;
    // Ports are checked 1 then 2, which keeps cameraTimers in that order.
    for (int port : {1, 2}) {
        if (cameraTimerMatches(table, port, query))
            plan.cameraTimers.push_back(port);
    }
    // Each card shows only under "all" or its own section, and only if the query is a substring of
    // its words.
    plan.interfaceCard = (section == kAll || section == kInterface) && kInterfaceWords.contains(query);
    plan.statusPanel = (section == kAll || section == kSystem) && kStatusWords.contains(query);
    plan.hits = (plan.interfaceCard ? 1 : 0) + (plan.statusPanel ? 1 : 0);
    for (const SettingsSection& s : settingsSections()) {
        // Sections with no settings never show. With a specific section, every other id is
        // skipped.
        if (s.settingIndices.empty() || (section != kAll && section != s.id))
            continue;
        SettingsListPlan::Shown shown{&s, {}};
        for (int n : s.settingIndices) {
            if (settingMatches(table, n, query))
                shown.settings.push_back(n);
        }
        // Timers count only inside the camera section. A camera section with no matching settings
        // but one matching timer still shows, with an empty settings list, and adds 1 to hits.
        const int timers = s.id == kCamera ? static_cast<int>(plan.cameraTimers.size()) : 0;
        if (shown.settings.empty() && timers == 0)
            continue;
        plan.hits += static_cast<int>(shown.settings.size()) + timers;
        plan.sections.push_back(std::move(shown));
    }
    return plan;
}

QString sliderValueText(const Parameter& parameter, int n, int value) {
    // The parking divider shows its raw value after "÷ " and ignores decimals and unit.
    if (n == setting::parkingDivider)
        return QStringLiteral("÷ ") + QString::number(value);
    // Scales by the number of decimals: value 110 with 1 decimal gives "11.0".
    const QString number =
        QString::number(value / std::pow(10.0, parameter.decimals), 'f', parameter.decimals);
    // The ACC cut-off always gets " В", whatever its parameter's unit.
    if (n == setting::accCutOff)
        return number + QStringLiteral(" В");
    return parameter.unit.isEmpty() ? number : number + QLatin1Char(' ') + parameter.unit;
}

QString usbDelayText(std::optional<double> seconds) {
    if (!seconds)
        return QStringLiteral("Нет данных");
    // Strips trailing zeros, and the dot if nothing is left after it: 2.500 becomes "2.5" and
    // 30.000 becomes "30". The 'f', 3 format always has a dot, so zeros before it stay.
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    QString text = QString::number(*seconds, 'f', 3);
    text.remove(trailingZeros);
    return text + QStringLiteral(" с");
}

QString boardTemperatureText(double celsius) {
    return QString::number(celsius, 'f', 1) + QStringLiteral(" °C");
}

QString platformTimeText(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    // Pads hour, minute, day and month to two digits. The year is not padded.
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(t.hour()) + QLatin1Char(':') + two(t.minute()) + QStringLiteral("  ") + two(d.day()) +
           QLatin1Char('.') + two(d.month()) + QLatin1Char('.') + QString::number(d.year());
}

} // namespace zelvo
