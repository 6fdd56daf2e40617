/*
 * Supplies the tab control's support code: name tables for streaming its enums, the tab record
 * list, colour sets that repaint their control, a cache of GDI regions keyed by rectangle, and the
 * property setters and lifecycle handlers of TFcCustomTabControl. Most setters pass the new value
 * through StoreRelayout or StoreRepaint, or call RequestRelayout, which only marks the layout
 * dirty and invalidates. The layout itself is recomputed later in AlignControls and
 * AdjustClientRect through UpdateLayout. Loaded re-applies the streamed font and selection once
 * reading is over. The published tables at the end register every streamed property with its
 * default.
 */
#include "controls/base/FcTabs.h"

#include <algorithm>

#include "controls/base/FcGrafx.h"
#include "platform/controls/CommCtrl.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/gdi/Objects.h"
#include "platform/graphics/ImgList.h"
#include "platform/os/Timers.h"

// Each EnumInfo overload returns a function-local static table, built once on first call and
// shared afterwards, holding the type's name and the identifier for each value.
const classes::TEnumInfo& EnumInfo(TFcTabOrientation) {
  static const classes::TEnumInfo info{"TFcTabOrientation", {"toTop", "toLeft", "toBottom", "toRight"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcTabStyle) {
  static const classes::TEnumInfo info{
      "TFcTabStyle", {"tsSingleSlant", "tsDoubleSlant", "tsCutCorner", "tsRoundCorners", "tsBackSlant", "tsSquareCorners"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcTabSequence) {
  static const classes::TEnumInfo info{"TFcTabSequence", {"tsStandard", "tsReverse"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcTabHotTrackStyle) {
  static const classes::TEnumInfo info{"TFcTabHotTrackStyle", {"htsTab", "htsText", "htsTabBar"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcTabHotTrackColorSource) {
  static const classes::TEnumInfo info{"TFcTabHotTrackColorSource", {"htcsTabColor", "htcsHotTrackColorProp"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcHorizontalAlignment) {
  static const classes::TEnumInfo info{"TFcHorizontalAlignment", {"haLeft", "haCenter", "haRight"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcVerticalAlignment) {
  static const classes::TEnumInfo info{"TFcVerticalAlignment", {"vaTop", "vaCenter", "vaBottom"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcImagePosition) {
  static const classes::TEnumInfo info{"TFcImagePosition", {"ipLeft", "ipTop", "ipRight", "ipBottom", "ipBack", "ipStretch"}};
  return info;
}
// These are the styles FireGetTextColor passes to OnGetTextColor, so a handler can tell which
// state a tab's text is drawn in.
const classes::TEnumInfo& EnumInfo(TFcTextStyle) {
  static const classes::TEnumInfo info{"TFcTextStyle", {"tsHotTrack", "tsSelected", "tsUnselected", "tsDisabled"}};
  return info;
}

// ---- tab records ----

void TFcTabData::Assign(TPersistent* Source) {
  // Only another TFcTabData is copied field by field. Any other source, including null, goes to
  // TPersistent::Assign unchanged.
  auto* other = dynamic_cast<TFcTabData*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  Caption = other->Caption;
  DisabledIndex = other->DisabledIndex;
  ImageIndex = other->ImageIndex;
  Color = other->Color;
  Enabled = other->Enabled;
  Visible = other->Visible;
  Hint = other->Hint;
}

// The new record is owned by the list through a unique_ptr. The returned pointer stays valid when
// the vector grows, and stops being valid only when that record is removed or replaced.
TFcTabData* TFcTabDataList::Add() {
  FItems.push_back(std::make_unique<TFcTabData>());
  return FItems.back().get();
}

// Stores a fresh copy of Value, never Value itself, so the caller keeps ownership of what it
// passed. The record previously at Index is destroyed, and pointers to it dangle. An Index out of
// range makes at() throw std::out_of_range.
void TFcTabDataList::SetItems(int Index, TFcTabData* Value) {
  auto copy = std::make_unique<TFcTabData>();
  copy->Assign(Value);
  FItems.at(Index) = std::move(copy);
}

// Equal or out-of-range indices are ignored without error. Example: with A B C D, Move(0, 2)
// erases A to leave B C D, then inserts it at 2, giving B C A D.
void TFcTabDataList::Move(int OldIndex, int NewIndex) {
  if (OldIndex == NewIndex || OldIndex < 0 || NewIndex < 0 || OldIndex >= Count() || NewIndex >= Count()) return;
  auto item = std::move(FItems[OldIndex]);
  FItems.erase(FItems.begin() + OldIndex);
  FItems.insert(FItems.begin() + NewIndex, std::move(item));
}

// The self check matters because Clear would otherwise destroy the source's records before they
// were copied. Every record is deep-copied into a new one through Add()->Assign.
void TFcTabDataList::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TFcTabDataList*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  if (other == this) return;
  Clear();
  for (int i = 0; i < other->Count(); ++i) Add()->Assign(other->Items(i));
}

// ---- colours ----

void TFcTabColorSet::Store(TColor& Field, TColor Value) {
  // Only a real change invalidates. When FControl is null, the colour is just stored.
  // InvalidateTabRegions forces a full repaint rather than a hot-tab-only one.
  if (Field == Value) return;
  Field = Value;
  if (FControl) FControl->InvalidateTabRegions();
}

// Goes through the setters, so each colour that differs repaints the owning control.
void TFcTabColors::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TFcTabColors*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  SetHighlightBar(other->HighlightBar());
  SetShadow(other->Shadow());
  SetUnselected(other->Unselected());
}

// Copies the three text colours through their setters, with the same invalidation as
// TFcTabColors::Assign.
void TFcTextColors::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TFcTextColors*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  SetDisabled(other->Disabled());
  SetSelected(other->Selected());
  SetUnselected(other->Unselected());
}

// ---- region cache ----

TFcTabRegionCacheItem::~TFcTabRegionCacheItem() {
  // The item owns its region handle and deletes the GDI object when it is destroyed.
  if (FRegion) DeleteObject(FRegion);
}

// Takes ownership of Value and deletes the region held before. The equality guard keeps it from
// deleting the very handle it is about to keep.
void TFcTabRegionCacheItem::SetRegion(HRGN Value) {
  if (Value == FRegion) return;
  if (FRegion) DeleteObject(FRegion);
  FRegion = Value;
}

// A linear search for an exact rectangle match. The returned handle still belongs to the cache:
// the caller must not delete it, and it becomes invalid once Trim evicts that item.
HRGN TFcTabRegionCache::Find(const TRect& Rect) {
  for (auto& item : FItems)
    if (item->Rect == Rect) return item->Region();
  return nullptr;
}

// A rectangle already cached keeps its item, gets the new region (the old one is deleted), and
// moves to the front. Find does not reorder, so the order is by most recent Add, not by most
// recent lookup. Trim then drops items from the back. Example: with capacity 2, adding R1, R2, R3
// leaves [R3, R2], and R1's region is deleted. The item just added always survives, since capacity
// is never 0.
void TFcTabRegionCache::Add(const TRect& Rect, HRGN Region) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](auto& item) { return item->Rect == Rect; });
  std::unique_ptr<TFcTabRegionCacheItem> item;
  if (it != FItems.end()) {
    item = std::move(*it);
    FItems.erase(it);
  } else {
    item = std::make_unique<TFcTabRegionCacheItem>();
    item->Rect = Rect;
  }
  item->SetRegion(Region);
  FItems.insert(FItems.begin(), std::move(item));
  Trim();
}

void TFcTabRegionCache::SetCapacity(int Value) {
  // -1 means unbounded. Zero and values below -1 throw, and lowering the capacity evicts surplus
  // items at once.
  if (Value == 0 || Value < -1) throw EFcTabControlError("Capacity must be -1 (to cache all regions) or > 0");
  FCapacity = Value;
  Trim();
}

void TFcTabRegionCache::Trim() {
  if (FCapacity == -1) return;
  while (Count() > FCapacity) FItems.pop_back();
}

// ---- TFcCustomTabControl ----

TFcCustomTabControl::TFcCustomTabControl(TComponent* AOwner)
    : TCustomControl(AOwner),
      FTabs(std::make_unique<TFcTabDataList>()),
      FTabColors(std::make_unique<TFcTabColors>(this)),
      FTextColors(std::make_unique<TFcTextColors>(this)),
      FRegionCache(std::make_unique<TFcTabRegionCache>()),
      FTabFont(std::make_unique<TFont>()),
      FBuffer(std::make_unique<TBitmap>()),
      FImageChangeLink(std::make_unique<TChangeLink>()) {
  // csAcceptsControls lets child controls be placed on the pages. The size 300x100, tab stop and
  // clBtnFace colour are the starting values, and the published Color default matches this colour.
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks});
  SetBounds(0, 0, 300, 100);
  SetTabStop(true);
  SetColor(clBtnFace);
  // The tab font starts as a copy of the control font. CMFontChanged and Loaded copy it again each
  // time.
  FTabFont->Assign(Font());
  // The lambda captures this. The destructor unlinks the image list before the link object is
  // freed.
  FImageChangeLink->OnChange = [this](TObject*) { Invalidate(); };
}

TFcCustomTabControl::~TFcCustomTabControl() {
  // Timer ids belong to the window, so the hot-tracking timer is killed only while the handle
  // exists.
  if (FHotTimer && HandleAllocated()) KillTimer(Handle(), FHotTimer);
  // Linking to nullptr detaches the change link from whatever image list is current.
  controls::LinkImageList(this, FImages, nullptr, FImageChangeLink.get());
}

// The value is always stored, but only multi-line layouts are redone now. A later switch to
// MultiLine relayouts through SetMultiLine.
void TFcCustomTabControl::SetAlignTabs(bool Value) {
  if (FAlignTabs == Value) return;
  FAlignTabs = Value;
  if (FMultiLine) RequestRelayout();
}

void TFcCustomTabControl::SetBackgroundColor(TColor Value) {
  // Any explicit background colour stops following the parent, even one equal to the current
  // value, because the flag is cleared before StoreRepaint compares.
  FParentBackgroundColor = false;
  StoreRepaint(FBackgroundColor, Value);
}

void TFcCustomTabControl::SetBoldCurrentTab(bool Value) { StoreRelayout(FBoldCurrentTab, Value); }
void TFcCustomTabControl::SetButtonColor(TColor Value) {
  // The strip buttons are invalidated only when StoreRepaint reports that the colour changed.
  if (StoreRepaint(FButtonColor, Value)) InvalidateStripButtons();
}

void TFcCustomTabControl::SetCutCornerSize(int Value) {
  // Negative sizes are ignored. The relayout happens only while the cut-corner style is in use,
  // because only that style uses the size.
  if (Value < 0 || Value == FCutCornerSize) return;
  FCutCornerSize = Value;
  if (FTabStyle == tsCutCorner) RequestRelayout();
}

void TFcCustomTabControl::SetFlatColor(TColor Value) {
  if (StoreRepaint(FFlatColor, Value)) UpdateStripButtons();
}
void TFcCustomTabControl::SetFlatColorAdjustment(int Value) {
  if (StoreRepaint(FFlatColorAdjustment, Value)) UpdateStripButtons();
}
// Derived on each call from FlatColor and FlatColorAdjustment, so it is never stale after either
// setter runs.
TColor TFcCustomTabControl::AdjustedFlatColor() const { return AdjustColorLuminance(FFlatColor, FFlatColorAdjustment); }

void TFcCustomTabControl::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  // The hot state is kept while either hot tracking or tab hints is on, and ended once both are
  // off. SetTabHints applies the same rule.
  if (!FHotTrack && !FTabHints) EndHotState();
}
void TFcCustomTabControl::SetTabHints(bool Value) {
  if (FTabHints == Value) return;
  FTabHints = Value;
  if (!FHotTrack && !FTabHints) EndHotState();
}
void TFcCustomTabControl::SetHotTrackColor(TColor Value) { StoreRepaint(FHotTrackColor, Value); }
void TFcCustomTabControl::SetHotTrackColorSource(TFcTabHotTrackColorSource Value) { StoreRepaint(FHotTrackColorSource, Value); }
void TFcCustomTabControl::SetHotTrackColorType(TFcHotTrackColorType Value) { StoreRepaint(FHotTrackColorType, Value); }
void TFcCustomTabControl::SetHotTrackStyle(TFcTabHotTrackStyle Value) { StoreRepaint(FHotTrackStyle, Value); }
void TFcCustomTabControl::SetImageAlignment(TFcHorizontalAlignment Value) { StoreRelayout(FImageAlignment, Value); }
void TFcCustomTabControl::SetImageAlignmentVertical(TFcVerticalAlignment Value) {
  StoreRelayout(FImageAlignmentVertical, Value);
}
void TFcCustomTabControl::SetImageMargin(int Value) {
  // Negative margins are ignored without error. The other setters that check Value >= 0 follow the
  // same rule.
  if (Value >= 0) StoreRelayout(FImageMargin, Value);
}
void TFcCustomTabControl::SetImagePosition(TFcImagePosition Value) { StoreRelayout(FImagePosition, Value); }

void TFcCustomTabControl::SetImages(TCustomImageList* Value) {
  // Relayouts only when LinkImageList reports a new link, since image sizes affect the tab sizes.
  if (controls::LinkImageList(this, FImages, Value, FImageChangeLink.get())) RequestRelayout();
}

void TFcCustomTabControl::SetMargin(int Value) {
  if (Value >= 0) StoreRelayout(FMargin, Value);
}
void TFcCustomTabControl::SetMultiLine(bool Value) { StoreRelayout(FMultiLine, Value); }

void TFcCustomTabControl::SetParentBackgroundColor(bool Value) {
  // Turning the flag on copies the parent's colour at once if there is a parent. Otherwise
  // CMParentColorChanged picks it up later. Turning it off keeps the current colour.
  FParentBackgroundColor = Value;
  if (Value && Parent()) {
    StoreRepaint(FBackgroundColor, Parent()->Color());
  }
}

void TFcCustomTabControl::SetRowIndent(int Value) {
  if (Value >= 0) StoreRelayout(FRowIndent, Value);
}
void TFcCustomTabControl::SetRowOverlap(int Value) {
  if (Value >= 0) StoreRelayout(FRowOverlap, Value);
}
void TFcCustomTabControl::SetShowCardFrame(bool Value) { StoreRelayout(FShowCardFrame, Value); }

void TFcCustomTabControl::SetShowCloseButton(bool Value) {
  if (FShowCloseButton == Value) return;
  // Each strip-button option rebuilds the buttons and then relayouts.
  // SetShowCloseButtonOnActiveTab and SetShowMenuButton do the same.
  FShowCloseButton = Value;
  UpdateStripButtons();
  RequestRelayout();
}
void TFcCustomTabControl::SetShowCloseButtonOnActiveTab(bool Value) {
  if (FShowCloseButtonOnActiveTab == Value) return;
  FShowCloseButtonOnActiveTab = Value;
  UpdateStripButtons();
  RequestRelayout();
}
void TFcCustomTabControl::SetShowMenuButton(bool Value) {
  if (FShowMenuButton == Value) return;
  FShowMenuButton = Value;
  UpdateStripButtons();
  RequestRelayout();
}

void TFcCustomTabControl::SetShowFocusRect(bool Value) { StoreRepaint(FShowFocusRect, Value); }

void TFcCustomTabControl::SetShowFullFrame(bool Value) {
  if (FShowFullFrame == Value) return;
  FShowFullFrame = Value;
  // The fields are set directly to keep the rule that the shadow implies a full frame. Clearing
  // the full frame clears the shadow, and SetShowShadow(true) sets the full frame, without the two
  // setters calling each other.
  if (!Value) FShowShadow = false;
  RequestRelayout();
}
void TFcCustomTabControl::SetShowShadow(bool Value) {
  if (FShowShadow == Value) return;
  FShowShadow = Value;
  if (Value) FShowFullFrame = true;
  RequestRelayout();
}
void TFcCustomTabControl::SetSoftCorners(bool Value) { StoreRelayout(FSoftCorners, Value); }

void TFcCustomTabControl::SetTabColors(TFcTabColors* Value) {
  // The values are copied into the control's own colour objects, so the caller keeps Value. A null
  // Value is ignored.
  if (Value) FTabColors->Assign(Value);
}
void TFcCustomTabControl::SetTextColors(TFcTextColors* Value) {
  if (Value) FTextColors->Assign(Value);
}

void TFcCustomTabControl::SetTabHeight(int Value) {
  if (Value >= 0) StoreRelayout(FTabHeight, Value);
}
void TFcCustomTabControl::SetTabWidth(int Value) {
  if (Value >= 0) StoreRelayout(FTabWidth, Value);
}

void TFcCustomTabControl::SetTabOrientation(TFcTabOrientation Value) {
  if (FTabOrientation == Value) return;
  FTabOrientation = Value;
  // No relayout happens while streaming, because Loaded marks the layout dirty once reading is
  // over.
  if (!HasState(csLoading) && !HasState(csReading)) RequestRelayout();
}

void TFcCustomTabControl::SetTabOverlap(int Value) { StoreRelayout(FTabOverlap, Value); }
void TFcCustomTabControl::SetTabSequence(TFcTabSequence Value) { StoreRelayout(FTabSequence, Value); }
void TFcCustomTabControl::SetTabStyle(TFcTabStyle Value) { StoreRelayout(FTabStyle, Value); }
void TFcCustomTabControl::SetTextAlignment(TFcHorizontalAlignment Value) { StoreRelayout(FTextAlignment, Value); }
void TFcCustomTabControl::SetTextAlignmentVertical(TFcVerticalAlignment Value) {
  StoreRelayout(FTextAlignmentVertical, Value);
}

void TFcCustomTabControl::SetTextOrientation(TOrientation Value) {
  if (FTextOrientation == Value) return;
  FTextOrientation = Value;
  // A change of text orientation in either direction swaps a non-TrueType face for Verdana, since
  // rotated text needs a TrueType face. Loaded applies the same check for vertical text after
  // streaming.
  if (!HasState(csLoading) && !IsTrueTypeFontFace(Font())) Font()->SetName("Verdana");
  RequestRelayout();
}

void TFcCustomTabControl::SetTransparent(bool Value) { StoreRepaint(FTransparent, Value); }
void TFcCustomTabControl::SetUseColoredTabs(bool Value) { StoreRepaint(FUseColoredTabs, Value); }
void TFcCustomTabControl::SetUseGradients(bool Value) { StoreRepaint(FUseGradients, Value); }

void TFcCustomTabControl::SetCardVisible(bool Value) { StoreRelayout(FCardVisible, Value); }

void TFcCustomTabControl::SetLayoutDirty(bool Value) {
  // Setting the flag schedules a paint, and clearing it does not. The layout work is deferred to
  // UpdateLayout.
  FLayoutDirty = Value;
  if (Value) Invalidate();
}

void TFcCustomTabControl::RequestRelayout() { SetLayoutDirty(true); }

void TFcCustomTabControl::InvalidateTabRegions() {
  // Clearing FHotOnlyRepaint makes the next paint redraw every tab region, not just the hot tab.
  FHotOnlyRepaint = false;
  Invalidate();
}

int TFcCustomTabControl::TabRegionCacheSize() const { return FRegionCache->Capacity(); }

void TFcCustomTabControl::SetTabRegionCacheSize(int Value) {
  // Invalid sizes are dropped here without error, so SetCapacity's exception is never reached from
  // this path. An unchanged size is skipped.
  if ((Value == -1 || Value > 0) && Value != FRegionCache->Capacity()) FRegionCache->SetCapacity(Value);
}

// ---- events ----

void TFcCustomTabControl::FireChanging(int NewIndex, bool& AllowChange) {
  // Each Fire helper calls its handler only when one is assigned. Otherwise the by-reference
  // arguments keep the values the caller set.
  if (OnChanging) OnChanging(this, NewIndex, AllowChange);
}
void TFcCustomTabControl::FireGetTextColor(int Index, TFcTextStyle Style, TColor& Color, bool& Handled) {
  if (OnGetTextColor) OnGetTextColor(this, Index, Style, Color, Handled);
}
void TFcCustomTabControl::FireTabClick() {
  if (OnTabClick) OnTabClick(this);
}
void TFcCustomTabControl::FirePaintBackground(TCanvas* ACanvas, const TRect& ARect, bool& Handled) {
  if (OnPaintBackground) OnPaintBackground(this, ACanvas, ARect, Handled);
}
void TFcCustomTabControl::FirePaintCardBackground(TCanvas* ACanvas, int ARow, const TRect& ARect, bool& Handled) {
  if (OnPaintCardBackground) OnPaintCardBackground(this, ACanvas, ARow, ARect, Handled);
}
void TFcCustomTabControl::FirePaintTabBackground(TCanvas* ACanvas, int ATabIndex, const TRect& ARect, bool& Handled) {
  if (OnPaintTabBackground) OnPaintTabBackground(this, ACanvas, ATabIndex, ARect, Handled);
}
void TFcCustomTabControl::FireChange() {
  if (OnChange) OnChange(this);
}
void TFcCustomTabControl::FirePageChange() {
  if (OnPageChange) OnPageChange(this);
}
void TFcCustomTabControl::FireTabOrderChange(int OldIndex, int NewIndex) {
  if (OnTabOrderChange) OnTabOrderChange(this, OldIndex, NewIndex);
}

// ---- streaming and lifecycle ----

void TFcCustomTabControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Without CS_HREDRAW and CS_VREDRAW, a resize does not repaint the whole window. Resize instead
  // marks the layout dirty.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TFcCustomTabControl::ReadFixedDimension(TReader* Reader) { FFixedDimension = Reader->ReadInteger(); }
void TFcCustomTabControl::WriteFixedDimension(TWriter* Writer) { Writer->WriteInteger(FFixedDimension); }

void TFcCustomTabControl::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // FixedDimension is streamed as an extra integer property that has no published accessor.
  Filer->DefineProperty(
      "FixedDimension", [this](TReader* Reader) { ReadFixedDimension(Reader); },
      [this](TWriter* Writer) { WriteFixedDimension(Writer); }, true);
}

void TFcCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The pointer is dropped when the linked image list is destroyed, so layout and painting never
  // use a freed list. The relayout then sizes the tabs without images.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    RequestRelayout();
  }
}

void TFcCustomTabControl::Loaded() {
  TCustomControl::Loaded();
  FSavedHint = Hint();
  // The font is fixed here because SetTextOrientation skips the font check while loading.
  if (FTextOrientation == orVertical && !IsTrueTypeFontFace(Font())) Font()->SetName("Verdana");
  // Copied after the font fix, so the tab font gets the Verdana face too.
  FTabFont->Assign(Font());
  SetLayoutDirty(true);
  // The streamed selection is kept: it goes through the full setter now that loading is over.
  const int index = FTabIndex;
  // Starting from -1 means SetTabIndex begins from no selection rather than from the streamed
  // value.
  FTabIndex = -1;
  SetTabIndex(index);
}

void TFcCustomTabControl::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // Every change of the control font overwrites the tab font with a fresh copy.
  FTabFont->Assign(Font());
  RequestRelayout();
}

void TFcCustomTabControl::CMColorChanged(TMessage& Message) {
  // With coloured tabs, a colour change is only passed to the children as a parent colour change.
  // The base handling and the invalidate are skipped.
  if (FUseColoredTabs) {
    NotifyControls(CM_PARENTCOLORCHANGED);
    return;
  }
  TCustomControl::CMColorChanged(Message);
  Invalidate();
}

void TFcCustomTabControl::CMParentColorChanged(TMessage& Message) {
  TCustomControl::CMParentColorChanged(Message);
  // The background follows the parent's colour only while ParentBackgroundColor is set.
  if (FParentBackgroundColor && Parent()) StoreRepaint(FBackgroundColor, Parent()->Color());
}

void TFcCustomTabControl::Resize() {
  TCustomControl::Resize();
  RequestRelayout();
}

void TFcCustomTabControl::DoEnter() {
  TCustomControl::DoEnter();
  Invalidate();
}

void TFcCustomTabControl::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

void TFcCustomTabControl::AlignControls(TControl* AControl, TRect& Rect) {
  // The tabs and strip buttons are laid out first, so the children are aligned against the current
  // page area.
  UpdateLayout();
  PlaceStripButtons();
  TCustomControl::AlignControls(AControl, Rect);
}

void TFcCustomTabControl::AdjustClientRect(TRect& Rect) {
  UpdateLayout();
  // The client area becomes the page rectangle, so aligned children fill the page and not the tab
  // strip.
  Rect = PageRect();
}

// ---- published properties ----

static const classes::TPublished<TFcTabColorSet, TPersistent> FcTabColorSetInfo;
// The colour sets publish their three colours each. Reading them streams into the control's own
// objects through the setters.
static const classes::TPublished<TFcTabColors, TFcTabColorSet> FcTabColorsInfo([](auto& p) {
  using T = TFcTabColors;
  p.Int("HighlightBar", &T::HighlightBar, &T::SetHighlightBar).Default(clHighlight).Idents(ColorIdents());
  p.Int("Shadow", &T::Shadow, &T::SetShadow).Default(clBtnFace).Idents(ColorIdents());
  p.Int("Unselected", &T::Unselected, &T::SetUnselected).Default(clWindow).Idents(ColorIdents());
});
static const classes::TPublished<TFcTextColors, TFcTabColorSet> FcTextColorsInfo([](auto& p) {
  using T = TFcTextColors;
  p.Int("Disabled", &T::Disabled, &T::SetDisabled).Default(clGrayText).Idents(ColorIdents());
  p.Int("Selected", &T::Selected, &T::SetSelected).Default(clBtnText).Idents(ColorIdents());
  p.Int("Unselected", &T::Unselected, &T::SetUnselected).Default(clBtnText).Idents(ColorIdents());
});
static const classes::TPublished<TFcCustomTabControl, TCustomControl> FcCustomTabControlInfo([](auto& p) {
  using C = TFcCustomTabControl;
  // Color is written only when IsColorStored allows it, and BackgroundColor below is gated the
  // same way by IsBackgroundColorStored.
  p.Int("Color", &C::Color, &C::SetColor).Default(clBtnFace).Idents(ColorIdents()).Stored(&C::IsColorStored);
  p.Bool("ParentColor", &C::ParentColor, &C::SetParentColor).Default(false);
  p.Bool("TabStop", &C::TabStop, &C::SetTabStop).Default(true);
  p.Bool("AlignTabs", &C::AlignTabs, &C::SetAlignTabs).Default(false);
  p.Bool("AllowTabDragging", &C::AllowTabDragging, &C::SetAllowTabDragging).Default(false);
  p.Int("BackgroundColor", &C::BackgroundColor, &C::SetBackgroundColor)
      .Default(clBtnFace)
      .Idents(ColorIdents())
      .Stored(&C::IsBackgroundColorStored);
  p.Bool("BoldCurrentTab", &C::BoldCurrentTab, &C::SetBoldCurrentTab).Default(false);
  p.Int("ButtonColor", &C::ButtonColor, &C::SetButtonColor).Default(clBtnFace).Idents(ColorIdents());
  p.Int("CutCornerSize", &C::CutCornerSize, &C::SetCutCornerSize).Default(6);
  p.Int("DragIndicatorColor", &C::DragIndicatorColor, &C::SetDragIndicatorColor).Default(0x505050).Idents(ColorIdents());
  p.Int("FlatColor", &C::FlatColor, &C::SetFlatColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("FlatColorAdjustment", &C::FlatColorAdjustment, &C::SetFlatColorAdjustment).Default(0);
  p.Bool("HotTrack", &C::HotTrack, &C::SetHotTrack).Default(true);
  p.Int("HotTrackColor", &C::HotTrackColor, &C::SetHotTrackColor).Default(0x149BF0).Idents(ColorIdents());
  p.Enum("HotTrackColorSource", &C::HotTrackColorSource, &C::SetHotTrackColorSource).Default(htcsTabColor);
  p.Enum("HotTrackColorType", &C::HotTrackColorType, &C::SetHotTrackColorType).Default(htctActual);
  p.Enum("HotTrackStyle", &C::HotTrackStyle, &C::SetHotTrackStyle).Default(htsTab);
  p.Enum("ImageAlignment", &C::ImageAlignment, &C::SetImageAlignment).Default(haCenter);
  p.Enum("ImageAlignmentVertical", &C::ImageAlignmentVertical, &C::SetImageAlignmentVertical).Default(vaCenter);
  p.Int("ImageMargin", &C::ImageMargin, &C::SetImageMargin).Default(2);
  p.Enum("ImagePosition", &C::ImagePosition, &C::SetImagePosition).Default(ipLeft);
  p.Component("Images", &C::Images, &C::SetImages);
  p.Int("Margin", &C::Margin, &C::SetMargin).Default(0);
  p.Bool("MultiLine", &C::MultiLine, &C::SetMultiLine).Default(false);
  p.Bool("ParentBackgroundColor", &C::ParentBackgroundColor, &C::SetParentBackgroundColor).Default(true);
  p.Int("RowIndent", &C::RowIndent, &C::SetRowIndent).Default(5);
  p.Int("RowOverlap", &C::RowOverlap, &C::SetRowOverlap).Default(5);
  p.Bool("ShowCardFrame", &C::ShowCardFrame, &C::SetShowCardFrame).Default(true);
  p.Bool("ShowCloseButton", &C::ShowCloseButton, &C::SetShowCloseButton).Default(false);
  p.Bool("ShowCloseButtonOnActiveTab", &C::ShowCloseButtonOnActiveTab, &C::SetShowCloseButtonOnActiveTab).Default(false);
  p.Bool("ShowMenuButton", &C::ShowMenuButton, &C::SetShowMenuButton).Default(false);
  p.Bool("ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect).Default(true);
  // Both defaults are true, which is consistent with the rule that a shadow needs a full frame.
  p.Bool("ShowFullFrame", &C::ShowFullFrame, &C::SetShowFullFrame).Default(true);
  p.Bool("ShowShadow", &C::ShowShadow, &C::SetShowShadow).Default(true);
  p.Bool("SoftCorners", &C::SoftCorners, &C::SetSoftCorners).Default(false);
  p.Bool("SortTabMenu", &C::SortTabMenu, &C::SetSortTabMenu).Default(true);
  // Streaming TabColors or TextColors goes through SetTabColors or SetTextColors, which copy the
  // values.
  p.Object("TabColors", &C::TabColors, &C::SetTabColors);
  p.Int("TabHeight", &C::TabHeight, &C::SetTabHeight).Default(0);
  p.Bool("TabHints", &C::TabHints, &C::SetTabHints).Default(false);
  // The streamed TabIndex is stored during reading and applied through SetTabIndex in Loaded.
  p.Int("TabIndex", &C::TabIndex, &C::SetTabIndex).Default(-1);
  p.Enum("TabOrientation", &C::TabOrientation, &C::SetTabOrientation).Default(toTop);
  p.Int("TabOverlap", &C::TabOverlap, &C::SetTabOverlap).Default(-1);
  p.Enum("TabSequence", &C::TabSequence, &C::SetTabSequence).Default(tsStandard);
  p.Enum("TabStyle", &C::TabStyle, &C::SetTabStyle).Default(tsSingleSlant);
  p.Int("TabWidth", &C::TabWidth, &C::SetTabWidth).Default(0);
  p.Enum("TextAlignment", &C::TextAlignment, &C::SetTextAlignment).Default(haCenter);
  p.Enum("TextAlignmentVertical", &C::TextAlignmentVertical, &C::SetTextAlignmentVertical).Default(vaCenter);
  p.Object("TextColors", &C::TextColors, &C::SetTextColors);
  p.Enum("TextOrientation", &C::TextOrientation, &C::SetTextOrientation).Default(orHorizontal);
  p.Bool("Transparent", &C::Transparent, &C::SetTransparent).Default(false);
  p.Bool("UseColoredTabs", &C::UseColoredTabs, &C::SetUseColoredTabs).Default(false);
  p.Bool("UseGradients", &C::UseGradients, &C::SetUseGradients).Default(true);
  p.Event("OnChanging", &C::OnChanging);
  p.Event("OnChange", &C::OnChange);
  p.Event("OnPageChange", &C::OnPageChange);
  p.Event("OnTabClick", &C::OnTabClick);
  p.Event("OnClose", &C::OnClose);
  p.Event("OnTabOrderChange", &C::OnTabOrderChange);
  p.Event("OnScrolledTabs", &C::OnScrolledTabs);
  p.Event("OnGetTextColor", &C::OnGetTextColor);
  p.Event("OnPaintBackground", &C::OnPaintBackground);
  p.Event("OnPaintCardBackground", &C::OnPaintCardBackground);
  p.Event("OnPaintTabBackground", &C::OnPaintTabBackground);
});
