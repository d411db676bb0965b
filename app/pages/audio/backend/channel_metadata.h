#pragma once

#include "app/components/state/provider.h"
#include "app/components/state/subscription.h"

#include <memory>

namespace zelvo {

class AudioOutModelNotifier;
class ConnectionNotifier;

// Follows the overall connection state for the whole run and hands each
// change to the outputs model, which forgets the metadata and reads it anew
// after a connect.
class AudioChannelMetadata {
public:
    AudioChannelMetadata(ConnectionNotifier& connection, AudioOutModelNotifier& outputs);
    ~AudioChannelMetadata();

private:
    state::Subscription _status;
    std::shared_ptr<bool> _disposed = std::make_shared<bool>(false);
};

extern const state::Provider<AudioChannelMetadata> audioChannelMetadataProvider;

} // namespace zelvo
