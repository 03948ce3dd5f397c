#include "platform/process_exit.h"

#include <windows.h>

#include "platform/windows/handles.h"

namespace fh::platform {

bool wait_for_exit(std::uint32_t pid) {
    if (pid == 0) return false;
    Handle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!process) return false;
    ::WaitForSingleObject(process.get(), INFINITE);
    return true;
}

}  // namespace fh::platform
