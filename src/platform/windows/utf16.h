#pragma once

#include <string>
#include <string_view>

// The one pair of text conversions at the Win32 boundary: the launcher keeps UTF-8 inside and
// speaks UTF-16 only in the call itself.
namespace fh::platform {

// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::wstring to_utf16(std::string_view text);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view text);

}  // namespace fh::platform
