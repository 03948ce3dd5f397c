/*
 * Tests how the launcher's token is stored, read and deleted in the real Windows credential store.
 * Direct CredWriteW and CredReadW calls on the same entry let the tests plant contents that
 * store_token would not be asked to write, and inspect the raw stored form. The tests share that
 * single entry, so the fixture deletes it after each of them.
 */
#include "platform/credentials.h"

#include <windows.h>
// After windows.h, whose types they use:
#include <gtest/gtest.h>
#include <wincred.h>

#include <regex>

#include "platform/windows/error_text.h"

namespace fh {
namespace {

// Writes the credential as another program could have left it.
void write_blob(std::string_view blob) {
    // The blob is given by pointer and byte count, so it needs no terminator and may hold invalid
    // UTF-8. The casts are there because CREDENTIALW declares its pointers non-const. A failed
    // assertion returns from this helper only; the calling test goes on.
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(L"Fernhaulers/launcher");
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    ASSERT_TRUE(::CredWriteW(&credential, 0));
}

class Credentials : public ::testing::Test {
  protected:
    void TearDown() override { platform::delete_token(); }
};

TEST_F(Credentials, RoundTripAsAGenericCredential) {
    // TearDown runs only after a test, so an entry left from before this run has to be removed
    // here first.
    platform::delete_token();
    EXPECT_EQ(platform::read_token(), std::nullopt);
    ASSERT_TRUE(platform::store_token("first.token"));
    // Storing over an existing token replaces it.
    ASSERT_TRUE(platform::store_token("tøken-Çağrı"));
    EXPECT_EQ(platform::read_token(), "tøken-Çağrı");

    CREDENTIALW* stored = nullptr;
    // CredReadW allocates the record, and CredFree must release it once the last check has read
    // from it.
    ASSERT_TRUE(::CredReadW(L"Fernhaulers/launcher", CRED_TYPE_GENERIC, 0, &stored));
    EXPECT_EQ(stored->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
    // The blob is the token's UTF-8 bytes, with no terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored->CredentialBlob),
                          stored->CredentialBlobSize),
              "tøken-Çağrı");
    EXPECT_EQ(stored->UserName, nullptr);
    ::CredFree(stored);

    platform::delete_token();
    EXPECT_EQ(platform::read_token(), std::nullopt);
    // Deleting what is not there is ignored.
    platform::delete_token();
}

TEST_F(Credentials, TheLargestTokenIsStored) {
    std::string largest(platform::token_limit, 'a');
    ASSERT_TRUE(platform::store_token(largest));
    EXPECT_EQ(platform::read_token(), largest);
}

TEST_F(Credentials, TooLargeTokenFailsWithTheSystemsTextAndHexCode) {
    // An earlier token is stored first so that the last check can show that a failed store leaves
    // it in place.
    ASSERT_TRUE(platform::store_token("kept"));
    auto stored = platform::store_token(std::string(platform::token_limit + 1, 'a'));
    ASSERT_FALSE(stored);
    // ERROR_INVALID_PARAMETER is 87, hence 57 in hexadecimal, padded to eight digits.
    EXPECT_EQ(stored.error(), platform::system_message(ERROR_INVALID_PARAMETER) + " (0x00000057)");
    EXPECT_TRUE(std::regex_match(stored.error(), std::regex(".+ \\(0x[0-9A-F]{8}\\)")));
    EXPECT_EQ(platform::read_token(), "kept");
}

TEST_F(Credentials, EmptyOrMalformedBlobIsNoToken) {
    write_blob("");
    EXPECT_EQ(platform::read_token(), std::nullopt);
    // The byte 0xFF can't occur in UTF-8, so the whole blob is refused rather than partly decoded.
    write_blob("\xff\xfe token");
    EXPECT_EQ(platform::read_token(), std::nullopt);
    // A valid blob written the same way is read back, which shows that the two refusals above came
    // from the contents.
    write_blob("fine");
    EXPECT_EQ(platform::read_token(), "fine");
}

}  // namespace
}  // namespace fh
