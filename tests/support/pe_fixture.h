#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fh::test {

// Four version numbers, as a version resource holds them.
struct PeVersion {
    std::uint16_t major, minor, build, revision;
};

// A small 64-bit PE image whose resource section holds one version resource (RT_VERSION,
// id 1, US English) with these file and product versions.
std::string pe_with_version(PeVersion file, PeVersion product);
void write_pe_with_version(const std::filesystem::path& path, PeVersion file, PeVersion product);

// Where pe_with_version puts the fields a test may damage.
namespace pe_layout {
inline constexpr std::size_t pe_offset_field = 0x3C;           // e_lfanew
inline constexpr std::size_t section_count_field = 0x46;       // COFF NumberOfSections (16 bits)
inline constexpr std::size_t resource_rva_field = 0x58 + 128;  // data directory 2
inline constexpr std::size_t section_table = 0x58 + 240;       // the one section, .rsrc
inline constexpr std::size_t section_raw_offset_field = section_table + 20;
inline constexpr std::size_t resources = 0x200;  // the section's file data
inline constexpr std::size_t type_entry_offset_field = resources + 16 + 4;
inline constexpr std::size_t data_entry = resources + 0x48;     // RVA and size of the block
inline constexpr std::size_t version_block = resources + 0x58;  // VS_VERSIONINFO
inline constexpr std::size_t signature_field = version_block + 40;
inline constexpr std::size_t version_block_end = signature_field + 52;
}  // namespace pe_layout

}  // namespace fh::test
