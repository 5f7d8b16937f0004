// The window style every backup window uses: a pop-up with a caption and a modal frame, no
// system menu (so no close box), three-dimensional look.
#pragma once
#include <windows.h>

namespace safe {

inline constexpr DWORD kSafeDialogStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_3DLOOK;

}  // namespace safe
