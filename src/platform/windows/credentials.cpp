#include "platform/credentials.h"

#include <windows.h>
// After windows.h, whose types they use:
#include <fmt/format.h>
#include <wincred.h>

#include <memory>

#include "core/text.h"
#include "platform/windows/error_text.h"
#include "platform/windows/utf16.h"

namespace fh::platform {

namespace {

// The store's own limit, five times 512 bytes; mingw's header gives 512 for it.
constexpr DWORD credential_blob_limit = 5 * 512;
static_assert(credential_blob_limit == token_limit);

std::string error_text(DWORD code) {
    return fmt::format("{} (0x{:08X})", system_message(code), static_cast<unsigned>(code));
}

const std::wstring& target() {
    static const std::wstring name = to_utf16(token_target);
    return name;
}

struct CredentialFree {
    void operator()(CREDENTIALW* credential) const { ::CredFree(credential); }
};

}  // namespace

Result<std::optional<std::string>> read_token() {
    CREDENTIALW* found = nullptr;
    if (!::CredReadW(target().c_str(), CRED_TYPE_GENERIC, 0, &found)) {
        auto code = ::GetLastError();
        if (code == ERROR_NOT_FOUND) return std::optional<std::string>();
        return fail(error_text(code));
    }
    std::unique_ptr<CREDENTIALW, CredentialFree> credential(found);
    std::string token(reinterpret_cast<const char*>(credential->CredentialBlob),
                      credential->CredentialBlobSize);
    if (token.empty() || !is_valid_utf8(token)) return std::optional<std::string>();
    return std::optional<std::string>(std::move(token));
}

Result<void> store_token(const std::string& token) {
    // Wine takes blobs of any size; Windows refuses larger ones with this code.
    if (token.size() > credential_blob_limit) return fail(error_text(ERROR_INVALID_PARAMETER));
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(target().c_str());
    credential.CredentialBlobSize = static_cast<DWORD>(token.size());
    credential.CredentialBlob =
        reinterpret_cast<BYTE*>(const_cast<char*>(token.empty() ? "" : token.data()));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!::CredWriteW(&credential, 0)) return fail(error_text(::GetLastError()));
    return {};
}

Result<void> delete_token() {
    if (::CredDeleteW(target().c_str(), CRED_TYPE_GENERIC, 0)) return {};
    auto code = ::GetLastError();
    if (code == ERROR_NOT_FOUND) return {};
    return fail(error_text(code));
}

}  // namespace fh::platform
