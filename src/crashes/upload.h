#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/result.h"
#include "crashes/records.h"
#include "web/http.h"

namespace fh::crashes {

inline constexpr const char* crash_path = "/api/v1/launcher/crash";

// What an upload knows besides its record.
struct UploadContext {
    std::string client_version;  // for records without one: "version.txt", else "local"
    std::optional<std::string> game_version;
};

// The record's multipart parts, in the order the site expects. Attachments are read from
// the crashes folder; one that cannot be read is sent empty (a dump is then left out).
std::vector<web::FormPart> crash_form(const std::filesystem::path& folder,
                                      const CrashRecord& record, const UploadContext& context);

// The client package's version from "version.txt" in the client folder, or "local".
std::string installed_client_version();

// POSTs one crash upload with the token; fails with "sign_in" on 401, else with the web
// client's texts.
Result<void> send_crash(const Config& config, const std::string& token,
                        std::vector<web::FormPart> form);

}  // namespace fh::crashes
