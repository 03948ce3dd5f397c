/*
 * Runs box_language over pairs of settings text and system language, and checks what
 * runtime_box_texts gives for both box languages. A chosen language counts only when the settings
 * are a readable object whose "language" is a text the box knows; otherwise the system's language
 * decides. Settings and system language are passed in, so no case depends on the machine.
 */
#include "shell/win32/start_box.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fh::shell::win32;

namespace {

const LANGID english_system = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const LANGID turkish_system = MAKELANGID(LANG_TURKISH, SUBLANG_TURKISH_TURKEY);

struct Case {
    const char* name;
    std::optional<std::string> settings;
    LANGID system;
    BoxLanguage language;
};

// Three fallback rows expect English and three Turkish, so a fallback fixed to one language fails.
const std::vector<Case> cases{
    {"no settings on an English system", std::nullopt, english_system, BoxLanguage::english},
    {"no settings on a Turkish system", std::nullopt, turkish_system, BoxLanguage::turkish},
    {"Turkish chosen on an English system", R"({"language":"tr","theme":"dark"})", english_system,
     BoxLanguage::turkish},
    {"English chosen on a Turkish system", R"({"language":"en"})", turkish_system,
     BoxLanguage::english},
    {"a language the page does not speak", R"({"language":"de"})", turkish_system,
     BoxLanguage::turkish},
    {"settings that cannot be read", "{not json", turkish_system, BoxLanguage::turkish},
    {"settings that are no object", R"(["tr"])", english_system, BoxLanguage::english},
    {"a language that is no text", R"({"language":1})", english_system, BoxLanguage::english},
};

TEST(StartBox, LanguageOfThePlayer) {
    for (const auto& c : cases) {
        EXPECT_EQ(box_language(c.settings, c.system), c.language) << c.name;
    }
}

// The search wants the address inside a link's opening tag, so showing it bare fails.
TEST(StartBox, EachLanguageLinksMicrosoftsDownload) {
    for (auto language : {BoxLanguage::english, BoxLanguage::turkish}) {
        auto texts = runtime_box_texts(language);
        EXPECT_NE(texts.content.find(std::wstring(L"<a href=\"") + runtime_download_url + L"\">"),
                  std::wstring::npos);
        EXPECT_FALSE(texts.instruction.empty());
    }
    EXPECT_NE(runtime_box_texts(BoxLanguage::english).instruction,
              runtime_box_texts(BoxLanguage::turkish).instruction);
}

}  // namespace
