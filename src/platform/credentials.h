#pragma once

#include <optional>
#include <string>

#include "core/result.h"

// The account token in the system's credential store: one entry for the target
// "Fernhaulers/launcher" (a generic credential on Windows, a Secret Service item on Linux).
namespace fh::platform {

inline constexpr const char* token_target = "Fernhaulers/launcher";
// The largest token the store takes, in bytes.
inline constexpr std::size_t token_limit = 2560;

// The stored token; nothing when none is stored, the store cannot be read, or the stored
// bytes are empty or not valid UTF-8.
std::optional<std::string> read_token();

// Stores the token, replacing any earlier one. Fails with the system's message for the
// error, a space and its code as "(0x" and eight upper-case hexadecimal digits ")".
Result<void> store_token(const std::string& token);

// Forgets the token; every failure (none stored, in particular) is ignored.
void delete_token();

}  // namespace fh::platform
