// The site's JSON answers as the web client reads them (Response::json), which the feed,
// account, sign-in and ticket readers all use. What is read goes on to the page as text, so
// it must write out and read back the same, key order included.
#include "harness.h"
#include "web/http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fh::fuzz::check;
    fh::web::Response answer;
    answer.body = fh::fuzz::bytes(data, size);
    auto value = answer.json();
    if (!value) return 0;
    fh::web::Response again;
    again.body = value->dump();
    auto reread = again.json();
    check(reread && *reread == *value, "an answer written out reads back the same");
    return 0;
}
