#include "shell/bridge.h"

#include <utility>

namespace fh::shell {

void Bridge::call(std::string_view text, Reply reply) {
    handle_message(context_, engine_.window(), text,
                   [this, reply = std::move(reply)](Answer answer) {
                       engine_.post([reply, answer = std::move(answer)] { reply(answer); });
                   });
}

}  // namespace fh::shell
