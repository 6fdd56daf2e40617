/*
 * Holds the list view's column collection and its item list, plus setters that store a value and
 * tell the owning view. A column edit goes through the collection's Changed to
 * TListColumns::Update and then to the view's ColumnsChanged. Items either live in FItems, where
 * each is owned and renumbered after every insert or delete, or, when the view's FOwnerData is
 * set, exist only as a count and one shared FTemp item that OwnerDataFetch refills on each Item
 * call. Selection, focus, cut, drop and check flags are kept by the view per index rather than in
 * the item. BeginUpdate/EndUpdate hold back Change events and sort and refresh once when the count
 * returns to zero, and callback-marked text or images are asked for through an LVN_GETDISPINFO
 * notification.
 */
#include "platform/controls/ListView.h"

#include <algorithm>

#include "platform/rtl/Strings.h"

// ---- columns ----

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// Each column setter returns early on an unchanged value, so Changed fires only on real edits.
void TListColumn::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}
void TListColumn::SetWidth(int Value) {
  // Negative widths are stored as 0; SetWidth(-5) on a column already 0 wide changes and notifies
  // nothing.
  Value = std::max(Value, 0);
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}
void TListColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}
void TListColumn::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  Changed(false);
}
void TListColumn::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

// Fields are copied directly instead of through the setters, so the collection is notified once;
// sources that are not columns go to the base Assign.
void TListColumn::Assign(TPersistent* Source) {
  auto* c = dynamic_cast<TListColumn*>(Source);
  if (!c) {
    TCollectionItem::Assign(Source);
    return;
  }
  FCaption = c->FCaption;
  FWidth = c->FWidth;
  FAlignment = c->FAlignment;
  FAutoSize = c->FAutoSize;
  FImageIndex = c->FImageIndex;
  FTag = c->FTag;
  Changed(false);
}

// An empty caption falls back to the base class's display name.
std::string TListColumn::GetDisplayName() const { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

TListColumns::TListColumns(TCustomListView* AOwner)
    : TCollection(TCollectionItemClass::Of<TListColumn>()), FOwner(AOwner) {
  SetPropName("Columns");
}

TPersistent* TListColumns::GetOwner() const { return FOwner; }

// Whichever column changed, the view is told about the columns as a whole.
void TListColumns::Update(TCollectionItem*) { FOwner->ColumnsChanged(); }

// ---- items ----

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(std::make_unique<TStringList>()) {
  // Editing the subitem list counts as a text change of this item.
  FSubItems->OnChange = [this](TObject*) { Changed(ctText); };
}

TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const { return FOwner->Owner(); }

// Unplaced items (index below 0) and the shared owner-data item never notify; otherwise the row is
// redrawn at once, while the Change event waits until no BeginUpdate is open.
void TListItem::Changed(TItemChange Change) {
  TCustomListView* view = ListView();
  if (FIndex < 0 || FOwner->FTemp.get() == this) return;
  view->ItemChanged(FIndex);
  if (FOwner->FUpdateCount == 0) view->Change(this, Change);
}

void TListItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(ctText);
  // A new caption can move the item, so the view resorts, again skipping unplaced and temporary
  // items.
  if (FIndex >= 0 && FOwner->FTemp.get() != this) ListView()->SortNew();
}

void TListItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(ctImage);
}
void TListItem::SetStateIndex(int Value) {
  if (FStateIndex == Value) return;
  FStateIndex = Value;
  Changed(ctImage);
}
void TListItem::SetOverlayIndex(int Value) {
  if (FOverlayIndex == Value) return;
  FOverlayIndex = Value;
  Changed(ctImage);
}

// State flags are read from the view by index, so they also work for owner-data rows, which have
// no item of their own.
bool TListItem::Selected() const { return (ListView()->StateOf(FIndex) & LVIS_SELECTED) != 0; }
void TListItem::SetSelected(bool Value) {
  TCustomListView* v = ListView();
  // Without MultiSelect, selecting goes through SelectOnly, which clears the other rows;
  // deselecting only clears this row's flag.
  if (Value && !v->MultiSelect()) v->SelectOnly(FIndex);
  else v->SetItemState(FIndex, LVIS_SELECTED, Value ? LVIS_SELECTED : 0);
}
bool TListItem::Focused() const { return (ListView()->StateOf(FIndex) & LVIS_FOCUSED) != 0; }
void TListItem::SetFocused(bool Value) {
  if (Value) ListView()->FocusItem(FIndex);
  else ListView()->SetItemState(FIndex, LVIS_FOCUSED, 0);
}
bool TListItem::Cut() const { return (ListView()->StateOf(FIndex) & LVIS_CUT) != 0; }
void TListItem::SetCut(bool Value) { ListView()->SetItemState(FIndex, LVIS_CUT, Value ? LVIS_CUT : 0); }
bool TListItem::DropTarget() const { return (ListView()->StateOf(FIndex) & LVIS_DROPHILITED) != 0; }
void TListItem::SetDropTarget(bool Value) {
  ListView()->SetItemState(FIndex, LVIS_DROPHILITED, Value ? LVIS_DROPHILITED : 0);
}

TPoint TListItem::Position() const {
  TRect r = ListView()->ItemBounds(FIndex);
  return {r.Left, r.Top};
}

void TListItem::SetPosition(TPoint Value) {
  TCustomListView* v = ListView();
  if (FIndex < 0) return;
  // FPositions grows on demand and fills gaps with {-1, -1}; setting index 4 when the size is 2
  // makes it 5, with entries 2 and 3 at {-1, -1}.
  if (static_cast<int>(v->FPositions.size()) <= FIndex) v->FPositions.resize(static_cast<size_t>(FIndex) + 1, {-1, -1});
  // Scroll offsets are added, so the stored point is in content coordinates rather than in the
  // visible area.
  v->FPositions[static_cast<size_t>(FIndex)] = {Value.X + v->FScrollX, Value.Y + v->FScrollY};
  v->ItemsChanged();
}

void TListItem::Delete() { FOwner->Delete(FIndex); }
void TListItem::MakeVisible(bool PartialOK) { ListView()->EnsureVisible(FIndex, PartialOK); }
TRect TListItem::DisplayRect(TDisplayCode Code) const { return ListView()->ItemRect(FIndex, Code); }

bool TListItem::EditCaption() {
  TCustomListView* v = ListView();
  // BeginEdit can decline, so success is judged by whether the view's edit item is now this index.
  v->BeginEdit(FIndex);
  return v->FEditItem == FIndex;
}

void TListItem::CancelEdit() {
  TCustomListView* v = ListView();
  // Cancels only when this item is the one being edited.
  if (v->FEditItem == FIndex) v->FinishEdit(true);
}

// Caption, subitems, images and data are copied; flags held by the view, such as selection, stay
// with the index.
void TListItem::Assign(TPersistent* Source) {
  auto* i = dynamic_cast<TListItem*>(Source);
  if (!i) {
    TPersistent::Assign(Source);
    return;
  }
  FCaption = i->FCaption;
  FSubItems->Assign(i->FSubItems.get());
  FImageIndex = i->FImageIndex;
  FStateIndex = i->FStateIndex;
  FOverlayIndex = i->FOverlayIndex;
  FData = i->FData;
  Changed(ctText);
}

// FTemp is made once and reused for every owner-data read.
TListItems::TListItems(TCustomListView* AOwner) : FOwner(AOwner), FTemp(std::make_unique<TListItem>(this)) {}

TListItems::~TListItems() = default;

// In owner-data mode the count is the view's FVirtualCount, and FItems is not used.
int TListItems::Count() const { return FOwner->FOwnerData ? FOwner->FVirtualCount : static_cast<int>(FItems.size()); }

// Only has an effect in owner-data mode; every virtual state is reset to 0 and scrolling returns
// to the origin.
void TListItems::SetCount(int Value) {
  if (!FOwner->FOwnerData) return;
  Value = std::max(Value, 0);
  FOwner->FVirtualCount = Value;
  FOwner->FVirtualStates.assign(static_cast<size_t>(Value), 0);
  FOwner->FScrollX = FOwner->FScrollY = 0;
  FOwner->ItemsChanged();
}

// In owner-data mode every call returns the same FTemp, cleared and refilled for the new index, so
// a pointer kept from an earlier call shows the latest row.
TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  if (!FOwner->FOwnerData) return FItems[static_cast<size_t>(Index)].get();
  TListItem* t = FTemp.get();
  t->FIndex = Index;
  t->FCaption.clear();
  t->FSubItems->Clear();
  t->FImageIndex = -1;
  t->FStateIndex = -1;
  t->FOverlayIndex = -1;
  t->FData = nullptr;
  FOwner->OwnerDataFetch(t, {irText, irImage, irParam, irState, irIndent});
  return t;
}

// Keeps each FIndex equal to its slot from From on; a negative From starts at 0.
void TListItems::Renumber(int From) {
  for (size_t i = static_cast<size_t>(std::max(From, 0)); i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int>(i);
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int Index) {
  if (FOwner->FOwnerData) return nullptr;
  // Out-of-range indexes are clamped: Insert(-3) inserts at 0, and Insert(Count() + 5) appends.
  Index = std::clamp(Index, 0, Count());
  auto item = std::make_unique<TListItem>(this);
  TListItem* p = item.get();
  FItems.insert(FItems.begin() + Index, std::move(item));
  // Renumbering comes before StatesInserted and InsertItem, so the view sees the new item at its
  // final index.
  Renumber(Index);
  FOwner->StatesInserted(Index);
  FOwner->InsertItem(p);
  FOwner->ItemsChanged();
  return p;
}

void TListItems::Delete(int Index) {
  // Ignored in owner-data mode and for indexes out of range.
  if (FOwner->FOwnerData || Index < 0 || Index >= Count()) return;
  TListItem* item = FItems[static_cast<size_t>(Index)].get();
  // The item is still in FItems while the view's Delete runs its handler.
  FOwner->Delete(item);
  // The item may have gone already in the handler (deleting twice is ignored).
  if (Index >= Count() || FItems[static_cast<size_t>(Index)].get() != item) return;
  // Per-index states shift before the erase, so they stay aligned with FItems.
  FOwner->StatesDeleted(Index);
  FItems.erase(FItems.begin() + Index);
  Renumber(Index);
  FOwner->ItemsChanged();
}

void TListItems::Clear() {
  // The extra update level keeps Change events back and makes EndUpdate sort and refresh once at
  // the end.
  BeginUpdate();
  if (FOwner->FOwnerData) SetCount(0);
  while (!FItems.empty()) Delete(Count() - 1);
  FOwner->FScrollX = FOwner->FScrollY = 0;
  FOwner->FAnchor = -1;
  EndUpdate();
}

int TListItems::IndexOf(const TListItem* Value) const {
  // Linear search through FItems; the owner-data FTemp is not in FItems, so it gives -1.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Value) return static_cast<int>(i);
  return -1;
}

void TListItems::BeginUpdate() { ++FUpdateCount; }

void TListItems::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) {
    FOwner->SortNew();
    FOwner->ItemsChanged();
  }
}

void TListItems::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TListItems*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  Clear();
  // Each source item is copied as it is read, so an owner-data source works too, even though its
  // Item returns the same object every time.
  for (int i = 0; i < other->Count(); ++i) Add()->Assign(other->Item(i));
  EndUpdate();
}

// ---- published properties ----

static const classes::TPublished<TListColumn, TCollectionItem> ListColumnInfo([](classes::TPublisher<TListColumn>& p) {
  // Binds each published column property to its getter and setter, with the stated default.
  p.String("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  p.Int("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
  p.Enum("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
  p.Bool("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize).Default(false);
  p.Int("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex).Default(-1);
  p.Int("Tag", &TListColumn::Tag, &TListColumn::SetTag).Default(0);
});

// ---- check boxes, icon options and texts on demand ----

bool TListItem::Checked() const {
  TCustomListView* v = ListView();
  // Checked means state image index 2 in the state image bits and unchecked means 1; with no view
  // it is false.
  return v && (v->StateOf(FIndex) & LVIS_STATEIMAGEMASK) == IndexToStateImageMask(2);
}

void TListItem::SetChecked(bool Value) {
  TCustomListView* v = ListView();
  // Skips the state write when the item is already in the requested state.
  if (!v || Checked() == Value) return;
  v->SetItemState(FIndex, LVIS_STATEIMAGEMASK, IndexToStateImageMask(Value ? 2 : 1));
}

void TCustomListView::SetCheckboxes(bool Value) {
  if (FCheckboxes == Value) return;
  FCheckboxes = Value;
  ItemsChanged();
}

std::string TCustomListView::ItemText(int Index, int Column) {
  if (Index < 0 || Index >= FListItems->Count()) return {};
  return TextOf(FListItems->Item(Index), Column);
}

std::string TCustomListView::TextOf(TListItem* item, int Column) {
  std::string text;
  // Column 0 is the caption and column n is subitem n-1; a column past the last subitem yields
  // empty text.
  if (Column == 0) text = item->Caption();
  else if (Column - 1 < item->SubItems()->Count()) text = item->SubItems()->Strings(Column - 1);
  // Only text equal to the callback marker is asked for; any other text is returned as stored.
  if (text != LPSTR_TEXTCALLBACK) return text;
  NMLVDISPINFO info;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = item->Index();
  info.item.iSubItem = Column;
  info.item.lParam = reinterpret_cast<LPARAM>(item->Data());
  AskDispInfo(info);
  return info.item.pszText;
}

void TCustomListView::AskDispInfo(NMLVDISPINFO& Info) {
  // With a window the notification goes through it; without one it is delivered straight to the
  // control as CN_NOTIFY, so callbacks also work before a handle exists.
  if (HandleAllocated()) {
    controls::NotifySelf(Handle(), Info.hdr, LVN_GETDISPINFO);
  } else {
    Info.hdr.code = LVN_GETDISPINFO;
    Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&Info.hdr));
  }
}

int TCustomListView::ItemImage(int Index) {
  if (Index < 0 || Index >= FListItems->Count()) return -1;
  return ImageOf(FListItems->Item(Index));
}

int TCustomListView::ImageOf(TListItem* item) {
  // Only the callback marker triggers a request; if the reply is still the marker, -1 is returned.
  if (item->ImageIndex() != I_IMAGECALLBACK) return item->ImageIndex();
  NMLVDISPINFO info;
  info.item.mask = LVIF_IMAGE;
  info.item.iItem = item->Index();
  info.item.lParam = reinterpret_cast<LPARAM>(item->Data());
  AskDispInfo(info);
  return info.item.iImage == I_IMAGECALLBACK ? -1 : info.item.iImage;
}

const classes::TEnumInfo& EnumInfo(TIconArrangement) {
  // Names are listed in enum order.
  static const classes::TEnumInfo info{"TIconArrangement", {"iaTop", "iaLeft"}};
  return info;
}

void TIconOptions::SetArrangement(TIconArrangement Value) {
  if (FArrangement == Value) return;
  FArrangement = Value;
  Changed();
}

void TIconOptions::SetAutoArrange(bool Value) {
  if (FAutoArrange == Value) return;
  FAutoArrange = Value;
  Changed();
}

void TIconOptions::SetWrapText(bool Value) {
  if (FWrapText == Value) return;
  FWrapText = Value;
  Changed();
}

void TIconOptions::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TIconOptions*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  FArrangement = other->FArrangement;
  FAutoArrange = other->FAutoArrange;
  FWrapText = other->FWrapText;
  Changed();
}

void TIconOptions::Changed() {
  // With AutoArrange on, any option change drops the stored positions, so every item is laid out
  // again.
  if (FAutoArrange) FOwner->FPositions.clear();
  FOwner->ItemsChanged();
}
