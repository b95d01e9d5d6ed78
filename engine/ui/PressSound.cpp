/*
 * Keeps the switch in one atomic flag, so threads need no lock.
 */
#include "engine/ui/PressSound.h"

#include <atomic>

namespace tp {

namespace {
std::atomic<bool> enabled{true};
}

void PressSound::setEnabled(bool on) { enabled.store(on); }

bool PressSound::isEnabled() { return enabled.load(); }

}  // namespace tp
