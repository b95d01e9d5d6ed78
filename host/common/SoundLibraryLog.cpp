/*
 * Installs an empty error handler in alsa-lib, which drops its messages.
 */
#include "host/common/SoundLibraryLog.h"

#include <alsa/asoundlib.h>  // snd_lib_error_set_handler

namespace {
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void quietSoundLibraryLog() { snd_lib_error_set_handler(quietAlsa); }
