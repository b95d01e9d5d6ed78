// The browser's audio has no library of its own that writes to a log.
#include "host/common/SoundLibraryLog.h"

void quietSoundLibraryLog() {}
