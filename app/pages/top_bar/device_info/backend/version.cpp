/*
 * Reads the platform's version replies into the DeviceVersionModel held by deviceVersionPrdr's
 * notifier. Every change goes through copyWith, which starts from the current model and hands each
 * field, with its optional counterpart in a Change, to takeChange. A caller therefore lists only
 * the fields it means to touch. The full version reply and the offered-bootloader reply write
 * separate fields, so they may arrive in either order, and setDefault clears the reported fields
 * but keeps the offer.
 */
#include "app/pages/top_bar/device_info/backend/version.h"

#include "app/components/state/app_ref.h"
#include "app/components/state/copy_with.h"

namespace zelvo {

namespace {
constexpr size_t kVersionWords = 12;
constexpr size_t kBootloaderWords = 4;
} // namespace

DeviceVersionModel DeviceVersionModel::copyWith(const Change& c) const {
    DeviceVersionModel next = *this;
    state::takeChange(next.dType, c.dType);
    state::takeChange(next.dModel, c.dModel);
    state::takeChange(next.dFrimwareName, c.dFrimwareName);
    state::takeChange(next.verFrimware, c.verFrimware);
    state::takeChange(next.verBootloader, c.verBootloader);
    state::takeChange(next.revPCB, c.revPCB);
    state::takeChange(next.type, c.type);
    state::takeChange(next.model, c.model);
    state::takeChange(next.firmwareName, c.firmwareName);
    state::takeChange(next.newBootlodaeFrimware, c.newBootlodaeFrimware);
    return next;
}

void DeviceVersionNotifier::update(int64_t dType, int64_t dModel, int64_t dFrimwareName,
                                   std::string verFrimware, std::string verBootloader, std::string revPCB,
                                   std::string type, std::string model, std::string firmwareName) {
    // The Change leaves newBootlodaeFrimware empty, so a "0 3 5" offer received earlier is not
    // wiped when a later "0 3 0" reply refreshes the rest.
    setState(state().copyWith({.dType = dType,
                               .dModel = dModel,
                               .dFrimwareName = dFrimwareName,
                               .verFrimware = std::move(verFrimware),
                               .verBootloader = std::move(verBootloader),
                               .revPCB = std::move(revPCB),
                               .type = std::move(type),
                               .model = std::move(model),
                               .firmwareName = std::move(firmwareName)}));
}

void DeviceVersionNotifier::newBootloaderFrimware(std::string version) {
    setState(state().copyWith({.newBootlodaeFrimware = std::move(version)}));
}

void DeviceVersionNotifier::updateModel() {
    // The model is rebuilt from defaults and only the offer is copied back, instead of going
    // through a Change. This resets the nine reported fields, for example verFrimware back to "-"
    // and dType back to 0.
    DeviceVersionModel fresh;
    fresh.newBootlodaeFrimware = state().newBootlodaeFrimware;
    setState(std::move(fresh));
}

const state::Provider<DeviceVersionNotifier>
    deviceVersionPrdr("deviceVersionPrdr",
                      [](state::ProviderContainer&) { return std::make_shared<DeviceVersionNotifier>(); });

void DeviceVersion::deviceVeceiver(const CommandMsg& msg) {
    // Twelve words are needed so that w[11] exists. Words 0–2 route the reply, 3–5 are the three
    // codes and 6–11 are the six texts.
    if (msg.split.size() < kVersionWords || !appRef.isSet())
        return;
    const auto type = msg.intAt(3), model = msg.intAt(4), firmware = msg.intAt(5);
    // If intAt cannot read any one of the three code words, the whole reply is dropped. The record
    // then keeps its previous codes and texts together rather than mixing old and new.
    if (!type || !model || !firmware)
        return;
    const auto& w = msg.split;
    appRef.read(deviceVersionPrdr).update(*type, *model, *firmware, w[6], w[7], w[8], w[9], w[10], w[11]);
}

void DeviceVersion::bootloaderNewVersion(const CommandMsg& msg) {
    // Four words are needed so that w[3], the offered version, exists.
    if (msg.split.size() < kBootloaderWords || !appRef.isSet())
        return;
    appRef.read(deviceVersionPrdr).newBootloaderFrimware(msg.split[3]);
}

void DeviceVersion::setDefault() {
    if (appRef.isSet())
        appRef.read(deviceVersionPrdr).updateModel();
}

} // namespace zelvo
