#pragma once

#include "platform/child_process.h"
#include "platform/linux/child_start.h"

namespace fh::platform {

// run_child, with these variables set for the child in place of the launcher's own.
Result<ChildRun> run_child_with(const std::filesystem::path& program,
                                const std::vector<std::string>& args, std::string_view input,
                                const ChildVariables& variables);

}  // namespace fh::platform
