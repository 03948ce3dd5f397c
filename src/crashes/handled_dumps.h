#pragma once

#include <cstddef>
#include <string>
#include <vector>

// "crash-reports.json": the names of the dumps the user has answered, oldest first.
namespace fh::crashes {

inline constexpr std::size_t handled_dumps_kept = 200;
// 200 names of at most 255 bytes, each byte at most six in JSON, fit in a third of this.
inline constexpr std::size_t handled_dumps_max_bytes = 1 << 20;

// The list; a missing, broken or larger file than `handled_dumps_max_bytes`, or anything but
// an array of strings, is the empty list.
std::vector<std::string> load_handled_dumps();

// Writes the list back, keeping the newest names; a failed write is ignored (the dumps
// may then be offered once more).
void store_handled_dumps(std::vector<std::string> names);

}  // namespace fh::crashes
