#pragma once

#include "app/driver/section_receiver.h"
#include "app/pages/audio/backend/sound_parts.h"

namespace zelvo {

// Receiver of section 4 (sound): the snapshot check sees each message first;
// what it does not consume is routed by its command number to the part
// receiver that owns the data. Its reset puts the audio models back to their
// defaults; the level detector, the grouping flags and the output groups and
// names stay.
class Sound : public ResettableReceiver {
public:
    void receiver(const CommandMsg& msg) override;
    void setDefault() override;

private:
    AudioOut _audioOut;
    SoundSource _soundSource;
    SoundSettings _soundSettings;
    SoundFilter _soundFilter;
    AudioEffects _audioEffects;
};

} // namespace zelvo
