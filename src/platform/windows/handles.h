#pragma once

#include <windows.h>

#include <utility>

// Move-only owners of Win32 handles, one per kind, each closing its handle when dropped so
// that every early return is safe.
namespace fh::platform {

template <class Raw, Raw empty, auto close>
class Owned {
  public:
    Owned() = default;
    explicit Owned(Raw raw) : raw_(raw) {}
    Owned(Owned&& other) noexcept : raw_(std::exchange(other.raw_, empty)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) reset(std::exchange(other.raw_, empty));
        return *this;
    }
    ~Owned() { reset(); }

    Raw get() const { return raw_; }
    explicit operator bool() const { return raw_ != empty; }
    // Where a call fills in a new handle; the old one is closed first.
    Raw* put() {
        reset();
        return &raw_;
    }
    void reset(Raw raw = empty) {
        if (raw_ != empty) close(raw_);
        raw_ = raw;
    }
    Raw release() { return std::exchange(raw_, empty); }

  private:
    Raw raw_ = empty;
};

inline void close_handle(HANDLE handle) {
    ::CloseHandle(handle);
}
inline void close_key(HKEY key) {
    ::RegCloseKey(key);
}

// Processes, threads, pipes and files: functions that fail give a null handle.
using Handle = Owned<HANDLE, nullptr, close_handle>;

// CreateFileW and CreateToolhelp32Snapshot fail with INVALID_HANDLE_VALUE instead.
class FileHandle : public Owned<HANDLE, nullptr, close_handle> {
  public:
    FileHandle() = default;
    explicit FileHandle(HANDLE raw) : Owned(raw == INVALID_HANDLE_VALUE ? nullptr : raw) {}
};
using Snapshot = FileHandle;

using RegistryKey = Owned<HKEY, nullptr, close_key>;

}  // namespace fh::platform
