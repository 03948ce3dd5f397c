#pragma once

#include <functional>
#include <memory>

namespace fh {

// The pool that runs asynchronous commands. It grows whenever every thread is busy, so a
// long wait (a sign-in, a download) never holds up another command; idle threads retire.
// Its threads are detached: at exit they end with the process, as running tasks should.
class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void spawn(std::function<void()> task);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace fh
