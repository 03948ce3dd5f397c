// The per-user proxy settings as Windows keeps them (the connection settings blob that the
// Internet options write), read through WinHTTP from the real registry.
#include "platform/system_proxy.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/handles.h"

namespace fh::platform {
namespace {

constexpr const wchar_t* connections =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr const wchar_t* settings_value = L"DefaultConnectionSettings";

// The blob's flags: direct, a manual proxy, a setup script, automatic detection.
enum : std::uint32_t { direct = 1, manual = 2, script = 4, detect = 8 };

void append(std::vector<BYTE>& blob, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back(static_cast<BYTE>(value >> shift));
}

void append(std::vector<BYTE>& blob, const std::string& text) {
    append(blob, static_cast<std::uint32_t>(text.size()));
    blob.insert(blob.end(), text.begin(), text.end());
}

class SystemProxy : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, connections, 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, key_.put(), nullptr),
                  ERROR_SUCCESS);
        DWORD size = 0;
        if (::RegQueryValueExW(key_.get(), settings_value, nullptr, nullptr, nullptr, &size) ==
            ERROR_SUCCESS) {
            saved_.emplace(size);
            ::RegQueryValueExW(key_.get(), settings_value, nullptr, nullptr, saved_->data(), &size);
        }
    }
    void TearDown() override {
        if (saved_) {
            ::RegSetValueExW(key_.get(), settings_value, 0, REG_BINARY, saved_->data(),
                             static_cast<DWORD>(saved_->size()));
        } else {
            ::RegDeleteValueW(key_.get(), settings_value);
        }
    }
    void set(std::uint32_t flags, const std::string& proxy, const std::string& bypass) {
        std::vector<BYTE> blob;
        append(blob, 0x46);  // the version of the layout
        append(blob, 1);     // how often it was saved
        append(blob, flags);
        append(blob, proxy);
        append(blob, bypass);
        append(blob, std::string());  // no setup script
        blob.resize(blob.size() + 32);
        ASSERT_EQ(::RegSetValueExW(key_.get(), settings_value, 0, REG_BINARY, blob.data(),
                                   static_cast<DWORD>(blob.size())),
                  ERROR_SUCCESS);
    }

    RegistryKey key_;
    std::optional<std::vector<BYTE>> saved_;
};

ProxyTarget target(const std::string& scheme, const std::string& host, int port) {
    return {.url = scheme + "://" + host + ":" + std::to_string(port) + "/",
            .scheme = scheme,
            .host = host,
            .port = port};
}

TEST_F(SystemProxy, TheManualProxyAndItsBypassList) {
    set(direct | manual, "http=plain.example:80;https=secure.example:8443",
        "*.intranet.example;<-loopback>");
    EXPECT_EQ(system_proxy(target("https", "site.example", 443)), "http://secure.example:8443");
    EXPECT_EQ(system_proxy(target("http", "site.example", 80)), "http://plain.example:80");
    EXPECT_EQ(system_proxy(target("https", "wiki.intranet.example", 443)), "");
    EXPECT_EQ(system_proxy(target("https", "127.0.0.1", 47800)), "http://secure.example:8443");

    set(direct | manual, "corp.example:3128", "");
    EXPECT_EQ(system_proxy(target("https", "127.0.0.1", 47800)), "");
    EXPECT_EQ(system_proxy(target("https", "site.example", 443)), "http://corp.example:3128");
}

TEST_F(SystemProxy, DirectNamesNoProxy) {
    set(direct, "", "");
    EXPECT_EQ(system_proxy(target("https", "site.example", 443)), std::nullopt);
    // A proxy written down but switched off is not used either.
    set(direct, "corp.example:3128", "");
    EXPECT_EQ(system_proxy(target("https", "site.example", 443)), std::nullopt);
}

}  // namespace
}  // namespace fh::platform
