/*
 * Checks how the Android exchange service's replies become outcomes and model changes, with a
 * method-call handler on a local messenger playing the service. serve() installs that handler and
 * sets `served`, which the overridden channel provider reads when it builds the channel. A test
 * that never calls serve() therefore talks to a messenger with no handler, as on the desktop. The
 * handler records each call in `calls` and answers from `answers`, and await() turns a
 * callback-style call into a returned outcome.
 */
#include "app/pages/connection/backend/android_exchange.h"

#include "app/pages/connection/backend/connection_actions.h"
#include "tests/app/driver/connection_fixture.h"

#include <QTest>

using namespace zelvo;
using namespace zelvo::engine;
using zelvo::testing::ConnectionFixture;
using zelvo::testing::waitFor;

namespace {

// The exchange service as the Android form serves it: each method answers
// with what the test put in `answers` (absent: not implemented).
class AndroidExchangeTest : public ConnectionFixture {
protected:
    std::vector<state::Override> overrides() override {
        auto list = ConnectionFixture::overrides();
        // `served` is read when the container builds the channel, so serve() has to come before
        // the first exchange call in a test.
        list.push_back(state::overrideWith(androidExchangeChannelProvider, [this](state::ProviderContainer&) {
            return std::make_shared<AndroidExchangeChannel>(served ? &messenger : &unserved);
        }));
        return list;
    }

    void serve() {
        served = true;
        MethodChannel(&messenger, kAndroidExchangeChannel)
            .setMethodCallHandler([this](const MethodCall& call, std::shared_ptr<MethodResponder> reply) {
                calls.push_back(call);
                auto it = answers.find(call.method);
                if (it == answers.end())
                    reply->notImplemented();
                else if (const auto* error = std::get_if<MethodError>(&it->second))
                    reply->error(error->code, error->message);
                else
                    reply->success(std::get<EncodableValue>(it->second));
            });
    }

    // Starts the call, then pumps events until the callback has stored an outcome. If none
    // arrives, it records a failure and returns a default outcome.
    template <class T> ExchangeOutcome<T> await(std::function<void(ExchangeCallback<T>)> call) {
        std::optional<ExchangeOutcome<T>> outcome;
        call([&outcome](const ExchangeOutcome<T>& o) { outcome = o; });
        EXPECT_TRUE(waitFor([&outcome] { return outcome.has_value(); })) << "no answer";
        return outcome.value_or(ExchangeOutcome<T>{});
    }

    ExchangeOutcome<std::vector<std::string>> deviceList() {
        return await<std::vector<std::string>>([](auto done) { getBluetootDeviceList(done); });
    }

    bool served = false;
    LocalBinaryMessenger messenger;
    LocalBinaryMessenger unserved;
    std::map<std::string, std::variant<EncodableValue, MethodError>> answers;
    std::vector<MethodCall> calls;
};

} // namespace

TEST_F(AndroidExchangeTest, DeviceListRepliesAndTheirFailures) {
    struct Case {
        const char* name;
        std::variant<EncodableValue, MethodError> answer;
        std::vector<std::string> names;
        std::optional<std::string> failure;
    };
    // Each case pairs one answer with the names and failure it should produce. Elements that are
    // not texts are listed in their text form, so 7, true, null and 1.5 become "7", "true", "null"
    // and "1.5".
    const std::vector<Case> cases = {
        {"list of texts", EncodableValue(EncodableList{"Car", "Home"}), {"Car", "Home"}, std::nullopt},
        {"empty list", EncodableValue(EncodableList{}), {}, std::nullopt},
        {"elements in their text form",
         EncodableValue(EncodableList{"", int32_t{7}, true, EncodableValue(), 1.5}),
         {"", "7", "true", "null", "1.5"},
         std::nullopt},
        {"not a list", EncodableValue("Car"), {}, "Expected a list"},
        {"nothing", EncodableValue(), {}, "Expected a list"},
        {"service error",
         MethodError{"BT_OFF", "Bluetooth is off", {}},
         {},
         "Failed to get list: Bluetooth is off"},
    };
    serve();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers["get_bt_device_list"] = c.answer;
        auto outcome = deviceList();
        EXPECT_EQ(outcome.failure, c.failure);
        EXPECT_EQ(outcome.value, c.names);
    }
    ASSERT_FALSE(calls.empty());
    // The device list is requested with no arguments.
    EXPECT_TRUE(calls.back().arguments.isNull());
}

TEST_F(AndroidExchangeTest, OnTheDesktopNobodyServesAndEveryCallFailsCleanly) {
    // The error that comes from an unserved messenger. Every call below reports exactly this text.
    const std::string missing = "No handler on channel zelvo.exchange.android";
    EXPECT_EQ(deviceList().failure, missing) << "passed on without the list prefix";

    auto saved = await<std::optional<std::string>>(
        [](auto done) { appRef.read(connectionActionsProvider).savedBluetoothDevice(done); });
    EXPECT_EQ(saved.failure, missing);

    auto chosen = await<std::optional<std::string>>(
        [](auto done) { appRef.read(connectionActionsProvider).selectBluetooth("Car", done); });
    EXPECT_EQ(chosen.failure, missing);
    // The failed choice leaves the model's starting device in place.
    EXPECT_EQ(model().selectedBluetoothDevice, "Zelvo Hi-Res Audio");
}

TEST_F(AndroidExchangeTest, ServedDeviceChoice) {
    struct Case {
        const char* name;
        std::optional<std::variant<EncodableValue, MethodError>> answer;
        std::optional<std::string> value;
        bool failed;
        std::string selected;
    };
    const std::string kept = "Zelvo Hi-Res Audio";
    const std::vector<Case> cases = {
        {"text reply is the choice", EncodableValue("Car"), "Car", false, "Car"},
        {"nothing leaves the choice", EncodableValue(), std::nullopt, false, kept},
        {"not a text leaves the choice", EncodableValue(int32_t{3}), std::nullopt, false, kept},
        {"error leaves the choice", MethodError{"E", "refused", {}}, std::nullopt, true, kept},
        {"unknown method leaves the choice", std::nullopt, std::nullopt, true, kept},
    };
    serve();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The model, the answers and the recorded calls are reset for each case, so each case sees
        // one call and its own answer.
        connection().setState({});
        answers.clear();
        if (c.answer)
            answers["set_bt_device"] = *c.answer;
        calls.clear();
        auto outcome = await<std::optional<std::string>>(
            [](auto done) { appRef.read(connectionActionsProvider).selectBluetooth("Car", done); });
        EXPECT_EQ(outcome.value, c.value);
        EXPECT_EQ(!outcome.ok(), c.failed);
        EXPECT_EQ(model().selectedBluetoothDevice, c.selected);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "set_bt_device");
        // The chosen name is sent under the "data" key of a map.
        EXPECT_EQ(calls[0].arguments, EncodableValue(EncodableMap{{"data", "Car"}}));
    }

    answers["get_bt_device"] = EncodableValue("Home");
    auto saved = await<std::optional<std::string>>(
        [](auto done) { appRef.read(connectionActionsProvider).savedBluetoothDevice(done); });
    EXPECT_EQ(saved.value, "Home");
    EXPECT_EQ(model().selectedBluetoothDevice, "Zelvo Hi-Res Audio")
        << "reading the saved choice changes nothing";
}
