#include "platform/cores.h"

#include <sched.h>

#include <cerrno>
#include <thread>

namespace fh::platform {

unsigned usable_cores() {
    // The set grows until it holds every processor the kernel knows of.
    for (int count = 1024; count <= (1 << 20); count *= 2) {
        cpu_set_t* set = CPU_ALLOC(count);
        if (set == nullptr) break;
        auto size = CPU_ALLOC_SIZE(count);
        int got = ::sched_getaffinity(0, size, set);
        int usable = got == 0 ? CPU_COUNT_S(size, set) : 0;
        int error = errno;
        CPU_FREE(set);
        if (got == 0) return usable > 0 ? static_cast<unsigned>(usable) : 1;
        if (error != EINVAL) break;
    }
    auto all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}

}  // namespace fh::platform
