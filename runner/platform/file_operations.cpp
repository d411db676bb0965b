#include "runner/platform/file_operations.h"

namespace zelvo::runner {

const char* fileFailureText(FileFailure failure) {
    switch (failure) {
    case FileFailure::cannotRead:
        return "Cannot read file";
    case FileFailure::emptyOrTooLarge:
        return "File is empty or too large";
    case FileFailure::cannotCreateTemp:
        return "Cannot create temporary file in selected folder";
    case FileFailure::cannotWriteTemp:
        return "Cannot write temporary file";
    case FileFailure::cannotFinishWrite:
        return "Cannot finish writing file";
    case FileFailure::verificationFailed:
        return "Written file verification failed";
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
    return "Cannot read file";
}

} // namespace zelvo::runner
