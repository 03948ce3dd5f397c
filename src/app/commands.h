#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/app_handle.h"
#include "core/config.h"
#include "core/result.h"
#include "core/runtime.h"

namespace fh {

// What every command body may reach: the application, the build settings and the pool.
struct Context {
    AppHandle& app;
    const Config& config;
    Runtime& runtime;
};

// Ordered, because several answers have a fixed key order the page and its tests rely on.
using Answer = Result<nlohmann::ordered_json>;
// Takes the one answer of a call, from whichever thread finishes it.
using Responder = std::function<void(Answer)>;

// Runs one call from the page. Answers false (and never calls the responder) when the name
// is not a command; otherwise the responder gets exactly one answer, now for synchronous
// commands, later from the pool for asynchronous ones.
bool handle_command(const Context& context, std::string_view name, const nlohmann::json& arguments,
                    Responder responder);

// The names of every command, in table order.
std::vector<std::string_view> command_names();

}  // namespace fh
