#include "support/pe_fixture.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

namespace fh::test {

namespace {

constexpr std::uint32_t section_rva = 0x1000;

void put16(std::string& image, std::size_t at, std::uint16_t value) {
    image[at] = static_cast<char>(value & 0xFF);
    image[at + 1] = static_cast<char>(value >> 8);
}

void put32(std::string& image, std::size_t at, std::uint32_t value) {
    put16(image, at, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(image, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t most(PeVersion v) {
    return static_cast<std::uint32_t>(v.major) << 16 | v.minor;
}

std::uint32_t least(PeVersion v) {
    return static_cast<std::uint32_t>(v.build) << 16 | v.revision;
}

}  // namespace

std::string pe_with_version(PeVersion file, PeVersion product) {
    using namespace pe_layout;
    constexpr std::size_t file_alignment = 0x200;
    constexpr std::size_t content = version_block_end - resources;
    constexpr std::size_t raw_size =
        (content + file_alignment - 1) / file_alignment * file_alignment;
    std::string image(resources + raw_size, '\0');

    // DOS header, then the PE signature and the COFF header.
    image[0] = 'M';
    image[1] = 'Z';
    put32(image, pe_offset_field, 0x40);
    image.replace(0x40, 4, std::string_view("PE\0\0", 4));
    put16(image, 0x44, 0x8664);  // x86-64
    put16(image, section_count_field, 1);
    put16(image, 0x54, 240);     // size of the optional header
    put16(image, 0x56, 0x0022);  // executable, large-address aware

    // PE32+ optional header.
    constexpr std::size_t opt = 0x58;
    put16(image, opt, 0x20B);
    put32(image, opt + 32, 0x1000);  // section alignment
    put32(image, opt + 36, static_cast<std::uint32_t>(file_alignment));
    put32(image, opt + 56, section_rva + 0x1000);                   // size of image
    put32(image, opt + 60, static_cast<std::uint32_t>(resources));  // size of headers
    put16(image, opt + 68, 2);                                      // Windows GUI
    put32(image, opt + 108, 16);                                    // data directories
    put32(image, resource_rva_field, section_rva);
    put32(image, resource_rva_field + 4, static_cast<std::uint32_t>(content));

    // The section header of .rsrc.
    image.replace(section_table, 5, ".rsrc");
    put32(image, section_table + 8, static_cast<std::uint32_t>(content));
    put32(image, section_table + 12, section_rva);
    put32(image, section_table + 16, static_cast<std::uint32_t>(raw_size));
    put32(image, section_raw_offset_field, static_cast<std::uint32_t>(resources));
    put32(image, section_table + 36, 0x40000040);  // initialised data, readable

    // The resource tree: type RT_VERSION, name 1, language 0x409, then the data entry.
    auto directory = [&](std::size_t at, std::uint32_t id, std::uint32_t target) {
        put16(image, at + 14, 1);
        put32(image, at + 16, id);
        put32(image, at + 20, target);
    };
    directory(resources, 16, 0x80000000 | 0x18);
    directory(resources + 0x18, 1, 0x80000000 | 0x30);
    directory(resources + 0x30, 0x409, 0x48);
    put32(image, data_entry, section_rva + static_cast<std::uint32_t>(version_block - resources));
    put32(image, data_entry + 4, static_cast<std::uint32_t>(version_block_end - version_block));

    // VS_VERSIONINFO with its VS_FIXEDFILEINFO.
    put16(image, version_block, static_cast<std::uint16_t>(version_block_end - version_block));
    put16(image, version_block + 2, 52);
    constexpr std::string_view key = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < key.size(); ++i)
        put16(image, version_block + 6 + 2 * i, static_cast<std::uint16_t>(key[i]));
    put32(image, signature_field, 0xFEEF04BD);
    put32(image, signature_field + 4, 0x00010000);
    put32(image, signature_field + 8, most(file));
    put32(image, signature_field + 12, least(file));
    put32(image, signature_field + 16, most(product));
    put32(image, signature_field + 20, least(product));
    put32(image, signature_field + 24, 0x3F);
    put32(image, signature_field + 32, 0x00040004);  // Windows NT, 32-bit API
    put32(image, signature_field + 36, 1);           // an application
    return image;
}

void write_pe_with_version(const std::filesystem::path& path, PeVersion file, PeVersion product) {
    std::filesystem::create_directories(path.parent_path());
    auto image = pe_with_version(file, product);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out) throw std::runtime_error("could not write " + path.string());
}

}  // namespace fh::test
