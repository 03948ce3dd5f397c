#include "shell/win32/folder_picker.h"

#include <shobjidl.h>

#include "platform/windows/utf16.h"

namespace fh::shell::win32 {

namespace {

template <class Interface>
struct Released {
    Interface* pointer = nullptr;
    ~Released() {
        if (pointer) pointer->Release();
    }
};

}  // namespace

std::optional<std::string> pick_folder(HWND owner, const std::string& title) {
    Released<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog.pointer)))) {
        return std::nullopt;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.pointer->GetOptions(&options);
    dialog.pointer->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog.pointer->SetTitle(platform::to_utf16(title).c_str());
    if (FAILED(dialog.pointer->Show(owner))) return std::nullopt;
    Released<IShellItem> item;
    if (FAILED(dialog.pointer->GetResult(&item.pointer))) return std::nullopt;
    PWSTR path = nullptr;
    if (FAILED(item.pointer->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
    std::string chosen = platform::to_utf8(path);
    CoTaskMemFree(path);
    return chosen;
}

}  // namespace fh::shell::win32
