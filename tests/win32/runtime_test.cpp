#include "shell/win32/runtime.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/windows/utf16.h"

using namespace fh::shell::win32;

namespace {

const std::wstring machine_update = L"SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\";
const std::wstring user_update = L"Software\\Microsoft\\EdgeUpdate\\";
const std::wstring stable = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
const std::wstring beta = L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
const std::wstring dev = L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
const std::wstring canary = L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
const std::wstring dll = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

// A made-up machine: registry values, environment variables, files and their versions.
struct Machine {
    std::map<std::tuple<HKEY, std::wstring, std::wstring>, std::wstring> values;
    std::map<std::wstring, std::wstring> variables{
        {L"ProgramFiles(x86)", L"C:\\Program Files (x86)"},
        {L"LOCALAPPDATA", L"C:\\Users\\anna\\AppData\\Local"}};
    std::set<std::wstring> files;
    std::map<std::wstring, std::wstring> versions;

    Machine& version(HKEY root, const std::wstring& channel, const std::wstring& pv) {
        auto update = root == HKEY_LOCAL_MACHINE ? machine_update : user_update;
        values[{root, update + L"Clients\\" + channel, L"pv"}] = pv;
        return *this;
    }
    Machine& client_state(HKEY root, const std::wstring& channel, const std::wstring& folder) {
        auto update = root == HKEY_LOCAL_MACHINE ? machine_update : user_update;
        values[{root, update + L"ClientState\\" + channel, L"EBWebView"}] = folder;
        return *this;
    }
    Machine& file(const std::wstring& path) {
        files.insert(path);
        return *this;
    }
    Machine& variable(const std::wstring& name, const std::wstring& value) {
        variables[name] = value;
        return *this;
    }
    Machine& policy(HKEY root, const std::wstring& name, const std::wstring& program,
                    const std::wstring& value) {
        values[{root, L"Software\\Policies\\Microsoft\\Edge\\WebView2\\" + name, program}] = value;
        return *this;
    }
    Machine& file_version(const std::wstring& path, const std::wstring& version) {
        versions[path] = version;
        return *this;
    }

    RuntimeFacts facts() const {
        RuntimeFacts facts;
        facts.registry = [this](HKEY root, const std::wstring& key,
                                const wchar_t* name) -> std::optional<std::wstring> {
            auto it = values.find({root, key, name});
            if (it == values.end()) return std::nullopt;
            return it->second;
        };
        facts.environment = [this](const wchar_t* name) -> std::optional<std::wstring> {
            auto it = variables.find(name);
            if (it == variables.end()) return std::nullopt;
            return it->second;
        };
        facts.is_file = [this](const std::filesystem::path& path) {
            return files.count(path.native()) != 0;
        };
        facts.file_version =
            [this](const std::filesystem::path& path) -> std::optional<std::wstring> {
            auto it = versions.find(path.native());
            if (it == versions.end()) return std::nullopt;
            return it->second;
        };
        facts.program_folder = L"C:\\Games\\Fernhaulers";
        facts.program_name = L"launcher.exe";
        return facts;
    }
};

const std::wstring stable_machine =
    L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\";
const std::wstring stable_user =
    L"C:\\Users\\anna\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\";

struct Case {
    const char* name;
    Machine machine;
    bool development;
    std::wstring client;  // the library found, or empty when the search fails
    std::wstring version;
    std::string failure;  // a part of the failure text
    int kind = runtime_installed;
};

// Beta per machine and Canary per user, both usable.
Machine beta_and_canary() {
    return Machine()
        .version(HKEY_LOCAL_MACHINE, beta, L"121.0.2277.4")
        .file(L"C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application\\121.0.2277.4" + dll)
        .version(HKEY_CURRENT_USER, canary, L"123.0.2350.0")
        .file(L"C:\\Users\\anna\\AppData\\Local\\Microsoft\\Edge SxS\\Application\\123.0.2350.0" +
              dll);
}
const std::wstring beta_client =
    L"C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application\\121.0.2277.4" + dll;
const std::wstring canary_client =
    L"C:\\Users\\anna\\AppData\\Local\\Microsoft\\Edge SxS\\Application\\123.0.2350.0" + dll;

std::vector<Case> cases() {
    return {
        {"nothing installed", Machine(), false, L"", L"", "is not installed; players get it"},
        {"the stable runtime per machine, its folder built from pv",
         Machine()
             .version(HKEY_LOCAL_MACHINE, stable, L"120.0.2210.91")
             .file(stable_machine + L"120.0.2210.91" + dll),
         false, stable_machine + L"120.0.2210.91" + dll, L"120.0.2210.91", ""},
        {"the client state's EBWebView names the folder",
         Machine()
             .version(HKEY_LOCAL_MACHINE, stable, L"131.0.2903.146")
             .client_state(HKEY_LOCAL_MACHINE, stable, L"D:\\Edge\\WebView\\131.0.2903.146")
             .file(stable_machine + L"131.0.2903.146" + dll)
             .file(L"D:\\Edge\\WebView\\131.0.2903.146" + dll),
         false, L"D:\\Edge\\WebView\\131.0.2903.146" + dll, L"131.0.2903.146", ""},
        {"EBWebView without a version takes the folder's name",
         Machine()
             .version(HKEY_LOCAL_MACHINE, stable, L"0.0.0.0")
             .client_state(HKEY_LOCAL_MACHINE, stable, stable_machine + L"125.0.2535.51")
             .file(stable_machine + L"125.0.2535.51" + dll),
         false, stable_machine + L"125.0.2535.51" + dll, L"125.0.2535.51", ""},
        {"an uninstalled record (0.0.0.0) is passed over for the per-user install",
         Machine()
             .version(HKEY_LOCAL_MACHINE, stable, L"0.0.0.0")
             .version(HKEY_CURRENT_USER, stable, L"100.0.1185.29")
             .file(stable_user + L"100.0.1185.29" + dll),
         false, stable_user + L"100.0.1185.29" + dll, L"100.0.1185.29", ""},
        {"a per-machine record without its library is passed over",
         Machine()
             .version(HKEY_LOCAL_MACHINE, stable, L"120.0.2210.91")
             .version(HKEY_CURRENT_USER, stable, L"120.0.2210.77")
             .file(stable_user + L"120.0.2210.77" + dll),
         false, stable_user + L"120.0.2210.77" + dll, L"120.0.2210.77", ""},
        {"without the stable runtime, Beta before Dev and Canary",
         Machine()
             .version(HKEY_LOCAL_MACHINE, beta, L"121.0.2277.4")
             .file(L"C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application\\121.0.2277.4" +
                   dll)
             .version(HKEY_LOCAL_MACHINE, dev, L"122.0.2305.1")
             .file(L"C:\\Program Files (x86)\\Microsoft\\Edge Dev\\Application\\122.0.2305.1" + dll)
             .version(HKEY_CURRENT_USER, canary, L"123.0.2350.0")
             .file(L"C:\\Users\\anna\\AppData\\Local\\Microsoft\\Edge "
                   L"SxS\\Application\\123.0.2350.0" +
                   dll),
         false, L"C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application\\121.0.2277.4" + dll,
         L"121.0.2277.4", ""},
        {"Dev before Canary",
         Machine()
             .version(HKEY_CURRENT_USER, canary, L"123.0.2350.0")
             .file(L"C:\\Users\\anna\\AppData\\Local\\Microsoft\\Edge "
                   L"SxS\\Application\\123.0.2350.0" +
                   dll)
             .version(HKEY_LOCAL_MACHINE, dev, L"122.0.2305.1")
             .file(L"C:\\Program Files (x86)\\Microsoft\\Edge Dev\\Application\\122.0.2305.1" +
                   dll),
         false, L"C:\\Program Files (x86)\\Microsoft\\Edge Dev\\Application\\122.0.2305.1" + dll,
         L"122.0.2305.1", ""},
        {"Canary alone, per user",
         Machine()
             .version(HKEY_CURRENT_USER, canary, L"123.0.2350.0")
             .file(L"C:\\Users\\anna\\AppData\\Local\\Microsoft\\Edge "
                   L"SxS\\Application\\123.0.2350.0" +
                   dll),
         false,
         L"C:\\Users\\anna\\AppData\\Local\\Microsoft\\Edge SxS\\Application\\123.0.2350.0" + dll,
         L"123.0.2350.0", ""},
        {"the override folder comes before the installed runtime",
         Machine()
             .version(HKEY_LOCAL_MACHINE, stable, L"120.0.2210.91")
             .file(stable_machine + L"120.0.2210.91" + dll)
             .variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"D:\\Fixed\\119.0.2151.97")
             .file(L"D:\\Fixed\\119.0.2151.97" + dll)
             .file_version(L"D:\\Fixed\\119.0.2151.97\\msedgewebview2.exe", L"119.0.2151.97"),
         false, L"D:\\Fixed\\119.0.2151.97" + dll, L"119.0.2151.97", "", runtime_fixed_version},
        {"the override folder as this program's policy per machine",
         Machine()
             .policy(HKEY_LOCAL_MACHINE, L"BrowserExecutableFolder", L"launcher.exe", L"D:\\Fixed")
             .policy(HKEY_CURRENT_USER, L"BrowserExecutableFolder", L"launcher.exe", L"E:\\Other")
             .file(L"D:\\Fixed" + dll)
             .file(L"E:\\Other" + dll),
         false, L"D:\\Fixed" + dll, L"", "", runtime_fixed_version},
        {"the override folder as every program's policy per user",
         Machine()
             .policy(HKEY_CURRENT_USER, L"BrowserExecutableFolder", L"*", L"E:\\Other")
             .policy(HKEY_CURRENT_USER, L"BrowserExecutableFolder", L"other.exe", L"D:\\Fixed")
             .file(L"D:\\Fixed" + dll)
             .file(L"E:\\Other" + dll),
         false, L"E:\\Other" + dll, L"", "", runtime_fixed_version},
        {"the environment variable before the policy",
         Machine()
             .variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"D:\\Fixed")
             .policy(HKEY_LOCAL_MACHINE, L"BrowserExecutableFolder", L"launcher.exe", L"E:\\Other")
             .file(L"D:\\Fixed" + dll)
             .file(L"E:\\Other" + dll),
         false, L"D:\\Fixed" + dll, L"", "", runtime_fixed_version},
        {"the channel preference 1 searches from Canary",
         beta_and_canary().variable(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"), false,
         canary_client, L"123.0.2350.0", ""},
        {"the channel preference as a policy",
         beta_and_canary().policy(HKEY_LOCAL_MACHINE, L"ReleaseChannelPreference", L"launcher.exe",
                                  L"1"),
         false, canary_client, L"123.0.2350.0", ""},
        {"the channel preference 0 keeps the stable order",
         beta_and_canary().variable(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"0"), false,
         beta_client, L"121.0.2277.4", ""},
        {"a relative override folder is the launcher's",
         Machine()
             .variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"runtime")
             .file(L"C:\\Games\\Fernhaulers\\runtime" + dll),
         false, L"C:\\Games\\Fernhaulers\\runtime" + dll, L"", "", runtime_fixed_version},
        {"an empty override is not one",
         Machine()
             .variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"")
             .version(HKEY_LOCAL_MACHINE, stable, L"120.0.2210.91")
             .file(stable_machine + L"120.0.2210.91" + dll),
         false, stable_machine + L"120.0.2210.91" + dll, L"120.0.2210.91", ""},
        {"an override folder without a runtime says so",
         Machine()
             .variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"D:\\Nothing")
             .version(HKEY_LOCAL_MACHINE, stable, L"120.0.2210.91")
             .file(stable_machine + L"120.0.2210.91" + dll),
         false, L"", L"", "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names D:\\Nothing, which holds no"},
        {"an old override is refused",
         Machine()
             .variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"D:\\Fixed")
             .file(L"D:\\Fixed" + dll)
             .file_version(L"D:\\Fixed\\msedgewebview2.exe", L"85.0.564.70"),
         false, L"", L"",
         "Runtime 85.0.564.70 is older than 86.0.616.0, the oldest the launcher "
         "works with; update it"},
        {"an old stable runtime is passed over for a newer Beta",
         Machine()
             .version(HKEY_LOCAL_MACHINE, stable, L"86.0.615.99")
             .file(stable_machine + L"86.0.615.99" + dll)
             .version(HKEY_LOCAL_MACHINE, beta, L"121.0.2277.4")
             .file(L"C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application\\121.0.2277.4" +
                   dll),
         false, L"C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application\\121.0.2277.4" + dll,
         L"121.0.2277.4", ""},
        {"an old runtime alone is refused, saying to update it",
         Machine()
             .version(HKEY_LOCAL_MACHINE, stable, L"85.0.564.40")
             .file(stable_machine + L"85.0.564.40" + dll),
         false, L"", L"", "Runtime 85.0.564.40 is older than 86.0.616.0"},
        {"the minimum itself is taken",
         Machine()
             .version(HKEY_CURRENT_USER, stable, L"86.0.616.0")
             .file(stable_user + L"86.0.616.0" + dll),
         false, stable_user + L"86.0.616.0" + dll, L"86.0.616.0", ""},
        {"a development build takes the double",
         Machine()
             .variable(L"FERNHAULERS_WEBVIEW2_CLIENT", L"Z:\\double.dll")
             .variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"D:\\Fixed"),
         true, L"Z:\\double.dll", L"", ""},
        {"a release build never does",
         Machine().variable(L"FERNHAULERS_WEBVIEW2_CLIENT", L"Z:\\double.dll"), false, L"", L"",
         "is not installed"},
    };
}

TEST(FindRuntime, Table) {
    for (const auto& c : cases()) {
        auto found = find_runtime(c.machine.facts(), c.development);
        if (c.client.empty()) {
            EXPECT_FALSE(found) << c.name;
            if (!found) {
                EXPECT_NE(found.error().find(c.failure), std::string::npos)
                    << c.name << ": " << found.error();
            }
        } else {
            EXPECT_TRUE(found) << c.name << ": " << (found ? "" : found.error());
            if (found) {
                EXPECT_EQ(fh::platform::to_utf8(found->client.native()),
                          fh::platform::to_utf8(c.client))
                    << c.name;
                EXPECT_EQ(fh::platform::to_utf8(found->version), fh::platform::to_utf8(c.version))
                    << c.name;
                EXPECT_EQ(found->kind, c.kind) << c.name;
            }
        }
    }
}

}  // namespace
