/*
 * Keeps the last band scan as a background record and stores it as JSON in the preferences store
 * so it survives restarts. save replaces the state at once and hands the encoded text to a
 * WriteChain, which writes queued texts in order on a later event-loop turn, reads each one back
 * to confirm it, and only logs failures. At construction, _load rebuilds the record from the
 * stored text and treats any text that breaks a check as no background at all. encode and _load
 * share one layout: version, first, last, step, and one six-number array or null for each step of
 * the range.
 */
#include "app/pages/fm_radio/backend/scan_cache.h"

#include "app/pages/fm_radio/backend/fm_scan_preferences.h"
#include "app/pages/fm_radio/backend/rds_decoder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

#include <nlohmann/json.hpp>

#include <array>
#include <deque>
#include <stdexcept>

namespace zelvo {

namespace {

using Json = nlohmann::ordered_json;

// Fields of a point in stored order: frequency, rssi, snr, multipath, offset, flags.
constexpr size_t kPointFields = 6;

std::optional<int64_t> integerOf(const Json& value) {
    // The unsigned case is checked first so values above INT64_MAX fail instead of wrapping.
    // Floats, strings and other types give nothing.
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    return std::nullopt;
}

std::optional<FmScanPoint> pointOf(const Json& entry, int64_t frequency) {
    if (!entry.is_array() || entry.size() != kPointFields)
        return std::nullopt;
    std::array<int64_t, kPointFields> v{};
    for (size_t i = 0; i < kPointFields; ++i) {
        const auto value = integerOf(entry[i]);
        if (!value)
            return std::nullopt;
        v[i] = *value;
    }
    // The stored frequency must equal the one its position implies (first 0, step 5, index 3 gives
    // 15), and each other field must lie in its range.
    if (v[0] != frequency || !fmWithin(v[1], 0, 127) || !fmWithin(v[2], 0, 127) || !fmWithin(v[3], 0, 100) ||
        !fmWithin(v[4], -128, 127) || !fmWithin(v[5], 0, 3))
        return std::nullopt;
    return FmScanPoint{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                       static_cast<int>(v[3]), static_cast<int>(v[4]), static_cast<int>(v[5])};
}

// The background record of a scan's range and points.
FmScanData background(int first, int last, int step, FmScanPoints points) {
    FmScanData record;
    record.first = first;
    record.last = last;
    record.step = step;
    // total counts every slot of the range, while count counts only the measured ones.
    record.total = static_cast<int>(points->size());
    record.points = std::move(points);
    record.count = record.received();
    return record;
}

} // namespace

// Writes reach the store one after another, in the order of the saves, each
// on a later turn of the event loop than the save that queued it.
struct FmScanBackgroundNotifier::WriteChain {
    std::shared_ptr<PreferencesStore> store;
    std::deque<std::string> queued;
    bool running = false;

    static void drain(const std::shared_ptr<WriteChain>& chain) {
        // Texts appended while the loop runs are written in the same pass.
        while (!chain->queued.empty()) {
            const std::string text = std::move(chain->queued.front());
            chain->queued.pop_front();
            try {
                chain->store->setString(kKey, text);
                // Reading the text back confirms the write. A mismatch and any store exception are
                // both only logged; that text is lost, and the texts after it are still written.
                if (chain->store->getString(kKey) != text)
                    throw std::runtime_error("Could not save the FM scan background");
            } catch (const std::exception& e) {
                qDebug().noquote() << "FM scan cache:" << e.what();
            }
        }
        chain->running = false;
    }

    static void append(const std::shared_ptr<WriteChain>& chain, std::string text) {
        chain->queued.push_back(std::move(text));
        // Only one drain is scheduled at a time: three saves in one turn queue three texts that
        // one drain writes in order.
        if (chain->running)
            return;
        chain->running = true;
        // The lambda holds the chain by shared pointer, so the chain and its store outlive the
        // notifier until the queue is empty.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [chain] { drain(chain); }, Qt::QueuedConnection);
    }
};

FmScanBackgroundNotifier::FmScanBackgroundNotifier(std::shared_ptr<PreferencesStore> store)
    : StateNotifier(store ? _load(store->getString(kKey)) : std::nullopt), _store(std::move(store)),
      _chain(std::make_shared<WriteChain>()) {
    _chain->store = _store;
}

// Queued writes still reach the store: the chain keeps it.
FmScanBackgroundNotifier::~FmScanBackgroundNotifier() = default;

void FmScanBackgroundNotifier::save(const FmScanData& scan) {
    // A scan with no measured point changes neither the state nor the store.
    if (scan.received() == 0)
        return;
    // The state takes the background form and shares the scan's points vector instead of copying
    // it, while the stored text is encoded from the full scan.
    setState(background(scan.first, scan.last, scan.step, scan.points));
    if (_store)
        WriteChain::append(_chain, encode(scan));
}

std::string FmScanBackgroundNotifier::encode(const FmScanData& scan) {
    Json points = Json::array();
    for (const auto& entry : *scan.points) {
        // Unmeasured slots are written as null, so each array index still maps to first + step ×
        // index.
        if (entry)
            points.push_back(
                {entry->frequency, entry->rssi, entry->snr, entry->multipath, entry->offset, entry->flags});
        else
            points.push_back(nullptr);
    }
    Json text = Json::object();
    text["version"] = kVersion;
    text["first"] = scan.first;
    text["last"] = scan.last;
    text["step"] = scan.step;
    text["points"] = std::move(points);
    return text.dump();
}

std::optional<FmScanData> FmScanBackgroundNotifier::_load(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    // Parsing without exceptions: malformed text comes back discarded instead of throwing.
    const Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto member = [&json](const char* key) -> const Json* {
        const auto it = json.find(key);
        return it == json.end() ? nullptr : &*it;
    };
    const Json* version = member("version");
    const Json* firstJson = member("first");
    const Json* lastJson = member("last");
    const Json* stepJson = member("step");
    const Json* pointsJson = member("points");
    // A missing or non-integer version also fails, because an empty optional never equals
    // kVersion.
    if (!version || !firstJson || !lastJson || !stepJson || !pointsJson || integerOf(*version) != kVersion ||
        !pointsJson->is_array())
        return std::nullopt;
    const auto first = integerOf(*firstJson);
    const auto last = integerOf(*lastJson);
    const auto step = integerOf(*stepJson);
    if (!first || !last || !step || !fmScanRangeValid(*first, *last, *step) ||
        pointsJson->size() != static_cast<size_t>((*last - *first) / *step + 1))
        return std::nullopt;
    auto points = std::make_shared<std::vector<std::optional<FmScanPoint>>>();
    points->reserve(pointsJson->size());
    bool any = false;
    for (size_t i = 0; i < pointsJson->size(); ++i) {
        const Json& entry = (*pointsJson)[i];
        if (entry.is_null()) {
            points->emplace_back();
            continue;
        }
        const auto point = pointOf(entry, *first + *step * static_cast<int64_t>(i));
        // A single bad entry rejects the whole record rather than leaving that slot empty.
        if (!point)
            return std::nullopt;
        points->push_back(point);
        any = true;
    }
    // A record made only of nulls counts as none, matching save, which never stores a scan without
    // points.
    if (!any)
        return std::nullopt;
    return background(static_cast<int>(*first), static_cast<int>(*last), static_cast<int>(*step),
                      std::move(points));
}

const state::Provider<FmScanBackgroundNotifier>
    fmScanBackgroundProvider("fmScanBackgroundProvider", [](state::ProviderContainer& c) {
        // The store is shared with fmScanPreferencesProvider rather than owned solely by the
        // notifier.
        return std::make_shared<FmScanBackgroundNotifier>(c.readShared(fmScanPreferencesProvider));
    });

} // namespace zelvo
