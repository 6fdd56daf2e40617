/*
 * Gives the grid library typed, string-based entry points to window, GDI, text, resource, variant
 * and data-set services; most functions forward their arguments and return the platform's result
 * unchanged. The text routines first shorten the string to Count bytes with Part.
 * DataSetFromSourceProp finds a data source through run-time property information. TMemoryStreamGd
 * rounds every requested capacity up to a multiple of twice its half growth step before
 * reallocating.
 */
#include "grid/base/GdPlatform.h"

#include <climits>
#include <cmath>

#include "platform/classes/TypeInfo.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/DataLink.h"
#include "platform/os/Cursors.h"
#include "platform/os/Painting.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WaitLoop.h"
#include "platform/os/Window.h"
#include "platform/os/WindowDC.h"
#include "platform/rtl/Strings.h"

namespace {

// The first Count bytes of Text (all of it for a negative Count).
std::string Part(const std::string& Text, int Count) {
  // Example: "abcdef" with Count 3 gives "abc"; Count -1 or any Count of 6 or more gives all six
  // bytes.
  return Count < 0 || static_cast<size_t>(Count) >= Text.size() ? Text : Text.substr(0, static_cast<size_t>(Count));
}

}  // namespace

int DrawTextOfString(HDC DC, const std::string& Text, int Count, TRect* Rect, UINT Format) {
  return DrawText(DC, Part(Text, Count), Rect, Format);
}

int DrawTextExOfString(HDC DC, const std::string& Text, int Count, TRect* Rect, UINT Format,
                       const DRAWTEXTPARAMS* Params) {
  // DrawTextEx takes the text through a pointer, so it gets this local, already shortened copy and
  // not the caller's string.
  std::string text = Part(Text, Count);
  if (!Params) return DrawTextEx(DC, &text, Rect, Format, nullptr);
  DRAWTEXTPARAMS copy = *Params;
  return DrawTextEx(DC, &text, Rect, Format, &copy);
}

BOOL ExtTextOutOfString(HDC DC, int X, int Y, UINT Options, const TRect* Clip, const std::string& Text, int Count) {
  return ExtTextOut(DC, X, Y, Options, Clip, Part(Text, Count), nullptr);
}

UINT QueryOutlineTextMetrics(HDC DC, UINT Size, OUTLINETEXTMETRIC* Metrics) {
  return GetOutlineTextMetrics(DC, Size, Metrics);
}

LRESULT SendMessagePtr(HWND Wnd, UINT Msg, WPARAM WParam, const void* LParam) {
  return SendMessage(Wnd, Msg, WParam, reinterpret_cast<LPARAM>(LParam));
}

LRESULT SendMessageText(HWND Wnd, UINT Msg, WPARAM WParam, const std::string& Text) {
  // The pointer stays valid because SendMessage returns only after the message is handled, while
  // Text is still alive.
  return SendMessage(Wnd, Msg, WParam, reinterpret_cast<LPARAM>(Text.c_str()));
}

BOOL QuerySystemParameter(UINT Action, UINT Param, void* Value, UINT WinIni) {
  return SystemParametersInfo(Action, Param, Value, WinIni);
}

BOOL InvalidateWindowRect(HWND Wnd, const TRect* Rect, BOOL Erase) { return InvalidateRect(Wnd, Rect, Erase); }

BOOL ValidateWindowRect(HWND Wnd, const TRect* Rect) { return ValidateRect(Wnd, Rect); }

int ScrollWindowArea(HWND Wnd, int DX, int DY, const TRect* Scroll, const TRect* Clip, HRGN Update, UINT Flags) {
  return ScrollWindowEx(Wnd, DX, DY, Scroll, Clip, Update, nullptr, Flags);
}

// MAKELPARAM keeps only the low 16 bits of each coordinate.
LPARAM SmallPointToLParam(TPoint Point) { return MAKELPARAM(Point.X, Point.Y); }

void RectLogicalToDevice(HDC DC, TRect& Rect) {
  TPoint corners[2] = {{Rect.Left, Rect.Top}, {Rect.Right, Rect.Bottom}};
  // Both corners go through one LPtoDP call, so they are mapped with the same transform.
  LPtoDP(DC, corners, 2);
  Rect = TRect{corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
}

HRGN MakePolygonRegion(const TPoint* Points, int Count, int FillMode) { return CreatePolygonRgn(Points, Count, FillMode); }

LRESULT QueryEditSelection(HWND Wnd, int* Start, int* End) {
  return SendMessage(Wnd, EM_GETSEL, reinterpret_cast<WPARAM>(Start), reinterpret_cast<LPARAM>(End));
}

std::string UpperCaseText(const std::string& Text) { return AnsiUpperCase(Text); }

std::string LowerCaseText(const std::string& Text) { return AnsiLowerCase(Text); }

int CompareStrCase(const std::string& S1, const std::string& S2) { return AnsiCompareStr(S1, S2); }

int CompareTextNoCase(const std::string& S1, const std::string& S2) { return AnsiCompareText(S1, S2); }

void LoadBitmapFromResource(TBitmap* Bitmap, HINSTANCE Instance, const std::string& Name) {
  Bitmap->LoadFromResourceName(Instance, Name);
}

HCURSOR LoadCursorFromResource(HINSTANCE Instance, const std::string& Name) {
  HCURSOR cursor = LoadCursor(Instance, Name.c_str());
  // A missing cursor raises an error here rather than returning a null handle to the caller.
  if (!cursor) throw EOutOfResources("Cannot load cursor resource");
  return cursor;
}

HBITMAP LoadSystemBitmap(HINSTANCE Instance, const char* Name) { return LoadBitmap(Instance, Name); }

void ResizeVarArray(Variant& Array, int HighBound) { VarArrayRedim(Array, HighBound); }

TRect ZeroRect() { return TRect{0, 0, 0, 0}; }

std::optional<int> ImageIndexOfNumber(double Value) {
  // nearbyint uses the current rounding mode; in the default mode 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(Value);
  // NaN and infinities fail isfinite, and finite values outside int's range would overflow the
  // cast, so both give no index.
  if (!(std::isfinite(rounded) && rounded >= INT_MIN && rounded <= INT_MAX)) return std::nullopt;
  return static_cast<int>(rounded);
}

int CompareDataSetBookmarks(TDataSet* DataSet, const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  return DataSet->CompareBookmarks(Bookmark1, Bookmark2);
}

TDataSet* DataSetFromSourceProp(TDataSet* DataSet, const std::string& PropName) {
  if (!DataSet) return nullptr;
  try {
    const classes::TClassInfo* info = classes::ClassInfoOf(DataSet);
    const classes::TPropInfo* prop = info ? info->FindProperty(PropName) : nullptr;
    // Only object or component properties that have a getter are read; any other kind answers
    // nullptr.
    if (!prop || !prop->GetObj ||
        (prop->Kind != classes::TPropKind::Object && prop->Kind != classes::TPropKind::Component))
      return nullptr;
    // A property that holds something other than a TDataSource fails the cast and gives nullptr.
    auto* source = dynamic_cast<TDataSource*>(prop->GetObj(DataSet));
    return source ? source->DataSet() : nullptr;
  } catch (const os::EGoneDuringWait&) {
    // This exception is passed on; every other failure while reading the property becomes nullptr.
    throw;
  } catch (...) {
    // A property that fails to read points nowhere.
    return nullptr;
  }
}

void TMemoryStreamGd::SetHalfGrowthStep(int Value) {
  // Rejecting values below 1 keeps the step in Realloc at 2 or more, so its division never divides
  // by zero.
  if (Value < 1) throw EStreamError("The growth step of a memory stream must be positive");
  FHalfGrowthStep = Value;
}

void* TMemoryStreamGd::Realloc(int64_t& NewCapacity) {
  // Rounded by division: clearing the low bits is right only for a power-of-two step.
  const int64_t step = 2 * static_cast<int64_t>(FHalfGrowthStep);
  // A request equal to the current size is left as it is. With the default 4096, the step is 8192
  // and a request of 10000 becomes (10000 + 8191) / 8192 * 8192 = 16384.
  if (NewCapacity > 0 && NewCapacity != Size()) NewCapacity = (NewCapacity + step - 1) / step * step;
  return ReallocBlock(NewCapacity);
}
