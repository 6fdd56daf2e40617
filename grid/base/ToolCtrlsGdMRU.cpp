// The list of recently used texts of an edit or a grid column, and its drop-down list with a
// scroll bar of its own.
#include "grid/base/ToolCtrlsGd.h"
#include "platform/classes/TypeInfo.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/SystemMetrics.h"
#include "platform/rtl/Strings.h"

// ---- the drop-down list ----

TMRUListboxGd::TMRUListboxGd(TComponent* AOwner) : TPopupListboxGd(AOwner) {
  // The list shows its own scroll bar instead of the window's; the bounds given here hold only
  // until UpdateScrollBar places the bar once the handle exists.
  FScrollBar = new TScrollBar(this);
  TControlStyle style = FScrollBar->ControlStyle();
  style.Include(csReplicatable);
  FScrollBar->SetControlStyle(style);
  FScrollBar->SetKind(sbVertical);
  FScrollBar->SetTabStop(false);
  FScrollBar->SetVisible(false);
  FScrollBar->SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), 40);
  FScrollBar->SetParent(this);
}

void TMRUListboxGd::CreateParams(TCreateParams& Params) {
  TPopupListboxGd::CreateParams(Params);
  // The window's own scroll bars are taken away so that only FScrollBar shows.
  Params.Style &= ~(WS_VSCROLL | WS_HSCROLL);
}

void TMRUListboxGd::CreateWnd() {
  TPopupListboxGd::CreateWnd();
  UpdateScrollBar();
}

void TMRUListboxGd::ItemsChanged() {
  TPopupListboxGd::ItemsChanged();
  UpdateScrollBar();
}

void TMRUListboxGd::UpdateScrollBar() {
  // FScrollBarLocked keeps this from running again while it resizes or shows the bar, or while
  // Dispatch follows the bar. Without a handle the client size is not known, so CreateWnd calls it
  // again.
  if (FScrollBarLocked || !HandleAllocated()) return;
  FScrollBarLocked = true;
  const int cw = ClientWidth(), ch = ClientHeight();
  const int barWidth = FScrollBar->Width();
  const TSizeGripGd* grip = SizeGrip();
  // The bar runs down the right edge and is shortened by the size grip's height when the grip sits
  // in a right corner; for example, a client height of 200 with a 16-high bottom-right grip gives
  // a bar from 0 to 184.
  TRect place{cw - barWidth, 0, cw, ch};
  const bool gripRight = grip->Corner() == sgcBottomRight || grip->Corner() == sgcTopRight;
  if (grip->Corner() == sgcBottomRight) place.Bottom = ch - grip->Height();
  if (grip->Corner() == sgcTopRight) place.Top = grip->Height();
  // The height is kept at 0 or more when the grip is taller than the client area.
  FScrollBar->SetBounds(place.Left, place.Top, place.Width(), std::max(place.Height(), 0));
  const int count = IsVirtual() ? Count() : Items()->Count();
  // Counts whole rows only, and an item height of 0 is read as 1 so the division cannot fail. For
  // example, height 100 with 16-high items gives 6 rows; with 10 items the bar shows the range
  // 0..9 with a page of 6.
  const int rows = ch / std::max(ItemHeight(), 1);
  FScrollBar->SetPageSize(0);
  if (count > 0 && rows < count) {
    FScrollBar->SetParams(TopIndex(), 0, count - 1);
    FScrollBar->SetPageSize(rows);
    FScrollBar->SetVisible(true);
    // With the bar showing, a grip on the right is drawn square under the bar; otherwise it is a
    // triangle.
    SizeGrip()->SetTriangleShaped(!gripRight);
  } else {
    FScrollBar->SetVisible(false);
    SizeGrip()->SetTriangleShaped(true);
  }
  FScrollBarLocked = false;
}

void TMRUListboxGd::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_VSCROLL:
      // Only notifications whose LParam is this bar's handle are followed here; the rest go to the
      // base class below.
      if (Message.LParam != 0 && FScrollBar->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.LParam) == FScrollBar->Handle()) {
        // The bar's own notification: the bar moves, and the list scrolls with it.
        TPopupListboxGd::Dispatch(Message);
        // Locked so that scrolling the list does not set the bar again from inside its own
        // notification.
        FScrollBarLocked = true;
        SetTopIndex(FScrollBar->Position());
        FScrollBarLocked = false;
        return;
      }
      break;
    case WM_SIZE:
    case CM_SIZEGRIPSIDE_GD:
    case WM_MOUSEWHEEL:
      // A resize, a move of the grip to another side or a wheel scroll changes the rows or the top
      // index, so the bar is set again afterwards.
      TPopupListboxGd::Dispatch(Message);
      UpdateScrollBar();
      return;
    default: break;
  }
  TPopupListboxGd::Dispatch(Message);
}

TMRUListGd::TMRUListGd(TPersistent* Owner) : FOwner(Owner), FItems(std::make_unique<TStringList>()) {}

TMRUListGd::~TMRUListGd() = default;

void TMRUListGd::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (OnActiveChange) OnActiveChange(this);
}

// Assigned items beyond the limit go at once, the oldest first.
void TMRUListGd::SetItems(TStrings* Value) {
  FItems->Assign(Value);
  Trim();
}

void TMRUListGd::SetLimit(int Value) {
  // A negative limit counts as 0, which empties the list. With a limit of 2 and the items A, B, C,
  // Trim deletes A.
  FLimit = std::max(Value, 0);
  Trim();
}

void TMRUListGd::Trim() {
  while (FItems->Count() > FLimit) FItems->Delete(0);
}

void TMRUListGd::RememberText(const std::string& Text) {
  // Text that is empty or only blanks is not remembered.
  if (::Trim(Text).empty()) return;
  for (int i = 0; i < FItems->Count(); ++i) {
    const std::string& item = FItems->Strings(i);
    const bool same = FCaseSensitive ? item == Text : AnsiSameText(item, Text);
    if (same) {
      // A text already listed moves to the end as the newest and keeps its stored spelling. With
      // case-insensitive matching, remembering "ABC" moves a stored "abc".
      FItems->Move(i, FItems->Count() - 1);
      return;
    }
  }
  // New text goes last, and Trim then drops the oldest items from the front.
  FItems->Add(Text);
  Trim();
}

namespace {

// True when S begins with the characters of Prefix.
bool StartsWithText(const std::string& S, const std::string& Prefix, bool CaseSensitive) {
  const std::string head = S.substr(0, rtl::ByteOffsetOfCodePoint(S, static_cast<size_t>(Length(Prefix))));
  // When S is shorter than Prefix, head is all of S, so it matches only if it equals Prefix.
  return CaseSensitive ? AnsiCompareStr(head, Prefix) == 0 : AnsiCompareText(head, Prefix) == 0;
}

// A key-down message waits in the thread's queue (it is left there).
bool KeyDownPending() {
  MSG msg{};
  // PM_NOREMOVE leaves the key in the queue for the normal message loop.
  return PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) != FALSE;
}

}  // namespace

bool TMRUListGd::ItemMatches(const std::string& Item, const std::string& Text) const {
  return StartsWithText(Item, Text, FCaseSensitive);
}

bool TMRUListGd::CollectMatches(TStrings* Target, const std::string& Text) {
  return CollectMatches(Target, [&](const std::string& Item) {
    bool accept = ItemMatches(Item, Text);
    // The handler gets the prefix test's verdict in accept before it is returned.
    if (OnItemFilter) OnItemFilter(this, accept);
    return accept;
  });
}

bool TMRUListGd::CollectMatches(TStrings* Target, const std::function<bool(const std::string& Item)>& Accept) {
  Target->BeginUpdate();
  try {
    Target->Clear();
    for (int i = 0; i < FItems->Count(); ++i) {
      const std::string item = FItems->Strings(i);
      if (Accept(item)) Target->Add(item);
      // Every 100th item, starting with the first, a waiting key-down stops the search. It then
      // returns false, and Target keeps the matches found so far.
      if (i % 100 == 0 && FStopOnPendingKey && KeyDownPending()) {
        Target->EndUpdate();
        return false;
      }
    }
  } catch (...) {
    // Every way out ends the BeginUpdate made above.
    Target->EndUpdate();
    throw;
  }
  Target->EndUpdate();
  return true;
}

void TMRUListGd::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TMRUListGd*>(Source);
  if (other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  SetActive(other->FActive);
  FItems->Assign(other->FItems.get());
  // SetLimit runs after the items are copied, so they are trimmed to the new limit.
  SetLimit(other->FLimit);
  FRows = other->FRows;
  FCaseSensitive = other->FCaseSensitive;
}

void TMRUListGd::CloseUp(bool Accept) {
  if (OnSetCloseUp) OnSetCloseUp(this, Accept);
}

void TMRUListGd::DropDown() {
  if (OnSetDropDown) OnSetDropDown(this);
}

static const classes::TPublished<TMRUListGd, TPersistent> MRUListGdInfo([](auto& p) {
  using M = TMRUListGd;
  p.Bool("AutoAdd", &M::AutoAdd, &M::SetAutoAdd).Default(true);
  p.Bool("Active", &M::Active, &M::SetActive).Default(false);
  p.Bool("CaseSensitive", &M::CaseSensitive, &M::SetCaseSensitive).Default(false);
  p.Object("Items", &M::Items, &M::SetItems);
  p.Int("Limit", &M::Limit, &M::SetLimit).Default(100);
  p.Int("Rows", &M::Rows, &M::SetRows).Default(7);
});
