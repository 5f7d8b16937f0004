// The remembered server password, protected for the Windows user who saved it (the system's data
// protection: only that user on that computer can read it back) and kept as hex text.
#pragma once

#include <optional>
#include <string>

// The protected form of `password` as hex text; nothing when the system refuses.
std::optional<std::string> ProtectPassword(const std::string& password);

// The password back from ProtectPassword's text; nothing when it cannot be read (another user,
// another computer, damaged text).
std::optional<std::string> UnprotectPassword(const std::string& hex);
