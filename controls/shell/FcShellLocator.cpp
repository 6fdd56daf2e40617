// The folder locator of the shell controls.
#include <cstring>

#include "controls/shell/FcShellCtrls.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"

// Saves the screen's cursor and shows the hourglass for as long as the object lives. Without a
// Screen the saved value is crDefault and nothing is changed.
TFcHourglass::TFcHourglass() : FOld(Screen ? Screen->Cursor() : crDefault) {
  if (Screen) Screen->SetCursor(crHourGlass);
}

TFcHourglass::~TFcHourglass() {
  if (Screen) Screen->SetCursor(static_cast<TCursor>(FOld));
}

TFcShellLocator::TFcShellLocator() = default;
TFcShellLocator::~TFcShellLocator() = default;

// Fired when a setter or Assign moves the locator to a different place. SetAgain below fires
// instead when the same place is set again, so listeners can tell a repeat from a move.
void TFcShellLocator::Changed() {
  if (OnLocationChange) OnLocationChange(this);
}

void TFcShellLocator::SetAgain() {
  if (OnLocationSetAgain) OnLocationSetAgain(this);
}

// A special-folder locator resolves its item list on the first request and caches it. If that
// lookup fails the result stays null, and the next call tries again. An item-list locator returns
// what it holds, which may be null.
LPCITEMIDLIST TFcShellLocator::GetIdList() {
  if (FKind == 1 && !FIdList) {
    LPITEMIDLIST list = nullptr;
    HWND owner = Application ? Application->Handle() : nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(owner, FCsidl, &list))) FIdList.reset(list);
  }
  return FIdList.get();
}

void TFcShellLocator::SetIdList(LPCITEMIDLIST List) {
  // A list holding only its 2-byte terminator counts as empty and is stored as null.
  const bool empty = List == nullptr || ILGetSize(List) <= 2;
  // Leaving special-folder kind is always a change. Otherwise two empty values, or two lists with
  // equal content, count as the same place.
  const bool changed = FKind == 1 || (empty ? FIdList != nullptr : !FIdList || !ILIsEqual(FIdList.get(), List));
  FKind = 0;
  FCsidl = kNoCsidl;
  // The caller keeps ownership of List, and the locator stores its own clone.
  FIdList.reset(empty ? nullptr : ILClone(List));
  if (changed) Changed();
  else SetAgain();
}

void TFcShellLocator::SetCsidl(BYTE Value) {
  // The cached list is dropped whether or not the number changed, so GetIdList resolves the number
  // afresh.
  const bool changed = FKind != 1 || FCsidl != Value;
  FIdList.reset();
  FKind = 1;
  FCsidl = Value;
  if (changed) Changed();
  else SetAgain();
}

void TFcShellLocator::SetPathName(const std::string& Path) {
  LPITEMIDLIST list = nullptr;
  if (SUCCEEDED(ShellParsePath(Path, list)) && list) {
    // The parsed list is freed when owned leaves scope, after SetIdList has cloned it. A path that
    // does not parse empties the locator instead.
    shell::TIdListPtr owned(list);
    SetIdList(owned.get());
  } else {
    SetIdList(nullptr);
  }
}

std::string TFcShellLocator::GetPathName() { return ShellGetPathFromIdList(GetIdList()); }

// Special folders compare by number alone, without resolving them. Item lists compare by content,
// and two empty item-list locators are equal.
bool TFcShellLocator::SameLocation(TFcShellLocator* Other) {
  if (!Other || Other->FKind != FKind) return false;
  if (FKind == 1) return FCsidl == Other->FCsidl;
  if (Other == this) return true;
  if (!FIdList || !Other->FIdList) return !FIdList && !Other->FIdList;
  return CompareIdLists(FIdList.get(), Other->FIdList.get()) == 0;
}

void TFcShellLocator::Assign(TPersistent* Source) {
  // A null source empties the locator. Changed fires only if a list was held; otherwise SetAgain
  // fires when the locator was already empty.
  if (!Source) {
    const bool held = FIdList != nullptr;
    const bool wasEmpty = IsEmpty();
    FKind = 0;
    FCsidl = kNoCsidl;
    FIdList.reset();
    if (held) Changed();
    else if (wasEmpty) SetAgain();
    return;
  }
  auto* other = dynamic_cast<TFcShellLocator*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  if (SameLocation(other)) {
    SetAgain();
    return;
  }
  FKind = other->FKind;
  FCsidl = other->FCsidl;
  // A special folder is copied by its number only, and its list is resolved again on demand.
  FIdList.reset(other->FKind == 0 && other->FIdList ? ILClone(other->FIdList.get()) : nullptr);
  Changed();
}

// ---- the stored record ----

void TFcShellLocator::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty("Pidl", [this](TStream* S) { ReadData(S); }, [this](TStream* S) { WriteData(S); },
                              FKind == 1 || FIdList != nullptr);
}

// The record is a kind byte. A nonzero kind is followed by one special-folder byte; kind 0 is
// followed by a 4-byte little-endian length and that many bytes of item list.
void TFcShellLocator::ReadData(TStream* Stream) {
  BYTE kind = 0;
  Stream->ReadBuffer(&kind, 1);
  if (kind != 0) {
    BYTE csidl = 0;
    Stream->ReadBuffer(&csidl, 1);
    SetCsidl(csidl);
    return;
  }
  uint8_t size[4];
  Stream->ReadBuffer(size, 4);
  // Example: the bytes 1A 00 00 00 give a length of 26.
  const uint32_t length = size[0] | (size[1] << 8) | (size[2] << 16) | (static_cast<uint32_t>(size[3]) << 24);
  if (length == 0) {
    SetCsidl(0);
    return;
  }
  // The length must fit what is left, and the item sizes must lead to the terminator.
  if (length > static_cast<uint64_t>(Stream->Size() - Stream->Position()))
    throw EReadError("Invalid folder location: the item list is cut short");
  std::string bytes(length, '\0');
  Stream->ReadBuffer(bytes.data(), length);
  if (!shell::IsValidIdList(bytes.data(), bytes.size()))
    throw EReadError("Invalid folder location: the item list is damaged");
  // SetIdList clones the list, so the local buffer may go when this returns.
  SetIdList(reinterpret_cast<LPCITEMIDLIST>(bytes.data()));
}

void TFcShellLocator::WriteData(TStream* Stream) {
  Stream->WriteBuffer(&FKind, 1);
  if (FKind == 1) {
    Stream->WriteBuffer(&FCsidl, 1);
    return;
  }
  // A missing list is written as length 0, which ReadData loads back as special folder 0, not as
  // an empty list.
  const uint32_t length = FIdList ? ILGetSize(FIdList.get()) : 0;
  const uint8_t size[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                           static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  Stream->WriteBuffer(size, 4);
  if (length > 0) Stream->WriteBuffer(FIdList.get(), length);
}

// A locator is stored through its "Pidl" record alone.
static const classes::TPublished<TFcShellLocator, TPersistent> FcShellLocatorInfo;
