#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fh {

// SHA-256, through the system's own implementation where it has one (BCrypt on Windows) and
// OpenSSL on Linux, the fastest on machines without SHA extensions.
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;

    void update(std::string_view bytes);
    std::array<std::uint8_t, 32> finish();
    // The digest as 64 lower-case hexadecimal characters.
    std::string finish_hex();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

std::string sha256_hex(std::string_view bytes);
std::string to_hex(const std::uint8_t* bytes, std::size_t size);

}  // namespace fh
