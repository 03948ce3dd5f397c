#pragma once
// Small COM objects of the project's own: a reference count, QueryInterface for IUnknown and
// the one interface implemented, and a smart pointer that releases what it holds.

#include <unknwn.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace fh::webview2 {

// Implements IUnknown for one interface; the object deletes itself with its last reference.
template <class Interface>
class ComObject : public Interface {
  public:
    virtual ~ComObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualGUID(asked, IID_IUnknown) || IsEqualGUID(asked, Interface::iid)) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

  private:
    std::atomic<ULONG> references_{1};
};

// A completion or event handler whose one method, Invoke, calls a function.
template <class Interface, class... Args>
class Handler final : public ComObject<Interface> {
  public:
    explicit Handler(std::function<HRESULT(Args...)> body) : body_(std::move(body)) {}
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return body_(args...); }

  private:
    std::function<HRESULT(Args...)> body_;
};

// Holds one reference.
template <class Interface>
class Ref {
  public:
    Ref() = default;
    // Takes over a reference the caller owns.
    explicit Ref(Interface* owned) : pointer_(owned) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }
    ~Ref() { reset(); }

    // Keeps a reference of its own to a pointer that is only borrowed.
    static Ref share(Interface* borrowed) {
        if (borrowed) borrowed->AddRef();
        return Ref(borrowed);
    }

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For out parameters: releases what is held and hands out the slot.
    Interface** put() {
        reset();
        return &pointer_;
    }
    void reset() {
        if (pointer_) std::exchange(pointer_, nullptr)->Release();
    }

    // The same object under another of its interfaces, or empty.
    template <class Other>
    Ref<Other> as() const {
        Ref<Other> other;
        if (pointer_) pointer_->QueryInterface(Other::iid, reinterpret_cast<void**>(other.put()));
        return other;
    }

  private:
    Interface* pointer_ = nullptr;
};

}  // namespace fh::webview2
