/*
 * Checks the way from the website's answer to a manifest that may be used. The first tests take
 * the stages one by one: the path rule, the strict reading of the JSON, the signature's text form
 * and its verification. The last ones run fetch_manifest against a local site and compare error
 * texts. As the stages fail with different texts, this also shows that the proof comes before the
 * reading.
 */
#include "updates/manifest.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "test_release.h"
#include "update_key.h"
#include "updates/signature.h"

namespace fh {
namespace {

TEST(PathRule, Table) {
    // Either slash separates parts, and a part that is empty, . or .. is refused, while dots
    // inside a name such as ..a or b.. are fine. Colons and the control characters listed are
    // refused too. The NUL case gives its length, 3, because a plain literal would end after the
    // a.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"packages/base.dat", true},
        {"packages\\base.dat", true},
        {"Fernhaulers.exe", true},
        {"a/b\\c/d.e", true},
        {"..a/b..", true},
        {"", false},
        {"/x", false},
        {"\\x", false},
        {"C:x", false},
        {"x:y", false},
        {"a//b", false},
        {"a\\\\b", false},
        {"a/", false},
        {"./a", false},
        {"a/./b", false},
        {"a/../b", false},
        {"..", false},
        {"packages/../../x", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"a\tb", false},
        {"a\x7F", false},
    };
    for (const auto& [path, allowed] : cases)
        EXPECT_EQ(path_allowed(path), allowed) << '"' << path << '"';
}

constexpr const char* installer_json =
    R"("installer":{"url":"https://h/i.exe","size":5,"sha256":"ab"})";

// Takes members without the outer braces. Version 1.0 and an installer already stand in front, so
// a version in rest becomes a duplicate.
std::string with_files(const std::string& rest) {
    return std::string(R"({"version":"1.0",)") + installer_json + "," + rest + "}";
}

// The text holds things a reader might stumble over and must not: white space around the object, a
// name given twice inside the unknown extra, and an installer size of 2^64 - 1, which a detour
// through double would round to 2^64. The backslash in the path is kept as written.
TEST(ReadManifest, ReadsEveryField) {
    auto manifest = read_manifest(R"( {"version":"2.0.1","launcher_version":"0.2.0",
        "installer":{"url":"https://h/i.exe","size":18446744073709551615,"sha256":"AB"},
        "files":[{"path":"packages\\base.dat","url":"https://h/b","size":0,"sha256":"cd"},
                 {"path":"x","url":"u","size":7,"sha256":"ef"}],
        "extra":{"url":1,"url":2}} )"
                                  "\n");
    ASSERT_TRUE(manifest) << manifest.error();
    EXPECT_EQ(manifest->version, "2.0.1");
    EXPECT_EQ(manifest->launcher_version, "0.2.0");
    EXPECT_EQ(manifest->installer.url, "https://h/i.exe");
    EXPECT_EQ(manifest->installer.size, 18446744073709551615ull);
    EXPECT_EQ(manifest->installer.sha256, "AB");
    ASSERT_EQ(manifest->files.size(), 2u);
    EXPECT_EQ(manifest->files[0].path, "packages\\base.dat");
    EXPECT_EQ(manifest->files[1].size, 7u);
    EXPECT_EQ(manifest->files[1].url, "u");
}

// A launcher_version of null reads like a missing one. Names the reader does not know may hold
// other types and may repeat, and a version inside one of them is not taken for the manifest's
// own.
TEST(ReadManifest, ReadableVariants) {
    for (const std::string& body : {
             with_files(R"("files":[])"),
             with_files(R"("files":[],"launcher_version":null)"),
             with_files(R"("files":[],"unknown":[1,{"version":2}],"unknown":3)"),
         }) {
        auto manifest = read_manifest(body);
        ASSERT_TRUE(manifest) << body;
        EXPECT_FALSE(manifest->launcher_version) << body;
    }
}

TEST(ReadManifest, UnreadableVariants) {
    // A good entry, put before a bad one below: a single bad entry makes the whole manifest
    // unreadable.
    const std::string file = R"({"path":"a","url":"u","size":1,"sha256":"s"})";
    // Covers missing members, wrong types, known names given twice and extra text around the
    // object, a byte order mark included. Sizes must be plain unsigned integers: 1.0 and 1e3 are
    // refused though their values are whole, and 18446744073709551616 is one more than 64 bits
    // hold. A launcher_version of null counts as given, so a second one is a duplicate.
    const std::vector<std::string> bodies = {
        std::string("not json"),
        std::string("[]"),
        with_files(R"("file":[])"),
        with_files(R"("files":null)"),
        with_files(R"("files":{})"),
        std::string(R"({"version":"1","installer":null,"files":[]})"),
        std::string(R"({"installer":{"url":"u","size":1,"sha256":"s"},"files":[]})"),
        std::string(R"({"version":1,"installer":{"url":"u","size":1,"sha256":"s"},"files":[]})"),
        with_files(R"("files":[],"launcher_version":7)"),
        with_files(R"("files":[],"version":"2")"),
        with_files(R"("files":[],"files":[])"),
        with_files(R"("files":[],"launcher_version":null,"launcher_version":"1")"),
        std::string(
            R"({"version":"1","installer":{"url":"u","size":1,"sha256":"s","url":"v"},"files":[]})"),
        with_files(R"("files":[{"path":"a","url":"u","size":1,"sha256":"s","path":"b"}])"),
        with_files(R"("files":[)" + file + R"(,{"path":"a","url":"u","size":-1,"sha256":"s"}])"),
        with_files(R"("files":[{"path":"a","url":"u","size":1.0,"sha256":"s"}])"),
        with_files(R"("files":[{"path":"a","url":"u","size":1e3,"sha256":"s"}])"),
        with_files(R"("files":[{"path":"a","url":"u","size":18446744073709551616,"sha256":"s"}])"),
        with_files(R"("files":[{"path":"a","url":"u","size":"1","sha256":"s"}])"),
        with_files(R"("files":[{"path":"a","url":"u","size":1}])"),
        with_files(R"("files":[{"path":5,"url":"u","size":1,"sha256":"s"}])"),
        with_files(R"("files":[null])"),
        with_files(R"("files":[])") + " x",
        with_files(R"("files":[])") + "{}",
        "\xEF\xBB\xBF" + with_files(R"("files":[])"),
    };
    for (const auto& body : bodies) {
        auto manifest = read_manifest(body);
        ASSERT_FALSE(manifest) << body;
        EXPECT_EQ(manifest.error(), unreadable_text);
    }
}

using test::TestKey;

TEST(Signature, HeaderForms) {
    TestKey key;
    // A signature whose text has a letter the URL-safe alphabet writes differently.
    Signature signature;
    // Has no upper bound, but a few tries normally do, since 86 letters out of an alphabet of 64
    // usually include one of the two. Without one, the URL-safe text below would equal the good
    // text and could not be refused.
    for (int i = 0;; ++i) {
        signature = key.sign("body" + std::to_string(i));
        if (test::base64(signature.data(), 64).find_first_of("+/") != std::string::npos) break;
    }
    auto text = test::base64(signature.data(), signature.size());
    // 64 bytes are 21 groups of three, giving 84 letters, and one byte left over, giving two
    // letters and ==.
    ASSERT_EQ(text.size(), 88u);
    ASSERT_TRUE(text.ends_with("=="));
    EXPECT_EQ(read_signature(text), signature);

    auto unpadded =
        test::base64(signature.data(), signature.size(), sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    auto url_safe = test::base64(signature.data(), signature.size(), sodium_base64_VARIANT_URLSAFE);
    std::string stray_bits = text;
    // The letter at 85 is the last before == and carries two bits of data, so it is A, Q, g or w.
    // Adding 1 gives B, R, h or x, still letters of the alphabet, which a lenient decoder would
    // turn into the same 64 bytes.
    stray_bits[85] += 1;  // its low four bits are padding and must be zero
    // 63 bytes encode into well-formed base64 without padding, so it is their number that is wrong
    // and not their spelling.
    unsigned char short_bytes[63] = {};
    for (const std::string& bad : {
             unpadded,
             url_safe,
             text + "=",
             text.substr(0, 87),
             " " + text,
             text.substr(0, 40) + "\x01" + text.substr(40),
             text.substr(0, 40) + "\xC3\xA9" + text.substr(42),
             stray_bits,
             test::base64(short_bytes, sizeof short_bytes),
             std::string(),
         }) {
        EXPECT_FALSE(read_signature(bad)) << bad;
    }
}

TEST(Signature, StrictVerification) {
    TestKey key;
    const std::string body = R"({"version":"1"})";
    auto signature = key.sign(body);
    EXPECT_TRUE(verify_signature(body, signature, key.public_text()));

    // Asks for the exact text as well, so that a failure for another reason, such as a broken key,
    // does not pass as a refusal.
    auto refused = [&](std::string_view signed_body, const Signature& s, const std::string& k) {
        auto result = verify_signature(signed_body, s, k);
        return !result && result.error() == signature_wrong_text;
    };
    std::string changed = body;
    changed[3] ^= 1;
    EXPECT_TRUE(refused(changed, signature, key.public_text()));
    EXPECT_TRUE(refused(body + "\n", signature, key.public_text()));

    // S + L is the same scalar, not reduced: the equation still holds, strictness refuses it.
    static constexpr unsigned char order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58,
                                                0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
    Signature unreduced = signature;
    // The signature is 32 bytes of R, then 32 of S. Both S and the order are little-endian, as
    // sodium_add expects, and S is below L, so the sum fits in the 32 bytes.
    sodium_add(unreduced.data() + 32, order, 32);
    EXPECT_TRUE(refused(body, unreduced, key.public_text()));

    // The identity point has order 1, the smallest order there is.
    unsigned char identity[32] = {1};
    Signature small_r = signature;
    std::copy(identity, identity + 32, small_r.begin());
    EXPECT_TRUE(refused(body, small_r, key.public_text()));
    // As a key the identity is 32 bytes in proper base64, so the failure is reported as a wrong
    // signature and not as a broken key.
    EXPECT_TRUE(refused(body, signature, test::base64(identity, 32)));
}

// The signature is right for x throughout, so the key's text alone decides. A 32 byte key takes 43
// letters and one =, so cutting at 43 removes just the padding; the last two cases encode 31 and
// 64 bytes.
TEST(Signature, BrokenKeyText) {
    TestKey key;
    auto signature = key.sign("x");
    unsigned char short_key[31] = {};
    for (const std::string& text : {
             std::string(),
             std::string("not base64!"),
             key.public_text().substr(0, 43),
             test::base64(key.public_key, 32, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
             test::base64(short_key, sizeof short_key),
             test::base64(key.secret_key, 64),
         }) {
        auto result = verify_signature("x", signature, text);
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error(), key_broken_text) << text;
    }
}

std::string failure(const Result<std::optional<Manifest>>& result) {
    return result ? std::string("(no failure)") : result.error();
}

// Two layers: the request itself succeeded, and the optional inside is empty. A failed request
// does not count as a site without a release.
bool no_release(const Result<std::optional<Manifest>>& result) {
    return result && !*result;
}

TEST(FetchManifest, StatusAndSignatureHeader) {
    test::TestRelease release;
    EXPECT_TRUE(no_release(fetch_manifest(release.config())));
    auto seen = release.site().requests("GET", test::manifest_path);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("Authorization"), nullptr);

    // The URL-safe alphabet differs from the standard one only in "+" and "/": the body's
    // signature must hold one of them for that case to test anything. White space after the
    // value varies the body without changing the manifest.
    std::string body = with_files(R"("files":[])");
    while (release.key().sign_text(body).find_first_of("+/") == std::string::npos)
        body += ' ';
    // The signature is right here, so it is the status that causes the failure.
    release.publish_raw(body, release.key().sign_text(body), 500);
    EXPECT_EQ(failure(fetch_manifest(release.config())), "The website answered 500.");

    release.publish_raw(body, std::nullopt);
    EXPECT_EQ(failure(fetch_manifest(release.config())), not_signed_text);
    auto signature = release.key().sign(body);
    // Both spellings stand for the right 64 bytes; the form of the text alone is refused, and it
    // counts as not signed.
    for (int variant : {sodium_base64_VARIANT_ORIGINAL_NO_PADDING, sodium_base64_VARIANT_URLSAFE}) {
        release.publish_raw(body, test::base64(signature.data(), 64, variant));
        EXPECT_EQ(failure(fetch_manifest(release.config())), not_signed_text);
    }

    release.publish_text(body);
    auto manifest = fetch_manifest(release.config());
    ASSERT_TRUE(manifest && *manifest) << failure(manifest);
    EXPECT_EQ((*manifest)->version, "1.0");

    // Only the first header counts, whatever its letter case.
    auto good = release.key().sign_text(body);
    release.publish_raw(body, site::Fields{{"x-fh-signature", "bad"}, {"X-FH-Signature", good}});
    EXPECT_EQ(failure(fetch_manifest(release.config())), not_signed_text);
    release.publish_raw(body, site::Fields{{"x-fh-SIGNATURE", good}, {"X-FH-Signature", "bad"}});
    EXPECT_TRUE(fetch_manifest(release.config()));

    auto config = release.config();
    config.site_url = "https://127.0.0.1:1";
    EXPECT_EQ(failure_sentence(failure(fetch_manifest(config))),
              "The website could not be reached.");
}

TEST(FetchManifest, ProofThenReadingThenPaths) {
    test::TestRelease release;
    const std::string body = with_files(R"("files":[])");
    release.publish_raw(body + "\n", release.key().sign_text(body));
    EXPECT_EQ(failure(fetch_manifest(release.config())), signature_wrong_text);
    std::string changed = body;
    // The changed body is still readable, with version 2.0, so only the proof can refuse it.
    changed[changed.find("1.0")] = '2';
    release.publish_raw(changed, release.key().sign_text(body));
    EXPECT_EQ(failure(fetch_manifest(release.config())), signature_wrong_text);

    auto config = release.config();
    config.update_key = "broken";
    release.publish_text(body);
    EXPECT_EQ(failure(fetch_manifest(config)), key_broken_text);

    for (const std::string& unreadable : {std::string("not json"), with_files(R"("filez":[])"),
                                          with_files(R"("files":[],"version":"2")")}) {
        release.publish_text(unreadable);
        EXPECT_EQ(failure(fetch_manifest(release.config())), unreadable_text) << unreadable;
    }
    // A signature that is wrong outranks a body that cannot be read.
    release.publish_raw("not json", release.key().sign_text("other"));
    EXPECT_EQ(failure(fetch_manifest(release.config())), signature_wrong_text);

    // The body is signed and readable and its first path is fine; the second alone is enough to
    // refuse the whole manifest.
    release.publish_text(
        with_files(R"("files":[{"path":"ok","url":"u","size":1,"sha256":"s"},)"
                   R"({"path":"packages/../../x","url":"u","size":1,"sha256":"s"}])"));
    EXPECT_EQ(failure(fetch_manifest(release.config())), outside_text);
}

// The site's own release, proven with the key it keeps in its state folder.
TEST(FetchManifest, StandInSiteRelease) {
    test::TestSite site;
    // The config must be given the public half of the site's own key before the fetch, or the
    // site's signature would not verify.
    auto key = site::UpdateKey::load_or_make(site->options().state);
    ASSERT_TRUE(key) << key.error();
    auto config = site.config();
    config.update_key = key->public_base64();
    auto manifest = fetch_manifest(config);
    ASSERT_TRUE(manifest && *manifest) << failure(manifest);
    EXPECT_FALSE((*manifest)->launcher_version);
    ASSERT_FALSE((*manifest)->files.empty());
    EXPECT_EQ((*manifest)->files[0].path, "Fernhaulers.exe");

    site::Site::Options options;
    // A site without a release gives a success with no manifest in it, not an error.
    options.no_release = true;
    test::TestSite empty(options);
    EXPECT_TRUE(no_release(fetch_manifest(empty.config())));
}

}  // namespace
}  // namespace fh
