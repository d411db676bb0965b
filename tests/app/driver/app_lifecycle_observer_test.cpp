/*
 * Tests that the lifecycle observer disconnects the USB link only on the detached state. Once it
 * watches the application, quitting also shuts the link down. The fixture replaces the link with a
 * spy that logs each call, so both the calls and their order are read from the log.
 */
#include "app/driver/app_lifecycle_observer.h"

#include "tests/app/driver/connection_fixture.h"

#include <QCoreApplication>
#include <QMetaObject>

using namespace zelvo;
using zelvo::testing::ConnectionFixture;
using zelvo::testing::EventLog;

using AppLifecycleObserverTest = ConnectionFixture;

TEST_F(AppLifecycleObserverTest, OnlyDetachingDisconnects) {
    AppLifecycleObserver observer;
    for (auto state : {AppLifecycleState::resumed, AppLifecycleState::inactive, AppLifecycleState::hidden,
                       AppLifecycleState::paused})
        observer.didChangeAppLifecycleState(state);
    EXPECT_TRUE(log.empty());
    observer.didChangeAppLifecycleState(AppLifecycleState::detached);
    EXPECT_EQ(log, EventLog{"disconnectUsb"});
}

TEST_F(AppLifecycleObserverTest, QuittingTheApplicationDetachesItThenShutsTheLinkDown) {
    AppLifecycleObserver observer;
    observer.watchApplicationQuit(*QCoreApplication::instance());
    // The signal is emitted directly through the meta-object system, so the observer reacts before
    // the check and the test application keeps running.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(log, (EventLog{"disconnectUsb", "shutdown"}));
}

TEST_F(AppLifecycleObserverTest, WatchEndsWithTheObserver) {
    {
        AppLifecycleObserver observer;
        observer.watchApplicationQuit(*QCoreApplication::instance());
    }
    // The observer has already been destroyed, so its connection to the signal is gone and nothing
    // is logged.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_TRUE(log.empty());
}
