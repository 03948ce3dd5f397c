#pragma once

#include <optional>
#include <string>

namespace fh::test {

// Sets (or with nothing, unsets) an environment variable of this process, as the launcher's
// own platform code will read it. The value is UTF-8.
void set_environment(const std::string& name, const std::optional<std::string>& value);

}  // namespace fh::test
