// ProtectPassword / UnprotectPassword over CryptProtectData and CryptUnprotectData.
#include "app/password_protect.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>

#include "app/core/server_connection.h"

namespace {

// Ties the protected bytes to this program: another program of the same user that asks the
// system to unprotect them without these bytes gets nothing.
constexpr char kEntropy[] = "Vorlan server catalogue password";

DATA_BLOB Blob(const void* data, size_t size) {
  return {static_cast<DWORD>(size), static_cast<BYTE*>(const_cast<void*>(data))};
}

}  // namespace

std::optional<std::string> ProtectPassword(const std::string& password) {
  DATA_BLOB in = Blob(password.data(), password.size());
  DATA_BLOB entropy = Blob(kEntropy, sizeof kEntropy - 1);
  DATA_BLOB out{};
  if (!CryptProtectData(&in, L"Vorlan", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out)) {
    return std::nullopt;
  }
  std::string hex = app::ToHex(std::vector<uint8_t>(out.pbData, out.pbData + out.cbData));
  LocalFree(out.pbData);
  return hex;
}

std::optional<std::string> UnprotectPassword(const std::string& hex) {
  const auto bytes = app::FromHex(hex);
  if (!bytes || bytes->empty()) return std::nullopt;
  DATA_BLOB in = Blob(bytes->data(), bytes->size());
  DATA_BLOB entropy = Blob(kEntropy, sizeof kEntropy - 1);
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
    return std::nullopt;
  }
  std::string password(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return password;
}
