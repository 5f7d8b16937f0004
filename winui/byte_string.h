// System byte strings (BSTR holding 8-bit text, as the UTILS exports and the record manager
// take them): an owning wrapper and conversions to and from std::string. Header-only, so UTILS
// and its callers share it without a library.
//
// The conventions it serves: a text passed by value is handed over to the callee, which frees
// it; a text returned is a new byte string the caller frees.
#pragma once

// <windows.h> comes first, in a block of its own: <oleauto.h> needs its types.
#include <windows.h>

#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

namespace winui {

// The bytes of a byte string; a null BSTR reads as empty. Does not take ownership.
inline std::string BytesOf(BSTR text) {
  if (text == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(text), SysStringByteLen(text));
}

// A new byte string holding `text` (null only when memory runs out); the receiver frees it.
inline BSTR NewByteString(std::string_view text) {
  return SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
}

// Owns one BSTR and frees it when destroyed.
class ByteString {
 public:
  ByteString() = default;
  explicit ByteString(std::string_view text) : bstr_(NewByteString(text)) {}
  ByteString(const ByteString&) = delete;
  ByteString& operator=(const ByteString&) = delete;
  ByteString(ByteString&& other) noexcept : bstr_(other.release()) {}
  ByteString& operator=(ByteString&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~ByteString() { reset(); }

  // Takes over a BSTR received from elsewhere (a returned text, an argument handed over).
  static ByteString Adopt(BSTR text) {
    ByteString owned;
    owned.bstr_ = text;
    return owned;
  }

  BSTR get() const { return bstr_; }
  // Gives up ownership, e.g. to pass the text by value to a function that frees it.
  BSTR release() { return std::exchange(bstr_, nullptr); }
  // Frees the held text and holds `text` instead.
  void reset(BSTR text = nullptr) {
    if (bstr_ != nullptr && bstr_ != text) SysFreeString(bstr_);
    bstr_ = text;
  }
  // The variable itself, for functions that replace a text through a BSTR pointer (they free
  // the old value themselves).
  BSTR* slot() { return &bstr_; }

  std::string str() const { return BytesOf(bstr_); }

 private:
  BSTR bstr_ = nullptr;
};

// Reads a text handed over by value and frees it.
inline std::string TakeBytes(BSTR text) { return ByteString::Adopt(text).str(); }

}  // namespace winui
