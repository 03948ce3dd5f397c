#include "data/game_process.h"

#include "core/text.h"
#include "data/client_package.h"
#include "data/ets2.h"
#include "platform/processes.h"

namespace fh {

namespace {

bool is_client_module(std::string_view name) {
    return starts_with_ignoring_ascii_case(name, client_package::client_module_prefix);
}

}  // namespace

std::optional<std::uint32_t> find_game_process() {
    return platform::find_process(ets2::executable_name);
}

std::string game_state() {
    auto pid = find_game_process();
    if (!pid) return "none";
    auto modules = platform::process_modules(*pid);
    if (!modules) return "ets2";
    for (const auto& module : *modules)
        if (is_client_module(module)) return "fernhaulers";
    return "ets2";
}

}  // namespace fh
