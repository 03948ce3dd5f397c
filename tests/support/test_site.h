#pragma once

#include <filesystem>
#include <memory>

#include "core/config.h"
#include "site.h"

namespace fh::test {

// The stand-in site on a free port of 127.0.0.1, its state in a fresh temporary folder;
// stopped and removed with the object.
class TestSite {
  public:
    explicit TestSite(site::Site::Options options = {});
    ~TestSite();
    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    site::Site& operator*() { return *site_; }
    site::Site* operator->() { return site_.get(); }

    // The build settings with this site and its CA in place of the built-in ones.
    Config config() const;

  private:
    std::filesystem::path state_;
    std::unique_ptr<site::Site> site_;
};

}  // namespace fh::test
