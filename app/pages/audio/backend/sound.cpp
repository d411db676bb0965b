#include "app/pages/audio/backend/sound.h"

namespace zelvo {

void Sound::receiver(const CommandMsg&) {}

void Sound::setDefault() {}

} // namespace zelvo
