// Linked only into fernhaulers-bench-launcher, the dev launcher with this one addition: the
// linker routes the shell's calls of handle_command through here (--wrap), which marks the
// moment the page's first command arrives and hands the call on unchanged.
#include "core/commands.h"
#include "mark.h"

using Arguments = const nlohmann::json&;

extern "C" {
bool __real__ZN2fh14handle_commandERKNS_7ContextESt17basic_string_viewIcSt11char_traitsIcEERKN8nlohmann16json_abi_v3_11_210basic_jsonISt3mapSt6vectorNSt7__cxx1112basic_stringIcS5_SaIcEEEblmdSaNS8_14adl_serializerESB_IhSaIhEEEESt8functionIFvSt8expectedISJ_SF_EEE(
    const fh::Context& context, std::string_view name, Arguments arguments,
    fh::Responder responder);

bool __wrap__ZN2fh14handle_commandERKNS_7ContextESt17basic_string_viewIcSt11char_traitsIcEERKN8nlohmann16json_abi_v3_11_210basic_jsonISt3mapSt6vectorNSt7__cxx1112basic_stringIcS5_SaIcEEEblmdSaNS8_14adl_serializerESB_IhSaIhEEEESt8functionIFvSt8expectedISJ_SF_EEE(
    const fh::Context& context, std::string_view name, Arguments arguments,
    fh::Responder responder) {
    fh::bench::mark_once();
    return __real__ZN2fh14handle_commandERKNS_7ContextESt17basic_string_viewIcSt11char_traitsIcEERKN8nlohmann16json_abi_v3_11_210basic_jsonISt3mapSt6vectorNSt7__cxx1112basic_stringIcS5_SaIcEEEblmdSaNS8_14adl_serializerESB_IhSaIhEEEESt8functionIFvSt8expectedISJ_SF_EEE(
        context, name, arguments, std::move(responder));
}
}
