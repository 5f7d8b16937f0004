// ROUNDBTN properties: the WM_USER + n setters and getters, the rounded region and the four
// images the button loads, owns and releases.
#include <windows.h>

#include <cstring>

#include "controls/round_button_state.h"

namespace roundbtn::detail {

namespace {

// Bitmaps load at their own size. Icons load at the size they are drawn (`size` px square),
// so a multi-size icon gives its small picture instead of having the large one shrunk.
HANDLE LoadButtonImage(const RoundButtonState* s, UINT type, LPCSTR name, int size) {
  // A string name containing a dot is read as a file path; a resource id or a dotless name loads
  // from the button's module.
  const bool fromFile = !IS_INTRESOURCE(name) && std::strchr(name, '.') != nullptr;
  const bool bitmap = type == RDB_BITMAP;
  UINT flags = LR_LOADMAP3DCOLORS;
  if (fromFile) flags |= LR_LOADFROMFILE;
  // A size of 0 makes LoadImageA keep a bitmap's own size, while icons ask for size x size.
  const int cx = bitmap ? 0 : size;
  return LoadImageA(fromFile ? nullptr : s->instance, name, bitmap ? IMAGE_BITMAP : IMAGE_ICON, cx,
                    cx, flags);
}

// Any message past the first three lands in the disabled slot; OnProperty only calls this for the
// four load messages.
HANDLE* ImageSlot(RoundButtonState* s, UINT msg) {
  switch (msg) {
    case RDB_LOADIMAGE: return &s->image;
    case RDB_LOADHOTIMAGE: return &s->hotImage;
    case RDB_LOADPRESSEDIMAGE: return &s->pressedImage;
    default: return &s->disabledImage;
  }
}

// A zero name only frees the slot; otherwise wParam becomes imageType, the one type all four slots
// share, before the reload.
LRESULT OnLoadImage(RoundButtonState* s, UINT msg, WPARAM type, LPARAM name) {
  HANDLE* slot = ImageSlot(s, msg);
  if (name == 0) {
    ReleaseImage(*slot, s->imageType);
  } else {
    s->imageType = static_cast<UINT>(type);
    ReleaseImage(*slot, s->imageType);
    // The normal image always loads at 16 px; the others use imageWidth when positive, so after
    // RDB_SETIMAGESIZE 32 a hot icon loads at 32 px.
    const int size =
        (msg == RDB_LOADIMAGE || s->imageWidth <= 0) ? kDefaultImageSize : s->imageWidth;
    *slot = LoadButtonImage(s, s->imageType, reinterpret_cast<LPCSTR>(name), size);
  }
  // Only the normal image resets the size: 16 when it loaded, 0 when it was cleared or failed to
  // load.
  if (msg == RDB_LOADIMAGE) {
    s->imageWidth = s->imageHeight = *slot ? kDefaultImageSize : 0;
  }
  return 0;
}

// Goes through INT_PTR so a negative int such as placement code -4 comes back as -4.
int SignedParam(WPARAM w) { return static_cast<int>(static_cast<INT_PTR>(w)); }

}  // namespace

void RebuildRegion(RoundButtonState* s) {
  RECT rc;
  GetClientRect(s->window, &rc);
  if (s->region) DeleteObject(s->region);
  // Round-rect regions exclude their right and bottom edges, so the + 1 takes in the last column
  // and row of the client.
  s->region = CreateRoundRectRgn(0, 0, rc.right + 1, rc.bottom + 1, s->cornerSize, s->cornerSize);
}

// An empty slot is left alone and a freed one is nulled, so a second release does nothing.
void ReleaseImage(HANDLE& image, UINT type) {
  if (!image) return;
  if (type == RDB_BITMAP) {
    DeleteObject(image);
  } else {
    DestroyIcon(static_cast<HICON>(image));
  }
  image = nullptr;
}

// Setters that break out of the switch repaint when lParam is non-zero; those that return early
// never repaint, and unknown messages clear handled.
LRESULT OnProperty(RoundButtonState* s, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  const int value = SignedParam(wParam);
  // The offset from RDB_SETTEXTMARGIN indexes the Margins sides as consecutive ints, starting at
  // left and ending at RDB_BOTTOM.
  if (msg >= RDB_SETTEXTMARGIN && msg <= RDB_SETTEXTMARGIN + RDB_BOTTOM) {
    (&s->textMargin.left)[msg - RDB_SETTEXTMARGIN] = value;
    RepaintIf(s, lParam);
    return 0;
  }
  if (msg >= RDB_SETIMAGEMARGIN && msg <= RDB_SETIMAGEMARGIN + RDB_BOTTOM) {
    (&s->imageMargin.left)[msg - RDB_SETIMAGEMARGIN] = value;
    RepaintIf(s, lParam);
    return 0;
  }
  if (msg >= RDB_GETTEXTMARGIN && msg <= RDB_GETTEXTMARGIN + RDB_BOTTOM)
    return (&s->textMargin.left)[msg - RDB_GETTEXTMARGIN];
  if (msg >= RDB_GETIMAGEMARGIN && msg <= RDB_GETIMAGEMARGIN + RDB_BOTTOM)
    return (&s->imageMargin.left)[msg - RDB_GETIMAGEMARGIN];
  if (msg >= RDB_LOADIMAGE && msg <= RDB_LOADDISABLEDIMAGE)
    return OnLoadImage(s, msg, wParam, lParam);

  switch (msg) {
    case RDB_SETCORNER:
      // Negative sizes become 0; the client is refilled with the system face before the region
      // changes, so what the new outline leaves out shows that face.
      s->cornerSize = value > 0 ? value : 0;
      FillSystemFace(s->window);
      RebuildRegion(s);
      break;
    case RDB_SETFACECOLOR:
      s->faceColour = static_cast<COLORREF>(wParam);
      UpdateColours(s);
      break;
    case RDB_SETTEXTBKMODE: s->textBackMode = value; break;
    case RDB_SETTEXTBKCOLOR: s->textBackColour = static_cast<COLORREF>(wParam); break;
    case RDB_SETTEXTCOLOR: s->textColour = static_cast<COLORREF>(wParam); break;
    case RDB_SETPRESSEDTEXTCOLOR: s->pressedTextColour = static_cast<COLORREF>(wParam); break;
    case RDB_SETHOTTEXTCOLOR: s->hotTextColour = static_cast<COLORREF>(wParam); break;
    case RDB_SETTEXTSHADOW: s->textShadow = value; break;
    case RDB_SETDEFAULT: s->isDefault = wParam != 0 ? 1 : 0; break;
    case RDB_SETFRAMESTYLE:
      s->frameStyle = value;
      // A non-zero frame style turns interactivity off; a later RDB_SETINTERACTIVE turns it back
      // on.
      if (value != 0) s->interactive = 0;
      break;
    case RDB_SETCURSOR:
      // A cursor handle in lParam wins; otherwise wParam is a system cursor id such as IDC_ARROW.
      s->cursor = lParam ? reinterpret_cast<HCURSOR>(lParam)
                         : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(wParam));
      return 0;
    case RDB_SETINTERACTIVE: s->interactive = value; break;
    case RDB_REDRAW: Repaint(s); return 0;
    case RDB_SETTEXTFORMAT: s->textFormat = static_cast<UINT>(wParam); break;
    case RDB_SETIMAGEPLACE:
      // Negative values are placement codes; otherwise wParam 10 with lParam 5 places the image at
      // (10, 5) with imagePlace 0.
      if (value < 0) {
        s->imagePlace = value;
      } else {
        s->imagePlace = 0;
        s->imageX = value;
        s->imageY = static_cast<int>(lParam);
      }
      return 0;
    case RDB_SETIMAGESIZE:
      s->imageWidth = value;
      s->imageHeight = static_cast<int>(lParam);
      return 0;
    case RDB_SETIMAGEFIXED: s->imageFixed = value; return 0;

    case RDB_GETCORNER: return s->cornerSize;
    case RDB_GETFACECOLOR: return s->faceColour;
    case RDB_GETFACEBRUSH: return reinterpret_cast<LRESULT>(s->faceBrush);
    case RDB_GETTEXTBKMODE: return s->textBackMode;
    case RDB_GETTEXTBKCOLOR: return s->textBackColour;
    case RDB_GETTEXTCOLOR: return s->textColour;
    case RDB_GETPRESSEDTEXTCOLOR: return s->pressedTextColour;
    case RDB_GETHOTTEXTCOLOR: return s->hotTextColour;
    case RDB_GETTEXTSHADOW: return s->textShadow;
    case RDB_GETDEFAULT: return s->isDefault;
    case RDB_GETFRAMESTYLE: return s->frameStyle;
    case RDB_GETINTERACTIVE: return s->interactive;
    case RDB_GETTEXTFORMAT: return s->textFormat;
    case RDB_GETIMAGEPLACE: return s->imagePlace;
    case RDB_GETIMAGEWIDTH: return s->imageWidth;
    case RDB_GETIMAGEHEIGHT: return s->imageHeight;
    default: handled = false; return 0;
  }
  RepaintIf(s, lParam);
  return 0;
}

// Takes the caller's handle as the normal image; the previous one is handed back to the caller,
// not released.
LRESULT OnSetImage(RoundButtonState* s, WPARAM type, LPARAM image) {
  HANDLE previous = s->image;
  s->imageType = static_cast<UINT>(type);
  s->image = reinterpret_cast<HANDLE>(image);
  s->imageWidth = s->imageHeight = s->image ? kDefaultImageSize : 0;
  return reinterpret_cast<LRESULT>(previous);
}

}  // namespace roundbtn::detail
