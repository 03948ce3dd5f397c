#pragma once

#include <sys/types.h>

namespace fh::platform {

// Collects a child the launcher does not wait for whenever it ends, so a long-running
// launcher gathers no zombies.
void reap_in_background(pid_t pid);

}  // namespace fh::platform
