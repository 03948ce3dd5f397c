#include "platform/output_tail.h"

namespace fh::platform {

void OutputTail::append(std::string_view bytes) {
    kept_.append(bytes);
    // Trimmed only now and then, so each byte is moved a bounded number of times.
    if (kept_.size() > 2 * limit_) drop_front(kept_.size() - limit_);
}

void OutputTail::drop_front(std::size_t count) {
    at_line_start_ = kept_[count - 1] == '\n';
    kept_.erase(0, count);
    dropped_ = true;
}

std::string OutputTail::take() && {
    if (kept_.size() > limit_) drop_front(kept_.size() - limit_);
    if (dropped_ && !at_line_start_) {
        if (auto line_end = kept_.find('\n'); line_end != std::string::npos)
            kept_.erase(0, line_end + 1);
    }
    return std::move(kept_);
}

}  // namespace fh::platform
