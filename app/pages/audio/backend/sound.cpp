/*
 * Routes each sound-section message. The snapshot receiver sees it first and, when it consumes the
 * message, nothing else does. Otherwise the command number picks a part receiver or reaches an
 * app-wide notifier directly. setDefault resets the five part receivers one after another.
 */
#include "app/pages/audio/backend/sound.h"

#include "app/components/state/app_ref.h"
#include "app/pages/audio/backend/audio_out_notifier.h"
#include "app/pages/audio/backend/dsp_snapshot.h"
#include "app/pages/audio/backend/level_detector.h"

namespace zelvo {

void Sound::receiver(const CommandMsg& msg) {
    if (appRef.read(dspSnapshotProvider).receive(msg))
        return;
    switch (msg.command) {
    case 0:
        // The buffer must be written before the notifier is told, because getLevelDetector copies
        // the buffer contents.
        appRef.read(levlDetectorData).copyFrom(msg.buffer);
        appRef.read(levelDetectorPrdr).getLevelDetector();
        break;
    case 2:
        _soundSettings.receiver(msg);
        break;
    case 3:
        _audioOut.receiverVolume(msg);
        break;
    case 4:
        _audioEffects.receiver(msg);
        break;
    case 6:
        _soundSource.receiver(msg);
        break;
    case 13:
        _soundFilter.receiverGain(msg);
        break;
    case 14:
        _soundFilter.receiverGroup(msg);
        break;
    case 16:
    // Commands 16, 17 and 44 all carry output metadata and share one handler, which checks the
    // message itself.
    case 17:
    case 44:
        appRef.read(audioOutPdr).receiveMetadata(msg);
        break;
    case 18:
        _soundFilter.receiverEq(msg);
        break;
    case 19:
        _soundFilter.receiverBypass(msg);
        break;
    case 20:
        _soundFilter.receiverCrossover(msg);
        break;
    case 21:
        _audioOut.receiverDelay(msg);
        break;
    case 24:
        _audioOut.receiverPhase(msg);
        break;
    default:
        // Any other command is dropped without effect.
        break; // notifications, preset names, copies and effects the tool does not mirror
    }
}

void Sound::setDefault() {
    _audioOut.setDefault();
    _soundSource.setDefault();
    _soundSettings.setDefault();
    _soundFilter.setDefault();
    _audioEffects.setDefault();
}

} // namespace zelvo
