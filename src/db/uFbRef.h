#pragma once
// Holds one object of the Firebird client and gives it back when it goes out of scope, also when a
// call in between threw: builders are disposed, reference-counted objects released. Calls that end
// an object themselves on success (close, detach, commit) are followed by Forget().
#include <firebird/Interface.h>

#include <utility>

template <typename T> class TFbRef {
public:
    TFbRef() = default;
    explicit TFbRef(T* object) : m_object(object) {}
    ~TFbRef() { Reset(); }
    TFbRef(const TFbRef&) = delete;
    TFbRef& operator=(const TFbRef&) = delete;
    TFbRef(TFbRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    TFbRef& operator=(TFbRef&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.m_object, nullptr));
        return *this;
    }

    T* operator->() const { return m_object; }
    T* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // The object ended itself (closed, detached, committed): nothing is left to give back.
    void Forget() { m_object = nullptr; }
    void Reset(T* object = nullptr) {
        if (m_object) Free(m_object);
        m_object = object;
    }

private:
    static void Free(Firebird::IXpbBuilder* builder) { builder->dispose(); }
    static void Free(Firebird::IReferenceCounted* object) { object->release(); }

    T* m_object = nullptr;
};
