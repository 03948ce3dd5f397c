#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/result.h"

namespace fh::bench {

// A static HTTPS server on 127.0.0.1 handing out the files of one folder as they are on
// disk, with a certificate from an authority made in `state`.
class TlsServer {
  public:
    static Result<std::unique_ptr<TlsServer>> start(const std::filesystem::path& folder,
                                                    const std::filesystem::path& state);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    std::string url(const std::string& name) const;
    std::filesystem::path ca_file() const;

    struct State;

  private:
    explicit TlsServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace fh::bench
