// Quiets the sound library's own messages while SDL probes for a sound card
// (alsa-lib writes them to stderr); whether sound works is said once by the
// host. In the browser there is no such library, and nothing to quiet.
#pragma once

void quietSoundLibraryLog();
