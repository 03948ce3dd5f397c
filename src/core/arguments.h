#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"

namespace fh {

// The types a command argument can have.
enum class ArgKind { string, optional_string, boolean, integer };

struct ArgSpec {
    std::string_view key;
    ArgKind kind;
    std::int64_t min = 0;  // integer range, both ends included
    std::int64_t max = 0;
};

// The arguments of one call, read and typed against the command's declaration. Reading
// happens once, before the command's work starts; the accessors cannot fail afterwards.
class Arguments {
  public:
    static Result<Arguments> read(std::string_view command, std::span<const ArgSpec> declarations,
                                  const nlohmann::json& given);

    const std::string& string(std::string_view key) const;
    // Missing and null both mean "not given".
    const std::optional<std::string>& optional_string(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;

  private:
    using Value = std::variant<std::string, std::optional<std::string>, bool, std::int64_t>;
    const Value& at(std::string_view key) const;

    std::vector<std::pair<std::string_view, Value>> values_;
};

}  // namespace fh
