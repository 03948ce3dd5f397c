#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/windows/handles.h"
#include "steam/registry.h"

namespace fh {
namespace {

using platform::OtherType;
using platform::RegistryValue;

constexpr const wchar_t* test_key = L"Software\\Fernhaulers Tests\\Steam";

std::vector<BYTE> bytes_of(std::wstring_view text) {
    const auto* data = reinterpret_cast<const BYTE*>(text.data());
    return {data, data + text.size() * sizeof(wchar_t)};
}

std::vector<BYTE> bytes_of(std::initializer_list<BYTE> list) {
    return list;
}

struct Case {
    const wchar_t* name;
    DWORD type;
    std::vector<BYTE> data;
    RegistryValue expected;
};

TEST(SteamRegistry, ValuesReadByTheirStoredType) {
    using namespace std::string_view_literals;
    const std::vector<Case> cases = {
        {L"Sz", REG_SZ, bytes_of(L"C:/Program Files (x86)/Steam\0"sv),
         std::string("C:/Program Files (x86)/Steam")},
        {L"SzNoNul", REG_SZ, bytes_of(L"D:\\Steam"sv), std::string("D:\\Steam")},
        {L"SzManyNuls", REG_SZ, bytes_of(L"D:\\Steam\0\0\0"sv), std::string("D:\\Steam")},
        {L"SzNonAscii", REG_SZ, bytes_of(L"C:\\Users\\\u00c7a\u011fr\u0131 \u00d6zt\u00fcrk\0"sv),
         std::string("C:\\Users\\Çağrı Öztürk")},
        {L"Expand", REG_EXPAND_SZ, bytes_of(L"%ProgramFiles%\\Steam\0"sv),
         std::string("%ProgramFiles%\\Steam")},
        {L"Multi", REG_MULTI_SZ, bytes_of(L"C:\\A\0D:\\B\0\0"sv), std::string("C:\\A\nD:\\B")},
        {L"Dword", REG_DWORD, bytes_of({0x78, 0x56, 0x34, 0x12}), std::uint32_t{0x12345678}},
        {L"BigEndian", REG_DWORD_BIG_ENDIAN, bytes_of({0x12, 0x34, 0x56, 0x78}),
         std::uint32_t{0x12345678}},
        {L"DwordShort", REG_DWORD, bytes_of({0x01, 0x02}), OtherType{}},
        {L"DwordLong", REG_DWORD, bytes_of({1, 0, 0, 0, 0}), OtherType{}},
        {L"Qword", REG_QWORD, bytes_of({1, 0, 0, 0, 0, 0, 0, 0}), OtherType{}},
        {L"Binary", REG_BINARY, bytes_of({'C', 0, ':', 0}), OtherType{}},
        {L"None", REG_NONE, bytes_of({}), OtherType{}},
    };
    platform::RegistryKey key;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, test_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                key.put(), nullptr),
              ERROR_SUCCESS);
    for (const auto& c : cases) {
        ASSERT_EQ(::RegSetValueExW(key.get(), c.name, 0, c.type, c.data.data(),
                                   static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
    }
    for (const auto& c : cases) {
        std::wstring wide = c.name;
        std::string name(wide.begin(), wide.end());
        auto value = platform::user_registry_value("Software\\Fernhaulers Tests\\Steam", name);
        ASSERT_TRUE(value) << name;
        EXPECT_EQ(*value, c.expected) << name;
    }
}

TEST(SteamRegistry, MissingKeyOrValueIsNothing) {
    platform::RegistryKey key;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, test_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                key.put(), nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(platform::user_registry_value("Software\\Fernhaulers Tests\\Steam", "NoSuchValue"),
              std::nullopt);
    EXPECT_EQ(platform::user_registry_value("Software\\Fernhaulers Tests\\NoSuchKey", "SteamPath"),
              std::nullopt);
}

TEST(SteamRegistry, ValueSetByRegAddIsRead) {
    // The way the test set-ups write Steam's values: the system's own reg tool.
    std::wstring line =
        L"reg.exe add \"HKCU\\Software\\Fernhaulers Tests\\RegAdd\" /v pid /t REG_DWORD /d 4321 /f";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &info));
    platform::Handle process(info.hProcess), thread(info.hThread);
    ::WaitForSingleObject(process.get(), INFINITE);
    EXPECT_EQ(platform::user_registry_value("Software\\Fernhaulers Tests\\RegAdd", "pid"),
              RegistryValue(std::uint32_t{4321}));
}

TEST(SteamRegistry, NoUsualFolderWhereTheRegistryIsReliable) {
    EXPECT_EQ(platform::usual_steam_folder(), std::nullopt);
}

}  // namespace
}  // namespace fh
