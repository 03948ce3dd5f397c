#include "platform/cores.h"

#include <windows.h>

#include <bit>
#include <cstdint>

namespace fh::platform {

unsigned usable_cores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    // A process whose threads span processor groups has no one mask: it may use them all.
    DWORD all = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return all > 0 ? static_cast<unsigned>(all) : 1;
}

}  // namespace fh::platform
