#pragma once

#include <functional>
#include <string_view>

#include "app/commands.h"
#include "shell/engine.h"

namespace fh::shell {

// The host's side of the page's bridge (bridge.js), the same over every engine: each call the
// page sends runs here, and its answer goes back on the window thread through the engine's
// queue, which events take too, so the page sees both in the order they were sent.
class Bridge {
  public:
    // Gets a call's answer on the window thread, once.
    using Reply = std::function<void(const Answer&)>;

    Bridge(Engine& engine, const Context& context) : engine_(engine), context_(context) {}
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Runs one call, given as the JSON text the page sent; window thread only.
    void call(std::string_view text, Reply reply);

  private:
    Engine& engine_;
    Context context_;
};

}  // namespace fh::shell
