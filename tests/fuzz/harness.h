#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <source_location>
#include <string_view>

// What every harness shares. A harness defines LLVMFuzzerTestOneInput; libFuzzer drives it
// in the fuzz build, replay_main.cpp feeds it the stored inputs in the normal one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fh::fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken invariant is a finding: it prints where and aborts, which both runners report.
void check(bool holds, std::string_view what,
           std::source_location where = std::source_location::current());

// A folder of this process's own, made on first use and removed when the process ends.
const std::filesystem::path& scratch();

// Replaces the file's content; a harness cannot go on without its input on disk.
void write(const std::filesystem::path& file, std::string_view content);

// Empties the folder, or makes it.
void clear_folder(const std::filesystem::path& folder);

}  // namespace fh::fuzz
