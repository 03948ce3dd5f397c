#include "inputs.h"

#include <fmt/format.h>

#include <fstream>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/sha256.h"

namespace fh::bench {

Result<std::string> write_random_file(const std::filesystem::path& path, std::uint64_t size,
                                      std::uint64_t seed) {
    if (auto made = create_folders(path.parent_path()); !made) return fail(made.error());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot write " + path.string());
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
    Sha256 hash;
    for (std::uint64_t left = size; left > 0;) {
        for (auto& word : block)
            word = random();
        auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size() * 8));
        std::string_view bytes(reinterpret_cast<const char*>(block.data()), piece);
        hash.update(bytes);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        left -= piece;
    }
    out.close();
    if (!out) return fail("cannot write " + path.string());
    return hash.finish_hex();
}

Result<std::vector<PackageFile>> write_package(const std::filesystem::path& folder,
                                               std::size_t count, std::uint64_t total) {
    // Sizes in the proportions 1 to 8, like a game mod's mix of small and large archives.
    std::vector<std::uint64_t> weights(count);
    std::uint64_t weight_sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        weight_sum += weights[i] = 1 + (i * 5) % 8;
    std::vector<PackageFile> files;
    std::uint64_t written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t size = i + 1 == count ? total - written : total / weight_sum * weights[i];
        PackageFile file{.path = fmt::format("data/part{:03}.scs", i), .size = size};
        auto digest = write_random_file(folder / file.path, size, 1000 + i);
        if (!digest) return fail(digest.error());
        file.sha256 = *digest;
        written += size;
        files.push_back(std::move(file));
    }
    return files;
}

Result<void> write_list(const std::filesystem::path& list, const std::vector<PackageFile>& files) {
    std::string text;
    for (const auto& file : files)
        text += fmt::format("{} {} {}\n", file.size, file.sha256, file.path);
    return write_file_atomic(list, text);
}

Result<std::vector<PackageFile>> read_list(const std::filesystem::path& list) {
    auto text = read_file(list);
    if (!text) return fail(text.error().text);
    std::istringstream lines(*text);
    std::vector<PackageFile> files;
    PackageFile file;
    while (lines >> file.size >> file.sha256 >> file.path)
        files.push_back(file);
    return files;
}

}  // namespace fh::bench
