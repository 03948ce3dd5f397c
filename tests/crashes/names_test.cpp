/*
 * Runs the functions that take crash file names apart through tables of names and expected
 * results. They yield a session or report number, a bounded decimal, a process marker and a dump
 * kind, and tell whether a name is plain enough to use inside a folder. An empty optional stands
 * for a name that does not fit. The functions get nothing but text, so no files are needed.
 */
#include "crashes/names.h"

#include <gtest/gtest.h>

namespace fh::crashes {
namespace {

TEST(CrashNames, SessionNumbers) {
    struct Case {
        std::string_view name, prefix;
        std::optional<std::uint64_t> number;
    };
    // The number runs from the prefix to the next dash or to ".json", so "session-100-4321.json"
    // gives 100 and "session-42.json" gives 42. One leading plus is accepted, but not alone.
    // UINT64_MAX still fits, and one more gives no number instead of wrapping round.
    const Case cases[] = {
        {"session-100-4321.json", session_prefix, 100},
        {"session-+7-1.json", session_prefix, 7},
        {"session-42.json", session_prefix, 42},
        {"report-18446744073709551615-1.json", report_prefix, UINT64_MAX},
        {"report-18446744073709551616-1.json", report_prefix, std::nullopt},
        {"session--5-1.json", session_prefix, std::nullopt},
        {"session-+-1.json", session_prefix, std::nullopt},
        {"session-1a-1.json", session_prefix, std::nullopt},
        {"session- 1-1.json", session_prefix, std::nullopt},
        {"session-.json", session_prefix, std::nullopt},
        {"report-.json", report_prefix, std::nullopt},
        {"report-9.json", session_prefix, std::nullopt},
        {"session-9.log", session_prefix, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session_number(c.name, c.prefix), c.number) << c.name;
}

TEST(CrashNames, DecimalsUpToTheirLimit) {
    struct Case {
        std::string_view text;
        std::uint64_t max;
        std::optional<std::uint64_t> value;
    };
    // The limit itself passes and the next value fails, also where just the last digit decides:
    // "12" fits a limit of 12, "13" does not.
    const Case cases[] = {
        {"3", 3, 3},
        {"5", 3, std::nullopt},
        {"9", 8, std::nullopt},
        {"0", 0, 0},
        {"1", 0, std::nullopt},
        {"12", 12, 12},
        {"13", 12, std::nullopt},
        {"+7", 7, 7},
        {"4294967295", UINT32_MAX, UINT32_MAX},
        {"4294967296", UINT32_MAX, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_decimal(c.text, c.max), c.value) << c.text << " up to " << c.max;
}

TEST(CrashNames, SessionMarkers) {
    struct Case {
        std::string_view name;
        std::optional<std::string> marker;
    };
    // The marker is the last number of the name, parsed and written anew between dashes, so
    // "+0042" becomes "-42-". It must fit 32 bits.
    const Case cases[] = {
        {"session-100-4321.json", "-4321-"},
        {"session-100-+0042.json", "-42-"},
        {"session-4321.json", "-4321-"},
        {"session-1-4294967295.json", "-4294967295-"},
        {"session-1-4294967296.json", std::nullopt},
        {"session-1-12x.json", std::nullopt},
        {"session-1-.json", std::nullopt},
        {"session-1-77", "-77-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session_marker(c.name), c.marker) << c.name;
}

TEST(CrashNames, DumpKinds) {
    // This name ends in "-crash.dmp" too, so the longer ending has to win.
    EXPECT_EQ(dump_kind("a-1-game-crash.dmp"), "game-crash");
    EXPECT_EQ(dump_kind("a-1-stopped.dmp"), "stopped");
    EXPECT_EQ(dump_kind("a-1-crash.dmp"), "crash");
    EXPECT_EQ(dump_kind("a-1.dmp"), std::nullopt);
    EXPECT_EQ(dump_kind("crash.dmp"), std::nullopt);
    EXPECT_EQ(dump_kind("a-crash.dmp.bak"), std::nullopt);
}

TEST(CrashNames, PlainNames) {
    for (std::string_view name : {"report-1.log", "a b.txt", "..x", "x.."})
        EXPECT_TRUE(is_plain_name(name)) << name;
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of "a\0b"; taken as a C string it would end at "a", which is
    // a plain name.
    for (auto name : {""sv, "."sv, ".."sv, "../../x"sv, "logs/x"sv, "..\\x"sv, "/etc/passwd"sv,
                      "C:x"sv, "C:\\x"sv, "a\0b"sv})
        EXPECT_FALSE(is_plain_name(name)) << name;
}

}  // namespace
}  // namespace fh::crashes
