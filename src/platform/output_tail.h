#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fh::platform {

// The end of a stream of output, at most `limit` bytes, starting at a line's start when
// anything before it was dropped: a child's verdict is its last line, and a child printing
// hundreds of megabytes must not take as much memory.
class OutputTail {
  public:
    explicit OutputTail(std::size_t limit) : limit_(limit) {}

    void append(std::string_view bytes);
    // What is kept. A last line longer than the limit is kept as its end.
    std::string take() &&;

  private:
    void drop_front(std::size_t count);

    std::size_t limit_;
    std::string kept_;
    bool dropped_ = false;
    bool at_line_start_ = true;  // the kept bytes follow a line feed, or the stream's start
};

}  // namespace fh::platform
