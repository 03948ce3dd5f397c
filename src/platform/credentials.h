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

// The store's failures a player can act on, each with the store's own words as its detail.
inline constexpr const char* keyring_missing_text =
    "No keyring is running to keep the sign-in: start your desktop's keyring and try again.";
inline constexpr const char* keyring_locked_text =
    "The keyring is locked: unlock it and try again.";
inline constexpr const char* keyring_silent_text =
    "The keyring did not answer in time: unlock it and try again.";

// The stored token; nothing when none is stored or the stored bytes are empty or not valid
// UTF-8. Fails when the store cannot be asked (none running, locked, no answer in time).
Result<std::optional<std::string>> read_token();

// Stores the token, replacing any earlier one. Fails with a text naming a store that cannot
// be asked, else with the system's message for the error, a space and its code as "(0x" and
// eight upper-case hexadecimal digits ")".
Result<void> store_token(const std::string& token);

// Forgets the token; none stored counts as done. Fails when the store cannot be asked.
Result<void> delete_token();

}  // namespace fh::platform
