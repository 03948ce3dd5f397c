#include "shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

#include "core/text.h"

namespace fh::shell {

const Asset* find_asset(std::string_view path) {
    if (path == "/") path = "/index.html";
    auto table = assets();
    auto it = std::lower_bound(table.begin(), table.end(), path,
                               [](const Asset& a, std::string_view p) { return a.path < p; });
    if (it == table.end() || it->path != path) return nullptr;
    return &*it;
}

std::string_view content_type(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> types{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
        {".webp", "image/webp"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"},
    }};
    auto slash = path.rfind('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        auto extension = name.substr(dot);
        for (const auto& [known, type] : types) {
            if (equal_ignoring_ascii_case(known, extension)) return type;
        }
    }
    return "application/octet-stream";
}

std::string_view cache_control(std::string_view path) {
    if (path == "/index.html") return "no-cache";
    if (path.starts_with("/assets/")) return "max-age=31536000, immutable";
    return "max-age=86400";
}

Result<std::string> unpack(const Asset& asset) {
    auto* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return fail("out of memory");
    std::string out;
    std::array<uint8_t, 65536> buffer;
    auto* next_in = reinterpret_cast<const uint8_t*>(asset.brotli.data());
    std::size_t available_in = asset.brotli.size();
    BrotliDecoderResult result;
    do {
        uint8_t* next_out = buffer.data();
        std::size_t available_out = buffer.size();
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                               &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    BrotliDecoderDestroyInstance(state);
    if (result != BROTLI_DECODER_RESULT_SUCCESS) {
        return fail("the embedded file " + std::string(asset.path) + " is damaged");
    }
    return out;
}

}  // namespace fh::shell
