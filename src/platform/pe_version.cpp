#include "platform/pe_version.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_stream.h"

namespace fh::platform {

namespace {

constexpr std::uint32_t rt_version = 16;
constexpr std::uint32_t vs_version_info = 1;
constexpr std::uint32_t fixed_info_signature = 0xFEEF04BD;
constexpr std::uint32_t subdirectory_flag = 0x80000000;
constexpr std::uint32_t named_entry_flag = 0x80000000;
// A version resource is a few kilobytes; anything far larger is not one.
constexpr std::uint64_t max_version_resource = 1 << 20;
constexpr std::uint64_t max_section_count = 0xFFFF;

std::uint16_t u16_at(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(u16_at(bytes, at)) |
           static_cast<std::uint32_t>(u16_at(bytes, at + 2)) << 16;
}

// Reads pieces of a file, refusing any piece that does not lie wholly inside it.
class Reader {
  public:
    explicit Reader(const std::filesystem::path& path) {
        if (auto file = FileReader::open(path, Links::follow)) file_.emplace(std::move(*file));
    }

    std::optional<std::string> read(std::uint64_t offset, std::uint64_t length) {
        if (!file_) return std::nullopt;
        auto size = file_->size();
        if (offset > size || length > size - offset) return std::nullopt;
        auto bytes = file_->read_at(offset, static_cast<std::size_t>(length));
        if (!bytes || bytes->size() != length) return std::nullopt;
        return std::move(*bytes);
    }

  private:
    std::optional<FileReader> file_;
};

struct Section {
    std::uint32_t address;
    std::uint32_t raw_size;
    std::uint32_t raw_offset;
};

class Image {
  public:
    Image(Reader& reader, std::vector<Section> sections)
        : reader_(reader), sections_(std::move(sections)) {}

    // The bytes at a relative virtual address, when they all lie in one section's file data.
    std::optional<std::string> read(std::uint64_t rva, std::uint64_t length) {
        for (const auto& s : sections_) {
            if (rva < s.address) continue;
            std::uint64_t into = rva - s.address;
            if (into > s.raw_size || length > s.raw_size - into) continue;
            return reader_.read(s.raw_offset + into, length);
        }
        return std::nullopt;
    }

  private:
    Reader& reader_;
    std::vector<Section> sections_;
};

struct Headers {
    std::uint32_t resource_rva;
    std::vector<Section> sections;
};

// The offset of the PE signature the DOS header points at, and the COFF header after it.
std::optional<std::pair<std::uint64_t, std::string>> read_coff(Reader& reader) {
    auto dos = reader.read(0, 64);
    if (!dos || dos->substr(0, 2) != "MZ") return std::nullopt;
    std::uint64_t pe = u32_at(*dos, 0x3C);
    auto coff = reader.read(pe, 24);
    if (!coff || coff->substr(0, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
    return std::pair{pe, std::move(*coff)};
}

std::optional<Headers> read_headers(Reader& reader) {
    auto found = read_coff(reader);
    if (!found) return std::nullopt;
    auto& [pe, coff] = *found;
    std::uint64_t section_count = u16_at(coff, 6);
    std::uint64_t optional_size = u16_at(coff, 20);
    auto optional = reader.read(pe + 24, optional_size);
    if (!optional || optional_size < 2) return std::nullopt;
    std::size_t count_at = 0;
    switch (u16_at(*optional, 0)) {
        case 0x10B:  // PE32
            count_at = 92;
            break;
        case 0x20B:  // PE32+
            count_at = 108;
            break;
        default:
            return std::nullopt;
    }
    // The resource table is the third data directory.
    std::size_t resource_at = count_at + 4 + 2 * 8;
    if (optional_size < resource_at + 8 || u32_at(*optional, count_at) < 3) return std::nullopt;
    Headers headers{u32_at(*optional, resource_at), {}};
    if (headers.resource_rva == 0 || section_count > max_section_count) return std::nullopt;
    auto table = reader.read(pe + 24 + optional_size, section_count * 40);
    if (!table) return std::nullopt;
    for (std::size_t i = 0; i < section_count; ++i) {
        std::size_t at = i * 40;
        headers.sections.push_back(
            {u32_at(*table, at + 12), u32_at(*table, at + 16), u32_at(*table, at + 20)});
    }
    return headers;
}

// The data offset of an entry of the resource directory at `directory` (relative to the
// resource table): the entry with this numeric id, or the first entry when no id is given.
std::optional<std::uint32_t> find_entry(Image& image, std::uint64_t table, std::uint64_t directory,
                                        std::optional<std::uint32_t> id) {
    auto head = image.read(table + directory, 16);
    if (!head) return std::nullopt;
    std::uint64_t count = std::uint64_t{u16_at(*head, 12)} + u16_at(*head, 14);
    auto entries = image.read(table + directory + 16, count * 8);
    if (!entries) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t name = u32_at(*entries, i * 8);
        if (id && ((name & named_entry_flag) != 0 || name != *id)) continue;
        return u32_at(*entries, i * 8 + 4);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> subdirectory(std::optional<std::uint32_t> entry) {
    if (!entry || (*entry & subdirectory_flag) == 0) return std::nullopt;
    return *entry & ~subdirectory_flag;
}

// VS_VERSIONINFO: length, value length, type, the key L"VS_VERSION_INFO", padding to a
// 32-bit boundary, then the VS_FIXEDFILEINFO value.
std::optional<FileVersion> fixed_file_version(std::string_view block) {
    constexpr std::string_view key{"V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32};
    constexpr std::size_t value_at = 40;
    constexpr std::size_t fixed_size = 52;
    if (block.size() < value_at + fixed_size) return std::nullopt;
    std::size_t length = u16_at(block, 0);
    std::size_t value_length = u16_at(block, 2);
    if (length > block.size() || length < value_at + fixed_size) return std::nullopt;
    if (block.substr(6, key.size()) != key || value_length < fixed_size) return std::nullopt;
    if (u32_at(block, value_at) != fixed_info_signature) return std::nullopt;
    return FileVersion{u32_at(block, value_at + 8), u32_at(block, value_at + 12)};
}

}  // namespace

bool is_pe_image(const std::filesystem::path& file) {
    Reader reader(file);
    return read_coff(reader).has_value();
}

std::optional<FileVersion> read_pe_file_version(const std::filesystem::path& file) {
    Reader reader(file);
    auto headers = read_headers(reader);
    if (!headers) return std::nullopt;
    Image image(reader, std::move(headers->sections));
    std::uint64_t table = headers->resource_rva;
    // Three levels: type, then name, then language (the first one present).
    auto names = subdirectory(find_entry(image, table, 0, rt_version));
    if (!names) return std::nullopt;
    auto languages = subdirectory(find_entry(image, table, *names, vs_version_info));
    if (!languages) return std::nullopt;
    auto data = find_entry(image, table, *languages, std::nullopt);
    if (!data || (*data & subdirectory_flag) != 0) return std::nullopt;
    auto entry = image.read(table + *data, 16);
    if (!entry) return std::nullopt;
    std::uint64_t size = u32_at(*entry, 4);
    if (size > max_version_resource) return std::nullopt;
    auto block = image.read(u32_at(*entry, 0), size);
    if (!block) return std::nullopt;
    return fixed_file_version(*block);
}

}  // namespace fh::platform
