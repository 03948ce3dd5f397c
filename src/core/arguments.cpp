#include "core/arguments.h"

#include <fmt/format.h>

#include <stdexcept>

namespace fh {

namespace {

std::string missing(std::string_view command, std::string_view key) {
    return fmt::format("command {} missing required key {}", command, key);
}

std::string wrong(std::string_view command, std::string_view key, std::string_view expected) {
    return fmt::format("invalid args `{}` for command `{}`: expected {}", key, command, expected);
}

}  // namespace

Result<Arguments> Arguments::read(std::string_view command, std::span<const ArgSpec> declarations,
                                  const nlohmann::json& given) {
    Arguments args;
    for (const auto& declared : declarations) {
        const nlohmann::json* value = nullptr;
        if (given.is_object()) {
            auto it = given.find(declared.key);
            if (it != given.end()) value = &*it;
        }
        switch (declared.kind) {
            case ArgKind::optional_string:
                if (value == nullptr || value->is_null()) {
                    args.values_.emplace_back(declared.key, std::optional<std::string>());
                } else if (value->is_string()) {
                    args.values_.emplace_back(
                        declared.key, std::optional<std::string>(value->get<std::string>()));
                } else {
                    return fail(wrong(command, declared.key, "a string or null"));
                }
                break;
            case ArgKind::string:
                if (value == nullptr) return fail(missing(command, declared.key));
                if (!value->is_string()) return fail(wrong(command, declared.key, "a string"));
                args.values_.emplace_back(declared.key, value->get<std::string>());
                break;
            case ArgKind::boolean:
                if (value == nullptr) return fail(missing(command, declared.key));
                if (!value->is_boolean()) return fail(wrong(command, declared.key, "a boolean"));
                args.values_.emplace_back(declared.key, value->get<bool>());
                break;
            case ArgKind::integer: {
                if (value == nullptr) return fail(missing(command, declared.key));
                auto expected = fmt::format("an integer from {} to {}", declared.min, declared.max);
                std::int64_t n = 0;
                if (value->is_number_integer() && value->is_number_unsigned()) {
                    auto u = value->get<std::uint64_t>();
                    // Cast to signed, a number past 2^63 would land in a negative range.
                    if (declared.max < 0 || u > static_cast<std::uint64_t>(declared.max)) {
                        return fail(wrong(command, declared.key, expected));
                    }
                    n = static_cast<std::int64_t>(u);
                } else if (value->is_number_integer()) {
                    n = value->get<std::int64_t>();
                } else {
                    return fail(wrong(command, declared.key, expected));
                }
                if (n < declared.min || n > declared.max)
                    return fail(wrong(command, declared.key, expected));
                args.values_.emplace_back(declared.key, n);
                break;
            }
        }
    }
    return args;
}

const Arguments::Value& Arguments::at(std::string_view key) const {
    for (const auto& [name, value] : values_) {
        if (name == key) return value;
    }
    throw std::logic_error(fmt::format("argument {} was not declared", key));
}

const std::string& Arguments::string(std::string_view key) const {
    return std::get<std::string>(at(key));
}

const std::optional<std::string>& Arguments::optional_string(std::string_view key) const {
    return std::get<std::optional<std::string>>(at(key));
}

bool Arguments::boolean(std::string_view key) const {
    return std::get<bool>(at(key));
}

std::int64_t Arguments::integer(std::string_view key) const {
    return std::get<std::int64_t>(at(key));
}

}  // namespace fh
