// Steam's quoted key-value lines (read_quoted_values): the first line is the key, the rest
// the file. Each value, written back as a line of its own, must read the same, and Windows
// line breaks must read as bare line feeds do.
#include <algorithm>
#include <string>

#include "core/text.h"
#include "harness.h"
#include "steam/install.h"

namespace {

using fh::fuzz::check;

std::string escaped(std::string_view value) {
    std::string out(value);
    fh::replace_all(out, "\\", "\\\\");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fh::fuzz::bytes(data, size);
    auto line_end = std::min(input.find('\n'), input.size());
    auto key = input.substr(0, line_end);
    auto text = input.substr(std::min(line_end + 1, input.size()));

    auto values = fh::read_quoted_values(text, key);
    auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    check(values.size() <= lines, "at most one value a line");

    std::string unix_text(text);
    fh::replace_all(unix_text, "\r\n", "\n");
    check(fh::read_quoted_values(unix_text, key) == values,
          "a carriage return before a line feed belongs to the line break");

    for (const auto& value : values) {
        check(value.find('\n') == std::string::npos, "a value stays on its line");
        auto line = "\t\"" + std::string(key) + "\"\t\t\"" + escaped(value) + "\"\r\n";
        check(fh::read_quoted_values(line, key) == std::vector<std::string>{value},
              "a value written back as a line reads the same");
    }
    return 0;
}
