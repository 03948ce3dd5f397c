// The command argument reader on any JSON text, against declarations of every kind and of
// wide, narrow and negative ranges. What it takes must be exactly what was given.
#include "core/arguments.h"

#include <array>
#include <nlohmann/json.hpp>

#include "harness.h"

namespace {

using fh::ArgKind;
using fh::ArgSpec;
using fh::fuzz::check;

constexpr std::array<ArgSpec, 6> declarations[] = {
    {{{"host", ArgKind::string},
      {"port", ArgKind::integer, 0, 65535},
      {"gameFolder", ArgKind::optional_string},
      {"send", ArgKind::boolean},
      {"any", ArgKind::integer, INT64_MIN, INT64_MAX},
      {"below", ArgKind::integer, -10, -5}}},
    {{{"json", ArgKind::string},
      {"autostart", ArgKind::boolean},
      {"path", ArgKind::optional_string},
      {"count", ArgKind::integer, 1, 1},
      {"big", ArgKind::integer, INT64_MAX - 1, INT64_MAX},
      {"small", ArgKind::integer, INT64_MIN, INT64_MIN + 1}}},
};

void check_taken(const fh::Arguments& args, const ArgSpec& declared, const nlohmann::json& given) {
    const nlohmann::json* value = nullptr;
    if (given.is_object()) {
        if (auto it = given.find(declared.key); it != given.end()) value = &*it;
    }
    switch (declared.kind) {
        case ArgKind::string:
            check(value && value->is_string() && *value == args.string(declared.key),
                  "a string is the one given");
            break;
        case ArgKind::optional_string: {
            const auto& taken = args.optional_string(declared.key);
            check(taken ? value && value->is_string() && *value == *taken
                        : !value || value->is_null(),
                  "an optional string is the one given, or none for missing and null");
            break;
        }
        case ArgKind::boolean:
            check(value && value->is_boolean() && *value == args.boolean(declared.key),
                  "a boolean is the one given");
            break;
        case ArgKind::integer: {
            auto n = args.integer(declared.key);
            check(n >= declared.min && n <= declared.max, "an integer is within its range");
            // JSON's own equality would take 2^64 - 7 for -7; compare as the number written.
            bool same = value && value->is_number_integer() &&
                        (value->is_number_unsigned() ? n >= 0 && value->get<std::uint64_t>() ==
                                                                     static_cast<std::uint64_t>(n)
                                                     : value->get<std::int64_t>() == n);
            check(same, "an integer is the number given");
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fh::fuzz::bytes(data, size);
    auto given = nlohmann::json::parse(input, nullptr, false);
    if (given.is_discarded()) given = nullptr;
    for (const auto& declared : declarations) {
        auto args = fh::Arguments::read("fuzz", declared, given);
        if (!args) {
            check(!args.error().empty(), "a refusal says why");
            continue;
        }
        for (const auto& entry : declared)
            check_taken(*args, entry, given);
    }
    return 0;
}
