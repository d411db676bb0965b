#pragma once

#include "app/components/state/app_ref.h"
#include "app/components/state/view/provider_scope.h"
#include "app/engine/view/window_size_service.h"
#include "app/main.h"
#include "app/zelvo_app.h"
#include "tests/support/recording_preferences_store.h"

#include <QApplication>
#include <QPalette>
#include <memory>

namespace zelvo::testing {

// The application started as the program starts it, on an in-memory store.
// Undoes what start-up changes process-wide (the app-wide handle, the one-time
// initialisation, the application's theme) when it goes.
class AppHarness {
public:
    explicit AppHarness(std::shared_ptr<RecordingPreferencesStore> preferences =
                            std::make_shared<RecordingPreferencesStore>())
        : store(std::move(preferences)) {
        appRef.releaseForTests();
        resetAppInitializationForTests();
    }
    ~AppHarness() {
        root.reset();
        appRef.releaseForTests();
        resetAppInitializationForTests();
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        qApp->setProperty("zelvoLightPalette", QVariant());
    }

    AppHarness& start(std::vector<state::Override> overrides = {}) {
        root = runApp(windowSize, store, std::move(overrides));
        return *this;
    }

    state::ProviderScope& scope() const { return *static_cast<state::ProviderScope*>(root.get()); }
    state::ProviderContainer& container() const { return scope().container(); }
    ZelvoApp& app() const { return *static_cast<ZelvoApp*>(scope().child()); }

    std::shared_ptr<RecordingPreferencesStore> store;
    engine::WindowSizeService windowSize;
    std::unique_ptr<QWidget> root;
};

} // namespace zelvo::testing
