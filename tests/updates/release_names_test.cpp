/*
 * Checks which sets of file paths release_names_clash accepts on Linux and on Windows. One table
 * holds the expected answer for both systems, and a compile-time flag picks the column to compare,
 * so a run checks just the column of the system it was built for. A second test checks the full
 * text of a clash, with the two paths in the order given.
 */
#include "updates/release_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fh {
namespace {

#ifdef _WIN32
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

enum class Verdict { keeps, twice, not_kept };

struct Case {
    std::vector<std::string> paths;
    Verdict on_linux;
    Verdict on_windows;
};

Verdict verdict(const std::vector<std::string>& paths) {
    std::vector<ManifestFile> files;
    for (const auto& path : paths)
        files.push_back({path, "https://h/f", 1, "ab"});
    auto clash = release_names_clash(files);
    if (!clash) return Verdict::keeps;
    auto sentence = clash->substr(0, clash->find('\n'));
    if (sentence == named_twice_text) return Verdict::twice;
    // Only two sentences are known here. A third one fails the test at this line, yet the run goes
    // on and the path list counts as not_kept.
    EXPECT_EQ(sentence, name_not_kept_text);
    return Verdict::not_kept;
}

TEST(ReleaseNames, AsTheSystemTellsThemApart) {
    using enum Verdict;
    // A single path can already be named twice: version.txt clashes alone at the top level but not
    // inside a folder. Folders that differ only in case keep, as long as the whole paths differ.
    const std::vector<Case> cases = {
        {{"packages/base.dat", "packages/maps.dat", "Fernhaulers.exe"}, keeps, keeps},
        {{"packages/base.dat", "packages\\base.dat"}, twice, twice},
        {{"version.txt"}, twice, twice},
        {{"a/version.txt", "packages/version.txt"}, keeps, keeps},
        {{"a", "a/b"}, twice, twice},
        {{"a/b/c", "a\\b"}, twice, twice},
        {{"packages/Base.dat", "packages/base.dat"}, keeps, twice},
        {{"Packages/x", "packages/y"}, keeps, keeps},
        {{"VERSION.TXT"}, keeps, twice},
        {{"base.dat", "base.dat."}, keeps, twice},
        {{"base.dat", "base.dat "}, keeps, twice},
        {{"ÄPFEL.dat", "äpfel.dat"}, keeps, twice},
        {{"NUL"}, keeps, not_kept},
        {{"packages/con.dat"}, keeps, not_kept},
        {{"COM1"}, keeps, not_kept},
        {{"lpt9.log"}, keeps, not_kept},
        {{"CONOUT$"}, keeps, not_kept},
        {{"conin$.txt"}, keeps, not_kept},
        {{"nul /x"}, keeps, not_kept},
        {{"..."}, keeps, not_kept},
        {{"what?.dat"}, keeps, not_kept},
        {{"COM10", "CONSOLE", "NULL.dat", "LPT"}, keeps, keeps},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& path : c.paths)
            shown += '"' + path + "\" ";
        EXPECT_EQ(verdict(c.paths), windows ? c.on_windows : c.on_linux) << shown;
    }
}

TEST(ReleaseNames, TheTextNamesBothPaths) {
    auto clash = release_names_clash(
        {{"packages/base.dat", "u", 1, "ab"}, {"packages\\base.dat", "u", 1, "ab"}});
    ASSERT_TRUE(clash);
    EXPECT_EQ(*clash, std::string(named_twice_text) + "\npackages/base.dat and packages\\base.dat");
}

}  // namespace
}  // namespace fh
