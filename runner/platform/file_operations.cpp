/*
 * Maps each FileFailure to the English text that FileError carries as its what(), since
 * FileError's constructor calls this function. The first six kinds reuse the firmware file
 * channel's shared messages, and the others use fixed texts.
 */
#include "runner/platform/file_operations.h"

#include "app/engine/file_channels.h"

namespace zelvo::runner {

namespace messages = engine::firmware_file_messages;

const char* fileFailureText(FileFailure failure) {
    switch (failure) {
    case FileFailure::cannotRead:
        return messages::kCannotReadFile;
    case FileFailure::emptyOrTooLarge:
        return messages::kEmptyOrTooLarge;
    case FileFailure::cannotCreateTemp:
        return messages::kCannotCreateTemporary;
    case FileFailure::cannotWriteTemp:
        return messages::kCannotWriteTemporary;
    case FileFailure::cannotFinishWrite:
        return messages::kCannotFinishWriting;
    case FileFailure::verificationFailed:
        return messages::kWrittenFileUnverified;
    case FileFailure::cannotMove:
        return "Cannot move file";
    case FileFailure::cannotReplace:
        return "Cannot replace file";
    case FileFailure::cannotRemove:
        return "Cannot remove file";
    case FileFailure::locked:
        return "File is locked by another process";
    case FileFailure::cannotLock:
        return "Cannot lock file";
    }
    // The switch covers every enumerator. This return is reached only by a value outside them,
    // such as one cast from an integer, and it falls back to the read-failure text.
    return messages::kCannotReadFile;
}

} // namespace zelvo::runner
