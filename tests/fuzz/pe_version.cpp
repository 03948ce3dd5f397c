// The PE version reader on any file. Reading is pure: bytes after the ones a found version
// was read from cannot change it.
#include "platform/pe_version.h"

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fh::fuzz::check;
    static const auto file = fh::fuzz::scratch() / "eurotrucks2.exe";
    auto input = fh::fuzz::bytes(data, size);
    fh::fuzz::write(file, input);
    auto version = fh::platform::read_pe_file_version(file);
    if (!version) return 0;
    check(input.starts_with("MZ"), "only a PE file has a version");
    fh::fuzz::write(file, std::string(input) + std::string(4096, '\xFF'));
    auto again = fh::platform::read_pe_file_version(file);
    check(again == version, "bytes appended after the image leave its version as it was");
    return 0;
}
