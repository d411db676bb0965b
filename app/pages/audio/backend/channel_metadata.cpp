/*
 * Bridges the overall connection state to the outputs model. The constructor subscribes to
 * generalStatus and forwards every change as connected or not connected. If the link is already up
 * at construction, it also posts one deferred "connected" call to the Qt event loop. The shared
 * _disposed flag lets that deferred call detect that this object was destroyed before it ran.
 */
#include "app/pages/audio/backend/channel_metadata.h"

#include "app/driver/connection_state.h"
#include "app/pages/audio/backend/audio_out_notifier.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zelvo {

AudioChannelMetadata::AudioChannelMetadata(ConnectionNotifier& connection, AudioOutModelNotifier& outputs) {
    if (connection.state().generalStatus == WorkState::connected) {
        // Already connected when made: runs after the current handler returns,
        // unless this object is gone by then.
        std::weak_ptr<bool> disposed = _disposed;
        // With Qt::QueuedConnection, the lambda runs later on the application object's event loop,
        // not inside the constructor.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [disposed, &outputs] {
                // Runs only while the flag still exists and the destructor has not set it.
                if (auto flag = disposed.lock(); flag && !*flag)
                    outputs.metadataConnection(true);
            },
            Qt::QueuedConnection);
    }
    // The first function picks generalStatus out of the model; the callback receives the new and
    // the previous status, and only the new one is used.
    _status = connection.select(
        [](const ConnectionModel& m) { return m.generalStatus; },
        [&outputs](WorkState next, WorkState) { outputs.metadataConnection(next == WorkState::connected); });
}

// Setting the flag is what stops a queued connect call that has not yet run.
AudioChannelMetadata::~AudioChannelMetadata() {
    *_disposed = true;
}

const state::Provider<AudioChannelMetadata>
    audioChannelMetadataProvider("audioChannelMetadataProvider", [](state::ProviderContainer& c) {
        return std::make_shared<AudioChannelMetadata>(c.read(connectionState), c.read(audioOutPdr));
    });

} // namespace zelvo
