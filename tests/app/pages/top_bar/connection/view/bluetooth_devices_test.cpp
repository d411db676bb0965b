/*
 * Tests the Bluetooth device chooser inside the transport card, against a fake exchange channel on
 * a local messenger. The fixture's handler logs every method and answers at once from `answers`.
 * Otherwise it parks the responder in `pending` until `release` answers it, which lets a test hold
 * the card in a loading state. The tests follow loading the saved choice, refreshing and
 * de-duplicating the paired list, choosing a device, the error shown for each failed call, and an
 * answer that arrives after the card is gone.
 */
#include "app/pages/connection/backend/android_exchange.h"
#include "app/pages/top_bar/connection/view/transport_card.h"
#include "tests/app/driver/connection_fixture.h"
#include "tests/app/driver/usb_link_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <map>
#include <variant>

using namespace zelvo;
using namespace zelvo::engine;
using namespace zelvo::testing;

namespace {

using Answer = std::variant<EncodableValue, MethodError>;

// The Bluetooth card over an exchange service that answers each method with
// what the test put in `answers`; a method without an answer gets none until
// `release` (a call still on its way).
class BluetoothDevicesTest : public ConnectionFixture {
protected:
    void SetUp() override {
        ConnectionFixture::SetUp();
        // The handler is registered after the base SetUp, so it is in place before any card opens
        // and calls methods.
        MethodChannel(&messenger, kAndroidExchangeChannel)
            .setMethodCallHandler([this](const MethodCall& call, std::shared_ptr<MethodResponder> reply) {
                calls.push_back(call.method);
                auto it = answers.find(call.method);
                if (it == answers.end()) {
                    // Only the latest responder per method is kept; a second unanswered call to
                    // the same method replaces it.
                    pending[call.method] = reply;
                    return;
                }
                answer(*reply, it->second);
            });
    }
    void TearDown() override {
        // The card goes first and the held responders are dropped before the base fixture tears
        // down.
        card.reset();
        pending.clear();
        ConnectionFixture::TearDown();
    }

    // The app's exchange channel is replaced with one on this test's messenger, so every call
    // reaches the handler above.
    std::vector<state::Override> overrides() override {
        auto list = ConnectionFixture::overrides();
        list.push_back(state::overrideWith(androidExchangeChannelProvider, [this](state::ProviderContainer&) {
            return std::make_shared<AndroidExchangeChannel>(&messenger);
        }));
        return list;
    }

    // An error answer goes out with its code and message; any other answer goes out as a success
    // with the value.
    static void answer(MethodResponder& reply, const Answer& a) {
        if (const auto* error = std::get_if<MethodError>(&a))
            reply.error(error->code, error->message);
        else
            reply.success(std::get<EncodableValue>(a));
    }

    // Waits until the card has really called the method, then answers it once and forgets it. A
    // method that is never called fails the test.
    void release(const std::string& method, const Answer& a) {
        ASSERT_TRUE(waitFor([&] { return pending.count(method) != 0; })) << method << " was not asked";
        auto reply = pending.at(method);
        pending.erase(method);
        answer(*reply, a);
    }

    BluetoothDevices& open() {
        card = std::make_unique<TransportCard>(ExchangeInterface::bluetoothSpp);
        card->resize(420, 400);
        card->show();
        return *card->findChild<BluetoothDevices*>();
    }

    // The chooser counts as settled when its list is enabled and no call is in flight.
    bool settled(const BluetoothDevices& devices) const {
        return devices.list()->isEnabled() && !devices.busy();
    }

    QStringList entries(const BluetoothDevices& devices) const {
        QStringList texts;
        for (int i = 0; i < devices.list()->count(); ++i)
            texts << devices.list()->itemText(i);
        return texts;
    }

    // The description is the word-wrapped label that is a direct child of the card; it is empty if
    // there is none.
    QString description() const {
        for (auto* label : card->findChildren<QLabel*>())
            if (label->wordWrap() && label->parentWidget() == card.get())
                return label->text();
        return {};
    }

    LocalBinaryMessenger messenger;
    std::map<std::string, Answer> answers;
    std::map<std::string, std::shared_ptr<MethodResponder>> pending;
    std::vector<std::string> calls;
    std::unique_ptr<TransportCard> card;
};

} // namespace

TEST_F(BluetoothDevicesTest, RestoresTheSavedChoiceAndListsEachPairedNameOnce) {
    BluetoothDevices& devices = open();
    EXPECT_EQ(card->objectName(), QStringLiteral("connection-card-bluetoothSpp"));
    // Until the saved choice arrives, the description shows the model's default device.
    EXPECT_EQ(description(), QStringLiteral("Zelvo Hi-Res Audio"));
    // The saved choice is still on its way: nothing can be chosen yet.
    EXPECT_FALSE(devices.list()->isEnabled());
    EXPECT_FALSE(devices.refreshButton()->isEnabled());
    EXPECT_EQ(devices.list()->placeholderText(), QStringLiteral("Загружаем выбор…"));

    release("get_bt_device", EncodableValue("Car kit"));
    ASSERT_TRUE(waitFor([&] { return settled(devices); }));
    EXPECT_EQ(model().selectedBluetoothDevice, "Car kit");
    EXPECT_EQ(description(), QStringLiteral("Car kit"));
    EXPECT_EQ(devices.list()->placeholderText(), QStringLiteral("Обновите список"));
    EXPECT_EQ(devices.refreshButton()->toolTip(), QStringLiteral("Обновить список устройств"));

    answers["get_bt_device_list"] =
        EncodableValue(EncodableList{"Phone", " ", "", "Car kit", "Phone", "Tablet"});
    devices.refreshButton()->click();
    ASSERT_TRUE(waitFor([&] { return settled(devices); }));
    EXPECT_EQ(devices.names(), (std::vector<std::string>{"Phone", "Car kit", "Tablet"}));
    EXPECT_EQ(entries(devices), (QStringList{"Car kit", "Phone", "Tablet"}));
    EXPECT_EQ(devices.list()->currentText(), QStringLiteral("Car kit"));
    // The object name joins the names with "|" and then adds the current choice.
    EXPECT_EQ(devices.list()->objectName(), QStringLiteral("bluetooth-devices-Phone|Car kit|Tablet-Car kit"));

    answers["set_bt_device"] = EncodableValue("Tablet");
    // Index 2 is "Tablet" in the combo above. The set answer confirms it, and the list then leads
    // with it.
    devices.list()->activated(2);
    ASSERT_TRUE(waitFor([&] { return settled(devices) && model().selectedBluetoothDevice == "Tablet"; }));
    EXPECT_EQ(entries(devices), (QStringList{"Tablet", "Phone", "Car kit"}));
    EXPECT_FALSE(devices.error());

    // An empty list keeps the chosen device and says why the list is empty.
    answers["get_bt_device_list"] = EncodableValue(EncodableList{});
    devices.refreshButton()->click();
    ASSERT_TRUE(waitFor([&] { return settled(devices); }));
    // Only the chosen device stays in the combo.
    EXPECT_EQ(entries(devices), QStringList{"Tablet"});
    bool emptyShown = false;
    for (auto* label : devices.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Нет сопряжённых устройств. Сохранённый выбор оставлен."))
            emptyShown = label->isVisibleTo(&devices);
    EXPECT_TRUE(emptyShown);
}

TEST_F(BluetoothDevicesTest, FailuresAreToldUnderTheChooserAndKeepWhatWasThere) {
    // A failed load of the saved choice shows an error and keeps the model's default device.
    answers["get_bt_device"] = MethodError{"BT_OFF", "Bluetooth is off", {}};
    BluetoothDevices& devices = open();
    ASSERT_TRUE(waitFor([&] { return settled(devices); }));
    EXPECT_EQ(devices.error(), QStringLiteral("Не удалось загрузить сохранённое устройство"));
    EXPECT_EQ(model().selectedBluetoothDevice, "Zelvo Hi-Res Audio");

    answers["get_bt_device_list"] = EncodableValue(EncodableList{"Phone"});
    devices.refreshButton()->click();
    // A later successful refresh clears the error.
    ASSERT_TRUE(waitFor([&] { return settled(devices) && !devices.error(); }));

    // An answer that is not a list counts as a failure.
    answers["get_bt_device_list"] = EncodableValue("not a list");
    devices.refreshButton()->click();
    ASSERT_TRUE(waitFor([&] { return settled(devices); }));
    EXPECT_EQ(devices.error(), QStringLiteral("Не удалось получить устройства"));
    EXPECT_EQ(devices.names(), std::vector<std::string>{"Phone"}) << "the previous names stay";

    answers["set_bt_device"] = MethodError{"NO_DEVICE", "gone", {}};
    // choose sends the set directly. Its failure leaves the model's device as it was.
    devices.choose("Phone");
    ASSERT_TRUE(waitFor([&] { return settled(devices); }));
    EXPECT_EQ(devices.error(), QStringLiteral("Не удалось выбрать устройство"));
    EXPECT_EQ(model().selectedBluetoothDevice, "Zelvo Hi-Res Audio");
}

TEST_F(BluetoothDevicesTest, AnAnswerAfterTheCardIsGoneChangesNothing) {
    open();
    // The card is destroyed while its saved-choice request is still waiting for an answer.
    card.reset();
    release("get_bt_device", EncodableValue("Car kit"));
    // Queued events run, so any delivery the answer posted has its chance to change the model.
    drainPostedEvents();
    EXPECT_EQ(model().selectedBluetoothDevice, "Zelvo Hi-Res Audio");
}
