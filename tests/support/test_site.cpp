#include "support/test_site.h"

#include <stdlib.h>

#include <stdexcept>

namespace fh::test {

TestSite::TestSite(site::Site::Options options) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fh-site-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    state_ = pattern;
    options.state = state_;
    options.port = 0;
    auto started = site::Site::start(options);
    if (!started) throw std::runtime_error("the test site did not start: " + started.error());
    site_ = std::move(*started);
}

TestSite::~TestSite() {
    // The site goes first, so that it no longer uses the folder when it is removed.
    site_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(state_, ignored);
}

Config TestSite::config() const {
    Config config = build_config();
    config.site_url = site_->url();
    config.ca_file = site_->ca_file().string();
    return config;
}

}  // namespace fh::test
