#pragma once
// The tab controls. TFcCustomTabControl draws one or more rows of tabs along one side of a card
// (the page area), each tab a polygon of one of six shapes, keeps the selected tab with a veto,
// and handles keys, accelerators, mouse selection, hot tracking, tab hints, drag reordering and
// the close request of its strip buttons. The page control TFcPageControl shows one of its
// TFcTabSheet pages in the card, one tab per page whose tab is visible.
#include <functional>
#include <memory>
#include <vector>

#include "controls/base/FcCommon.h"
#include "platform/controls/Controls.h"

class TCustomImageList;
class TChangeLink;
class TTimer;
class TBitmap;

enum TFcTabOrientation { toTop, toLeft, toBottom, toRight };
enum TFcTabStyle { tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners, tsBackSlant, tsSquareCorners };
enum TFcTabSequence { tsStandard, tsReverse };
enum TFcTabHotTrackStyle { htsTab, htsText, htsTabBar };
enum TFcTabHotTrackColorSource { htcsTabColor, htcsHotTrackColorProp };
enum TFcHorizontalAlignment { haLeft, haCenter, haRight };
enum TFcVerticalAlignment { vaTop, vaCenter, vaBottom };
enum TFcImagePosition { ipLeft, ipTop, ipRight, ipBottom, ipBack, ipStretch };
enum TFcTextStyle { tsHotTrack, tsSelected, tsUnselected, tsDisabled };
const classes::TEnumInfo& EnumInfo(TFcTabOrientation);
const classes::TEnumInfo& EnumInfo(TFcTabStyle);
const classes::TEnumInfo& EnumInfo(TFcTabSequence);
const classes::TEnumInfo& EnumInfo(TFcTabHotTrackStyle);
const classes::TEnumInfo& EnumInfo(TFcTabHotTrackColorSource);
const classes::TEnumInfo& EnumInfo(TFcHorizontalAlignment);
const classes::TEnumInfo& EnumInfo(TFcVerticalAlignment);
const classes::TEnumInfo& EnumInfo(TFcImagePosition);
const classes::TEnumInfo& EnumInfo(TFcTextStyle);

class EFcTabControlError : public Exception {
 public:
  using Exception::Exception;
};

class TFcCustomTabControl;
class TFcTabSheet;
class TFcTabScroller;
class TFcTabControlCloseButton;
class TFcActiveTabCloseButton;
class TFcTabMenuButton;

using TFcTabChangingEvent = std::function<void(TObject* Sender, int NewIndex, bool& AllowChange)>;
using TFcTabCloseEvent = std::function<void(TObject* Sender, bool& AllowClose)>;
using TFcTabOrderChangeEvent = std::function<void(TObject* Sender, int OldIndex, int NewIndex)>;
using TFcPaintBackgroundEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool& Handled)>;
using TFcPaintCardBackgroundEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, int ARow, const TRect& ARect, bool& Handled)>;
using TFcPaintTabBackgroundEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, int ATabIndex, const TRect& ARect, bool& Handled)>;
using TFcGetTextColorEvent =
    std::function<void(TObject* Sender, int ATabIndex, TFcTextStyle AStyle, TColor& AColor, bool& Handled)>;

// One tab: what it shows and, written by the layout, where it lies in the logical frame (tabs
// standing on the card, x along the strip, rows counted from the card outwards).
class TFcTabData : public TPersistent {
 public:
  std::string Caption;
  TColor Color = clBtnFace;
  int DisabledIndex = -1;
  bool Enabled = true;
  std::string Hint;
  int ImageIndex = -1;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Visible = true;
  int Row = 0;

  TRect Rect() const { return {Left, Top, Right, Bottom}; }
  void SetRect(const TRect& R) {
    Left = R.Left;
    Top = R.Top;
    Right = R.Right;
    Bottom = R.Bottom;
  }
  // Copies caption, images, colour, enabled, visible and hint (not the layout).
  void Assign(TPersistent* Source) override;
};

// The ordered tabs of a tab control; the tab index of a tab is its position here.
class TFcTabDataList : public TPersistent {
 public:
  TFcTabData* Add();
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TFcTabData* Items(int Index) const { return FItems.at(Index).get(); }
  // Replaces (and frees) the record at Index with a copy of Value.
  void SetItems(int Index, TFcTabData* Value);
  // Moves the record at OldIndex to NewIndex.
  void Move(int OldIndex, int NewIndex);
  void Assign(TPersistent* Source) override;

 private:
  std::vector<std::unique_ptr<TFcTabData>> FItems;
};

// Three colours of an owning tab control; a change repaints the control's tabs.
class TFcTabColorSet : public TPersistent {
 public:
  explicit TFcTabColorSet(TFcCustomTabControl* Control) : FControl(Control) {}

 protected:
  void Store(TColor& Field, TColor Value);

 private:
  TFcCustomTabControl* FControl;
};

// The tabs' colours: the selected tab's bar and the two shades of the other tabs.
class TFcTabColors : public TFcTabColorSet {
 public:
  using TFcTabColorSet::TFcTabColorSet;
  TColor HighlightBar() const { return FHighlightBar; }
  void SetHighlightBar(TColor Value) { Store(FHighlightBar, Value); }
  TColor Shadow() const { return FShadow; }
  void SetShadow(TColor Value) { Store(FShadow, Value); }
  TColor Unselected() const { return FUnselected; }
  void SetUnselected(TColor Value) { Store(FUnselected, Value); }
  void Assign(TPersistent* Source) override;

 private:
  TColor FHighlightBar = clHighlight;
  TColor FShadow = clBtnFace;
  TColor FUnselected = clWindow;
};

// The captions' colours by state.
class TFcTextColors : public TFcTabColorSet {
 public:
  using TFcTabColorSet::TFcTabColorSet;
  TColor Disabled() const { return FDisabled; }
  void SetDisabled(TColor Value) { Store(FDisabled, Value); }
  TColor Selected() const { return FSelected; }
  void SetSelected(TColor Value) { Store(FSelected, Value); }
  TColor Unselected() const { return FUnselected; }
  void SetUnselected(TColor Value) { Store(FUnselected, Value); }
  void Assign(TPersistent* Source) override;

 private:
  TColor FDisabled = clGrayText;
  TColor FSelected = clBtnText;
  TColor FUnselected = clBtnText;
};

// A tab's polygon region, kept for the client rectangle it was made for.
class TFcTabRegionCacheItem : public TObject {
 public:
  TFcTabRegionCacheItem() = default;
  ~TFcTabRegionCacheItem() override;
  TFcTabRegionCacheItem(const TFcTabRegionCacheItem&) = delete;
  TFcTabRegionCacheItem& operator=(const TFcTabRegionCacheItem&) = delete;
  TRect Rect{-1, -1, -1, -1};
  HRGN Region() const { return FRegion; }
  // Takes ownership of Value; the region held before is deleted.
  void SetRegion(HRGN Value);

 private:
  HRGN FRegion = nullptr;
};

// The most recently used tab regions, newest first; Capacity -1 keeps them all.
class TFcTabRegionCache : public TObject {
 public:
  // The region made for exactly this rectangle, or none.
  HRGN Find(const TRect& Rect);
  // Takes ownership of Region.
  void Add(const TRect& Rect, HRGN Region);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  int Capacity() const { return FCapacity; }
  // Raises EFcTabControlError for 0 or below -1.
  void SetCapacity(int Value);

 private:
  void Trim();
  std::vector<std::unique_ptr<TFcTabRegionCacheItem>> FItems;
  int FCapacity = 1;
};

// The drawing commands of a tab outline or card frame, run by one executor so the same lines can
// be drawn in the flat colour or blended into the parent's image as a shadow.
enum TFcFramePathCommand { fpcSetPen, fpcResetColor, fpcMoveTo, fpcLineTo, fpcDarkShadowTo, fpcLightShadowTo };
struct TFcFramePathEntry {
  TFcFramePathCommand Command;
  TPoint Point;
};

// The three shades a tab is filled with: the active tab's base colour, and the light and dark
// ends of the other tabs' gradient.
struct TFcTabShades {
  TColor Base = clBtnFace;
  TColor Light = clWindow;
  TColor Dark = clBtnFace;
};

// A caption's lines (split at CR LF).
std::vector<std::string> TabCaptionLines(const std::string& Caption);

class TFcCustomTabControl : public TCustomControl {
 public:
  explicit TFcCustomTabControl(TComponent* AOwner);
  ~TFcCustomTabControl() override;

  // ---- properties ----
  bool AlignTabs() const { return FAlignTabs; }
  virtual void SetAlignTabs(bool Value);
  bool AllowTabDragging() const { return FAllowTabDragging; }
  void SetAllowTabDragging(bool Value) { FAllowTabDragging = Value; }
  TColor BackgroundColor() const { return FBackgroundColor; }
  virtual void SetBackgroundColor(TColor Value);
  bool BoldCurrentTab() const { return FBoldCurrentTab; }
  virtual void SetBoldCurrentTab(bool Value);
  TColor ButtonColor() const { return FButtonColor; }
  virtual void SetButtonColor(TColor Value);
  int CutCornerSize() const { return FCutCornerSize; }
  virtual void SetCutCornerSize(int Value);
  TColor DragIndicatorColor() const { return FDragIndicatorColor; }
  void SetDragIndicatorColor(TColor Value) { FDragIndicatorColor = Value; }
  TColor FlatColor() const { return FFlatColor; }
  virtual void SetFlatColor(TColor Value);
  int FlatColorAdjustment() const { return FFlatColorAdjustment; }
  virtual void SetFlatColorAdjustment(int Value);
  // FlatColor adjusted by FlatColorAdjustment: the frame colour of the card and strip buttons.
  TColor AdjustedFlatColor() const;
  bool HotTrack() const { return FHotTrack; }
  virtual void SetHotTrack(bool Value);
  TColor HotTrackColor() const { return FHotTrackColor; }
  virtual void SetHotTrackColor(TColor Value);
  TFcTabHotTrackColorSource HotTrackColorSource() const { return FHotTrackColorSource; }
  virtual void SetHotTrackColorSource(TFcTabHotTrackColorSource Value);
  TFcHotTrackColorType HotTrackColorType() const { return FHotTrackColorType; }
  virtual void SetHotTrackColorType(TFcHotTrackColorType Value);
  TFcTabHotTrackStyle HotTrackStyle() const { return FHotTrackStyle; }
  virtual void SetHotTrackStyle(TFcTabHotTrackStyle Value);
  TFcHorizontalAlignment ImageAlignment() const { return FImageAlignment; }
  virtual void SetImageAlignment(TFcHorizontalAlignment Value);
  TFcVerticalAlignment ImageAlignmentVertical() const { return FImageAlignmentVertical; }
  virtual void SetImageAlignmentVertical(TFcVerticalAlignment Value);
  int ImageMargin() const { return FImageMargin; }
  virtual void SetImageMargin(int Value);
  TFcImagePosition ImagePosition() const { return FImagePosition; }
  virtual void SetImagePosition(TFcImagePosition Value);
  TCustomImageList* Images() const { return FImages; }
  virtual void SetImages(TCustomImageList* Value);
  int Margin() const { return FMargin; }
  virtual void SetMargin(int Value);
  bool MultiLine() const { return FMultiLine; }
  virtual void SetMultiLine(bool Value);
  bool ParentBackgroundColor() const { return FParentBackgroundColor; }
  bool IsBackgroundColorStored() const { return !FParentBackgroundColor; }
  virtual void SetParentBackgroundColor(bool Value);
  int RowIndent() const { return FRowIndent; }
  virtual void SetRowIndent(int Value);
  int RowOverlap() const { return FRowOverlap; }
  virtual void SetRowOverlap(int Value);
  bool ShowCardFrame() const { return FShowCardFrame; }
  virtual void SetShowCardFrame(bool Value);
  bool ShowCloseButton() const { return FShowCloseButton; }
  virtual void SetShowCloseButton(bool Value);
  bool ShowCloseButtonOnActiveTab() const { return FShowCloseButtonOnActiveTab; }
  virtual void SetShowCloseButtonOnActiveTab(bool Value);
  bool ShowMenuButton() const { return FShowMenuButton; }
  virtual void SetShowMenuButton(bool Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  virtual void SetShowFocusRect(bool Value);
  bool ShowFullFrame() const { return FShowFullFrame; }
  virtual void SetShowFullFrame(bool Value);
  bool ShowShadow() const { return FShowShadow; }
  virtual void SetShowShadow(bool Value);
  bool SoftCorners() const { return FSoftCorners; }
  virtual void SetSoftCorners(bool Value);
  bool SortTabMenu() const { return FSortTabMenu; }
  void SetSortTabMenu(bool Value) { FSortTabMenu = Value; }
  TFcTabColors* TabColors() const { return FTabColors.get(); }
  virtual void SetTabColors(TFcTabColors* Value);
  // 0: automatic.
  int TabHeight() const { return FTabHeight; }
  virtual void SetTabHeight(int Value);
  bool TabHints() const { return FTabHints; }
  virtual void SetTabHints(bool Value);
  // The selected tab, -1 for none.
  int TabIndex() const { return FTabIndex; }
  // Selects a tab: out of range leaves none selected without events; otherwise the veto
  // (OnChanging) may refuse, and a change raises OnChange, then OnPageChange.
  virtual void SetTabIndex(int Value);
  TFcTabOrientation TabOrientation() const { return FTabOrientation; }
  virtual void SetTabOrientation(TFcTabOrientation Value);
  int TabOverlap() const { return FTabOverlap; }
  virtual void SetTabOverlap(int Value);
  TFcTabSequence TabSequence() const { return FTabSequence; }
  virtual void SetTabSequence(TFcTabSequence Value);
  TFcTabStyle TabStyle() const { return FTabStyle; }
  virtual void SetTabStyle(TFcTabStyle Value);
  // 0: automatic.
  int TabWidth() const { return FTabWidth; }
  virtual void SetTabWidth(int Value);
  TFcHorizontalAlignment TextAlignment() const { return FTextAlignment; }
  virtual void SetTextAlignment(TFcHorizontalAlignment Value);
  TFcVerticalAlignment TextAlignmentVertical() const { return FTextAlignmentVertical; }
  virtual void SetTextAlignmentVertical(TFcVerticalAlignment Value);
  TFcTextColors* TextColors() const { return FTextColors.get(); }
  virtual void SetTextColors(TFcTextColors* Value);
  TOrientation TextOrientation() const { return FTextOrientation; }
  virtual void SetTextOrientation(TOrientation Value);
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool UseColoredTabs() const { return FUseColoredTabs; }
  virtual void SetUseColoredTabs(bool Value);
  bool UseGradients() const { return FUseGradients; }
  virtual void SetUseGradients(bool Value);

  // ---- the tabs and their layout ----
  TFcTabDataList* Tabs() const { return FTabs.get(); }
  int TabCount() const { return FTabs->Count(); }
  // The thickness of one tab row, as the last layout computed it (streamed as "FixedDimension").
  int FixedDimension() const { return FFixedDimension; }
  int RowCount() const { return FRowCount; }
  // The first tab shown while a single row scrolls; otherwise the first visible tab (or -1).
  int FirstShownTab() const { return FFirstShownTab; }
  // A single row longer than its strip.
  bool ScrollingNeeded() const { return FScrollingNeeded; }
  int HotTab() const { return FHotTab; }
  bool CardVisible() const { return FCardVisible; }
  virtual void SetCardVisible(bool Value);
  bool LayoutDirty() const { return FLayoutDirty; }
  virtual void SetLayoutDirty(bool Value);
  // Recomputes the layout when it is dirty.
  void UpdateLayout();
  // Marks the layout dirty (and repaints); the next paint or alignment lays the tabs out again.
  virtual void RequestRelayout();
  // Clears the hot-only repaint and invalidates the whole control.
  virtual void InvalidateTabRegions();
  int TabRegionCacheSize() const;
  virtual void SetTabRegionCacheSize(int Value);

  // The rectangle along the tabs' side holding the rows of tabs (client coordinates).
  TRect TabArea();
  // The length of the tab area along the strip.
  int StripLength();
  // The card of row Row (0: the card itself; higher rows: the strips behind the rows of tabs).
  TRect CardRect(int Row);
  // The rectangle the child controls are aligned in.
  TRect PageRect();
  // Tab Index's rectangle in client coordinates (empty for a hidden or invalid tab).
  TRect GetTabRect(int Index);
  TRect TabRect(int Index) { return GetTabRect(Index); }
  // Tab Index's outline in client coordinates.
  std::vector<TPoint> TabShape(int Index);
  // A logical point of the layout mapped to client coordinates.
  TPoint LogicalToClient(TPoint P);
  // A visible tab is shown when it lies in the visible part of a scrolling row (always otherwise).
  bool TabFullyShown(int Index);
  // The tab at a client point, or -1.
  int TabAtPos(int X, int Y);
  int TabAtPos(TPoint Pos) { return TabAtPos(Pos.X, Pos.Y); }
  // Scrolls a single row by one tab forward or backward.
  void ScrollTabs(bool Forward);
  // The number of outline points of a style; a different count raises EFcTabControlError.
  static int ExpectedShapePoints(TFcTabStyle Style, bool SoftCorners);
  static void CheckTabShape(TFcTabStyle Style, bool SoftCorners, size_t Count);

  // ---- selection and input ----
  // The veto of a change to tab Index.
  bool CanChange(int Index);
  // The close request of the close buttons: OnClose decides (refusing by default).
  void RequestTabClose();

  void AdjustClientRect(TRect& Rect) override;
  void Loaded() override;

  TFcTabChangingEvent OnChanging;
  TNotifyEvent OnChange;
  TNotifyEvent OnPageChange;
  TNotifyEvent OnTabClick;
  TFcTabCloseEvent OnClose;
  TFcTabOrderChangeEvent OnTabOrderChange;
  TNotifyEvent OnScrolledTabs;
  TFcGetTextColorEvent OnGetTextColor;
  TFcPaintBackgroundEvent OnPaintBackground;
  TFcPaintCardBackgroundEvent OnPaintCardBackground;
  TFcPaintTabBackgroundEvent OnPaintTabBackground;

 protected:
  // ---- hooks ----
  virtual void FireChanging(int NewIndex, bool& AllowChange);
  virtual void FireGetTextColor(int TabIndex, TFcTextStyle Style, TColor& Color, bool& Handled);
  virtual void FireTabClick();
  virtual void FirePaintBackground(TCanvas* ACanvas, const TRect& ARect, bool& Handled);
  virtual void FirePaintCardBackground(TCanvas* ACanvas, int ARow, const TRect& ARect, bool& Handled);
  virtual void FirePaintTabBackground(TCanvas* ACanvas, int ATabIndex, const TRect& ARect, bool& Handled);
  virtual void FireChange();
  // Raised right after OnChange.
  virtual void FirePageChange();
  virtual void FireTabOrderChange(int OldIndex, int NewIndex);
  // Draws or erases (XOR) the drop indicator of a tab drag at a client rectangle.
  virtual void DrawDragIndicator(const TRect& Rect);
  // Closing and moving the active tab, hiding and showing all tabs: a page control does them.
  virtual void CloseActiveTab() {}
  virtual void MoveActiveTab(int /*TargetIndex*/) {}
  virtual void ShowNoTabs() {}
  virtual void ShowAllTabs() {}
  // True: TabIndex only stores the value.
  virtual bool IsTabChangeSuppressed() { return false; }
  // Tab TabIndex() became the selected one (before OnChange).
  virtual void TabChanged() {}
  virtual void SetRowCount(int Value) { FRowCount = Value < 1 ? 1 : Value; }

  // ---- strip buttons (scroller, close buttons, tab menu) ----
  // Button thickness T and length L along and across the strip, measured with the tab font.
  int StripButtonThickness();
  int StripButtonLength();
  // Extents along the strip of the close and menu buttons (0 when not shown or without tabs)
  // and of one scroller half.
  int CloseButtonExtent();
  int MenuButtonExtent();
  int ScrollerButtonExtent();
  // Creates the buttons on first use and updates their visibility and colours.
  void UpdateStripButtons();
  // Places the close, menu and scroller buttons on the strip (at paint and alignment).
  void PlaceStripButtons();
  void InvalidateStripButtons();
  // Places the active tab's close button inside the tab's inner rectangle, or hides it.
  void PlaceActiveTabCloseButton(const TRect& Inner);
  // Shows the active tab's close button exactly when a tab is selected and shown.
  void UpdateActiveTabCloseButton();
  TFcTabScroller* FScroller = nullptr;
  TFcTabControlCloseButton* FCloseButton = nullptr;
  TFcActiveTabCloseButton* FActiveTabCloseButton = nullptr;
  TFcTabMenuButton* FMenuButton = nullptr;

  // ---- platform operations ----
  // The window class repaints only what a resize uncovers: the control redraws itself.
  void CreateParams(TCreateParams& Params) override;
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void CMFontChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMParentColorChanged(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void Resize() override;
  void DoEnter() override;
  void DoExit() override;

  // Stores the index without veto or events (a page control following its active page).
  void SetTabIndexSilently(int Value) { FTabIndex = Value; }
  bool InternalChange() const { return FInternalChange; }
  // Runs F with the veto skipped for the selections it makes.
  template <class F>
  void WithInternalChange(F&& Fn) {
    const bool was = FInternalChange;
    FInternalChange = true;
    try {
      Fn();
    } catch (...) {
      FInternalChange = was;
      throw;
    }
    FInternalChange = was;
  }
  template <class V>
  bool StoreRepaint(V& Field, V Value) {
    if (Field == Value) return false;
    Field = Value;
    Invalidate();
    return true;
  }
  template <class V>
  bool StoreRelayout(V& Field, V Value) {
    if (Field == Value) return false;
    Field = Value;
    RequestRelayout();
    return true;
  }

  // The font the tabs' text is drawn with (a copy of the control's font).
  TFont* TabFont() const { return FTabFont.get(); }
  bool HotOnlyRepaint() const { return FHotOnlyRepaint; }

 private:
  // ---- layout (FcTabsLayout.cpp) ----
  TSize MeasureText(const std::string& Caption, bool Bold);
  TSize MinimumContent(bool Bold);
  TSize TabContentSize(int Index);
  TSize OuterSize(TSize Content);
  int Overlap(int N) const;
  int CountRows(const std::vector<int>& Lengths);
  std::vector<TPoint> LogicalTabShape(int Index);
  bool TabShownAt(int Index, int ScrollOffset);
  int OffsetFor(int FirstShown);
  void PlaceTabs(const std::vector<int>& Lengths);
  void AlignRows();
  void UpdateFirstShownTab();
  void ValidateSelection();
  int ScrollOffset();
  int TabDepth();
  TRect ShiftedTabRect(int Index);
  int FirstVisibleTab() const;
  int LastVisibleTab() const;
  bool Vertical() const { return FTabOrientation == toLeft || FTabOrientation == toRight; }
  void DoLayout();
  // ---- painting (FcTabsPaint.cpp) ----
  void PaintTabs(TCanvas* ACanvas);
  void PaintTab(TCanvas* ACanvas, int Index);
  void PaintTabBackground(TCanvas* ACanvas, int Index, const TRect& R);
  void PaintTabContent(TCanvas* ACanvas, int Index, const TRect& R);
  void PaintCaption(TCanvas* ACanvas, int Index, const TRect& TextRect, TColor Color);
  void PaintCard(TCanvas* ACanvas, int Row);
  void BuildCardFrame(int Row, const TRect& Card);
  void AddShadow(const TRect& Card);
  void ExecuteFramePath(TCanvas* ACanvas);
  HRGN TabRegion(int Index);
  TRect InnerTabRect(int Index, const TRect& R);
  void PaintBar(TCanvas* ACanvas, const TRect& R, TColor Color);
  TFcTabShades TabShades(int Index);
  // ---- input (FcTabsInput.cpp) ----
  void BringRowToFront(int Index);
  int NextSelectable(int From, bool Forward);
  // The answer to the designer's hit test: whether the control handles the mouse at At (client
  // point, keys as in a mouse message) while it is being designed.
  bool TakesDesignMouse(WPARAM Keys, TPoint At);
  void StartHotTracking(int Tab);
  void EndHotState();
  void InvalidateHotTabs();
  void HotTrackTick();
  void StartAutoScroll();
  void AutoScrollTick();
  TRect DragIndicatorRect(int Target);
  void EraseDragIndicator();
  int AcceleratorTab(UINT Ch);

  void ReadFixedDimension(TReader* Reader);
  void WriteFixedDimension(TWriter* Writer);

  std::unique_ptr<TFcTabDataList> FTabs;
  std::unique_ptr<TFcTabColors> FTabColors;
  std::unique_ptr<TFcTextColors> FTextColors;
  std::unique_ptr<TFcTabRegionCache> FRegionCache;
  std::unique_ptr<TFont> FTabFont;
  std::unique_ptr<TBitmap> FBuffer;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  std::vector<TFcFramePathEntry> FFramePath;
  TColor FFrameColor = clBtnShadow;
  std::unique_ptr<TBitmap> FParentImage;

  bool FAlignTabs = false;
  bool FAllowTabDragging = false;
  TColor FBackgroundColor = clBtnFace;
  bool FBoldCurrentTab = false;
  TColor FButtonColor = clBtnFace;
  int FCutCornerSize = 6;
  TColor FDragIndicatorColor = 0x505050;
  TColor FFlatColor = clBtnShadow;
  int FFlatColorAdjustment = 0;
  bool FHotTrack = true;
  TColor FHotTrackColor = 0x149BF0;
  TFcTabHotTrackColorSource FHotTrackColorSource = htcsTabColor;
  TFcHotTrackColorType FHotTrackColorType = htctActual;
  TFcTabHotTrackStyle FHotTrackStyle = htsTab;
  TFcHorizontalAlignment FImageAlignment = haCenter;
  TFcVerticalAlignment FImageAlignmentVertical = vaCenter;
  int FImageMargin = 2;
  TFcImagePosition FImagePosition = ipLeft;
  TCustomImageList* FImages = nullptr;
  int FMargin = 0;
  bool FMultiLine = false;
  bool FParentBackgroundColor = true;
  int FRowIndent = 5;
  int FRowOverlap = 5;
  bool FShowCardFrame = true;
  bool FShowCloseButton = false;
  bool FShowCloseButtonOnActiveTab = false;
  bool FShowMenuButton = false;
  bool FShowFocusRect = true;
  bool FShowFullFrame = true;
  bool FShowShadow = true;
  bool FSoftCorners = false;
  bool FSortTabMenu = true;
  int FTabHeight = 0;
  bool FTabHints = false;
  int FTabIndex = -1;
  TFcTabOrientation FTabOrientation = toTop;
  int FTabOverlap = -1;
  TFcTabSequence FTabSequence = tsStandard;
  TFcTabStyle FTabStyle = tsSingleSlant;
  int FTabWidth = 0;
  TFcHorizontalAlignment FTextAlignment = haCenter;
  TFcVerticalAlignment FTextAlignmentVertical = vaCenter;
  TOrientation FTextOrientation = orHorizontal;
  bool FTransparent = false;
  bool FUseColoredTabs = false;
  bool FUseGradients = true;

  bool FLayoutDirty = true;
  bool FInLayout = false;
  bool FCardVisible = true;
  bool FInternalChange = false;
  bool FHotOnlyRepaint = false;
  int FFixedDimension = 0;
  int FRowCount = 1;
  int FFirstShownTab = -1;
  bool FScrollingNeeded = false;
  TRect FLastPageRect;
  int FHotTab = -1;
  UINT_PTR FHotTimer = 0;
  std::string FSavedHint;
  int FDragSource = -1;
  int FDragTarget = -1;
  bool FIndicatorShown = false;
  TRect FIndicatorRect;
  std::unique_ptr<TTimer> FScrollTimer;
};

// ---- page control and tab sheets ----

class TFcPageControl;

// A page of a page control: shown in the card while it is the active page.
class TFcTabSheet : public TCustomControl {
 public:
  explicit TFcTabSheet(TComponent* AOwner);
  ~TFcTabSheet() override;

  TFcPageControl* PageControl() const { return FPageControl; }
  virtual void SetPageControl(TFcPageControl* Value);
  // Position in the page control's page list, -1 without a page control.
  int PageIndex() const { return GetPageIndex(); }
  // EFcTabControlError for a position outside the page list.
  virtual void SetPageIndex(int Value);
  // Position among the pages whose tab is visible, -1 when its own tab is hidden.
  int TabIndex() const { return GetTabIndex(); }
  // Changing the colour to another than the page control's turns the control's coloured tabs on.
  virtual void SetColor(TColor Value);
  int ImageIndex() const { return FImageIndex; }
  virtual void SetImageIndex(int Value);
  int DisabledIndex() const { return FDisabledIndex; }
  virtual void SetDisabledIndex(int Value);
  bool TabEnabled() const { return FTabEnabled; }
  virtual void SetTabEnabled(bool Value);
  bool TabVisible() const { return FTabVisible; }
  virtual void SetTabVisible(bool Value);
  // Pages are shown and hidden by their page control only: EFcTabControlError.
  virtual void SetVisible(bool Value);

  void SetParent(TWinControl* AParent) override;

  // The sheet began / stopped showing.
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TFcPaintBackgroundEvent OnPaintBackground;

 protected:
  virtual int GetPageIndex() const;
  virtual int GetTabIndex() const;
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WMEraseBkgnd(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMShowingChanged(TMessage& Message) override;

 private:
  friend class TFcPageControl;
  void Relayout();

  TFcPageControl* FPageControl = nullptr;
  int FImageIndex = -1;
  int FDisabledIndex = -1;
  bool FTabEnabled = true;
  bool FTabVisible = true;
  bool FWasShowing = false;
};

// A tab control whose tabs are its pages' tabs; the selected tab's page fills the card.
class TFcPageControl : public TFcCustomTabControl {
 public:
  explicit TFcPageControl(TComponent* AOwner);
  ~TFcPageControl() override;

  TFcTabSheet* Pages(int Index) const { return GetPage(Index); }
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TFcTabSheet* ActivePage() const { return FActivePage; }
  // Through the tab selection (and its veto) when the page has a visible tab.
  virtual void SetActivePage(TFcTabSheet* Value);
  int ActivePageIndex() const;
  // Outside the page list: no tab selected, the active page stays.
  virtual void SetActivePageIndex(int Value);
  // The page shown after loading.
  TFcTabSheet* ActivePageDefault() const { return FActivePageDefault; }
  void SetActivePageDefault(TFcTabSheet* Value);
  // Pages that are not shown give up their windows.
  bool SaveResources() const { return FSaveResources; }
  virtual void SetSaveResources(bool Value);
  bool DblClickUndocks() const { return FDblClickUndocks; }
  void SetDblClickUndocks(bool Value) { FDblClickUndocks = Value; }

  // The next page after CurPage (wrapping; from an end when CurPage is none of them), with a
  // visible tab when CheckTabVisible; none after a full round.
  TFcTabSheet* FindNextPage(TFcTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  void SelectNextPage(bool GoForward);
  // The page of a tab, or none.
  TFcTabSheet* PageForTabIndex(int Index) const;

  // Switched off, every page takes the control's own colour.
  void SetUseColoredTabs(bool Value) override;
  // Rebuilds the tab list from the pages first.
  void RequestRelayout() override;
  void Loaded() override;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void ShowControl(TControl* AControl) override;

  // Docking (with DockSite): a dropped client gets a sheet of its own, captioned after a form
  // client; the sheet's tab follows the client's caption and visibility; a client leaving
  // takes its sheet with it.
  void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) override;
  void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DockDrop(TDragDockObject* Source, int X, int Y) override;
  // The docked client on the page of a tab (its first child hosted here), or none.
  TControl* DockClientOfTab(int TabIndex) const;

 protected:
  virtual TFcTabSheet* GetPage(int Index) const;
  void DoAddDockClient(TControl* Client, const TRect& ARect) override;
  void DoRemoveDockClient(TControl* Client) override;
  void CMDockNotification(TMessage& Message) override;
  void CMUnDockClient(TMessage& Message) override;
  // A press on a docked client's tab starts dragging the client; a double click floats it.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void FireChanging(int NewIndex, bool& AllowChange) override;
  void TabChanged() override;
  void FireChange() override;
  void FirePageChange() override;
  void FirePaintCardBackground(TCanvas* ACanvas, int ARow, const TRect& ARect, bool& Handled) override;
  void CloseActiveTab() override;
  void MoveActiveTab(int TargetTab) override;
  void ShowNoTabs() override;
  void ShowAllTabs() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMColorChanged(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;

 private:
  friend class TFcTabSheet;
  void InsertPage(TFcTabSheet* Page);
  void RemovePage(TFcTabSheet* Page);
  // Shows Page in the card and hides the one shown before, keeping the focus inside.
  void ChangeActivePage(TFcTabSheet* Page);
  void GivePagesOwnColor();

  std::vector<TFcTabSheet*> FPages;
  TFcTabSheet* FActivePage = nullptr;
  TFcTabSheet* FActivePageDefault = nullptr;
  bool FSaveResources = false;
  bool FDblClickUndocks = true;
  // Set while the control switches pages itself: no veto, no change events.
  bool FInternalChange = false;
  // The sheet made for a client being docked, and the page whose client is leaving.
  TFcTabSheet* FNewDockSheet = nullptr;
  TFcTabSheet* FUndockingPage = nullptr;
  // The page a docked client sits on, or none.
  TFcTabSheet* PageOfDockClient(TControl* Client) const;
};

// ---- strip buttons ----

// The face of a strip button: a gradient (or a flat fill) from the tab control's ButtonColor,
// darker while pressed, lighter while hot; a plain light face when disabled.
void PaintStripButtonFace(TCanvas* Canvas, const TRect& Rect, TFcCustomTabControl* TabControl, bool Enabled,
                          TColor FrameColor, bool Hot, bool Pressed);

// A push button on the strip: hot while the mouse is over it, pressed while held after a
// press in it; a release inside it clicks.
class TFcTabStripButton : public TCustomControl {
 public:
  TFcTabStripButton(TComponent* AOwner, TFcCustomTabControl* TabControl);

  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value);
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }
  bool Inside() const { return FInside; }

 protected:
  TFcCustomTabControl* TabControl() const { return FTabControl; }
  virtual void Clicked() = 0;
  // Brings the hot flag in line with where the cursor is now.
  void RecheckHot();
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void WMEraseBkgnd(TMessage& Message) override;

 private:
  TFcCustomTabControl* FTabControl;
  TColor FFrameColor = clBtnShadow;
  bool FHot = false;
  bool FPressed = false;
  bool FInside = false;
};

// Closes the active tab (through the tab control's close request).
class TFcTabControlCloseButton : public TFcTabStripButton {
 public:
  using TFcTabStripButton::TFcTabStripButton;
  TNotifyEvent OnClose;

 protected:
  void Paint() override;
  void Clicked() override;
};

// Pops up a menu of the visible tabs; choosing one selects it.
class TFcTabMenuButton : public TFcTabStripButton {
 public:
  TFcTabMenuButton(TComponent* AOwner, TFcCustomTabControl* TabControl);
  TPopupMenu* PopupMenu() const { return FMenu; }

 protected:
  void Paint() override;
  void Clicked() override;

 private:
  void BuildMenu();
  TPopupMenu* FMenu;
};

// The small cross drawn on the active tab.
class TFcActiveTabCloseButton : public TGraphicControl {
 public:
  TFcActiveTabCloseButton(TComponent* AOwner, TFcCustomTabControl* TabControl);

  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value);
  bool Hot() const { return FHot; }
  TNotifyEvent OnClose;

  // Its place inside the active tab's inner rectangle; empty where text runs across the strip.
  static TRect PlaceOnTab(const TRect& Inner, TFcTabOrientation Orientation, TFcTabSequence Sequence,
                          TOrientation TextOrientation);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  TFcCustomTabControl* FTabControl;
  TColor FFrameColor = clBtnShadow;
  bool FHot = false;
  bool FPressed = false;
  bool FInside = false;
};

// Two halves that scroll a single row of tabs; held down, a half repeats after 400 ms, then
// every 100 ms. The half toward the start of the tabs is disabled at the first tab, the other
// once the last tab is fully shown.
class TFcTabScroller : public TCustomControl {
 public:
  TFcTabScroller(TComponent* AOwner, TFcCustomTabControl* TabControl);
  ~TFcTabScroller() override;

  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value);
  TOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TOrientation Value);
  // 0: the left (horizontal) or lower (vertical) half; 1: the right or upper half.
  TRect HalfRect(int Half);
  bool HalfEnabled(int Half);

  TNotifyEvent OnUpRightClick;
  TNotifyEvent OnDownLeftClick;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void WMEraseBkgnd(TMessage& Message) override;

 private:
  int HalfAt(int X, int Y) const;
  int BackwardHalf() const;
  void Click(int Half);
  void RepeatTick();

  TFcCustomTabControl* FTabControl;
  TColor FFrameColor = clBtnShadow;
  TOrientation FOrientation = orHorizontal;
  bool FHot = false;
  bool FPressed = false;
  bool FInside = false;
  int FPressedHalf = 0;
  int FHotHalf = -1;
  std::unique_ptr<TTimer> FRepeatTimer;
};

enum TFcStripButtonKind { sbClose, sbMenu, sbScroller };
// What the place of a strip button depends on. CloseExtent and MenuExtent: the close and menu
// buttons' extents along the strip plus 2, 0 for a button not shown.
struct TFcStripButtonPlace {
  TRect TabArea;
  TFcTabOrientation Orientation = toTop;
  TFcTabSequence Sequence = tsStandard;
  TSize Size;
  int Margin = 0;
  int CloseExtent = 0;
  int MenuExtent = 0;
  bool ShowShadow = true;
};
TPoint StripButtonOrigin(TFcStripButtonKind Kind, const TFcStripButtonPlace& Place);
