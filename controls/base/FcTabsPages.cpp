// The page control and its tab sheets: one tab per page whose tab is visible, in page order;
// the tab selection switches the page shown in the card.
#include <algorithm>

#include "controls/base/FcTabs.h"
#include "platform/controls/Forms.h"
#include "platform/os/Input.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Strings.h"

// ---- TFcTabSheet ----

TFcTabSheet::TFcTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  // Pages fill the client area and start hidden; ChangeActivePage shows one at a time. TControl's
  // setter is called directly because this class's SetVisible throws.
  SetControlStyle(TControlStyle{csAcceptsControls, csOpaque});
  TControl::SetVisible(false);
  SetAlign(alClient);
  TControl::SetColor(clBtnFace);
}

// The sheet leaves its page control, so the control's list never holds a destroyed page;
// RemovePage also clears it as the active page.
TFcTabSheet::~TFcTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

// Membership follows the parent: the sheet leaves its old page control and joins the new parent
// when that parent is a page control. Reparenting under the same control changes nothing.
void TFcTabSheet::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  auto* control = dynamic_cast<TFcPageControl*>(AParent);
  if (control == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  if (control) control->InsertPage(this);
}

// Removing first clears FPageControl, so SetParent then sees a change. With a null Value, only the
// removal and the reparenting happen.
void TFcTabSheet::SetPageControl(TFcPageControl* Value) {
  if (Value == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  SetParent(Value);
}

int TFcTabSheet::GetPageIndex() const {
  if (!FPageControl) return -1;
  const auto& pages = FPageControl->FPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TFcTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  auto& pages = FPageControl->FPages;
  const int last = static_cast<int>(pages.size()) - 1;
  // Out-of-range values throw with the valid range. Moving erases and reinserts the page, and the
  // tabs are rebuilt in the new order before the tab order event reports the old and new index.
  if (Value < 0 || Value > last)
    throw EFcTabControlError(Format("%d is an invalid PageIndex value. PageIndex must be between 0 and %d", {Value, last}));
  const int old = GetPageIndex();
  if (old == Value) return;
  pages.erase(pages.begin() + old);
  pages.insert(pages.begin() + Value, this);
  FPageControl->RequestRelayout();
  FPageControl->FireTabOrderChange(old, Value);
}

// Counts only the pages before this one that have a visible tab. Example: pages A (tab shown), B
// (tab hidden) and C give C tab index 1; a page with a hidden tab has -1.
int TFcTabSheet::GetTabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  int index = 0;
  for (TFcTabSheet* page : FPageControl->FPages) {
    if (page == this) return index;
    if (page->FTabVisible) ++index;
  }
  return -1;
}

void TFcTabSheet::Relayout() {
  // Tab properties live on the sheet, so any change rebuilds the control's tab list from its
  // pages.
  if (FPageControl) FPageControl->RequestRelayout();
}

void TFcTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  Relayout();
}

void TFcTabSheet::SetTabEnabled(bool Value) {
  if (Value == FTabEnabled) return;
  FTabEnabled = Value;
  Relayout();
}

void TFcTabSheet::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Relayout();
}

void TFcTabSheet::SetDisabledIndex(int Value) {
  if (Value == FDisabledIndex) return;
  FDisabledIndex = Value;
  Relayout();
}

void TFcTabSheet::SetColor(TColor Value) {
  // A page colour that differs from the control's switches coloured tabs on. This check runs even
  // when the page's own colour does not change.
  if (FPageControl && !FPageControl->UseColoredTabs() && Value != FPageControl->Color())
    FPageControl->SetUseColoredTabs(true);
  if (Value == Color()) return;
  TControl::SetColor(Value);
  Relayout();
}

void TFcTabSheet::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A resize repaints only what it uncovers.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Visibility belongs to the page control, which uses TControl::SetVisible instead.
void TFcTabSheet::SetVisible(bool) { throw EFcTabControlError("You cannot change the Visible property of a page"); }

void TFcTabSheet::Paint() {
  TRect rect = ClientRect();
  bool handled = false;
  // OnPaintBackground can take over the painting by setting handled; otherwise the whole client
  // area gets the page colour.
  if (OnPaintBackground) OnPaintBackground(this, Canvas(), rect, handled);
  if (handled) return;
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(rect);
}

// Reports the background as erased, since Paint fills the whole client area.
void TFcTabSheet::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TFcTabSheet::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Relayout();
}

void TFcTabSheet::CMShowingChanged(TMessage& Message) {
  const bool wasShowing = FWasShowing;
  TCustomControl::CMShowingChanged(Message);
  FWasShowing = Showing();
  // OnShow and OnHide fire only when Showing really changes, compared with the state saved at the
  // previous message.
  if (FWasShowing == wasShowing) return;
  // A failing handler must not break the page switch that showed or hid the sheet.
  try {
    if (FWasShowing) {
      if (OnShow) OnShow(this);
    } else if (OnHide) {
      OnHide(this);
    }
  } catch (...) {
    Application->HandleException(this);
  }
}

// ---- TFcPageControl ----

TFcPageControl::TFcPageControl(TComponent* AOwner) : TFcCustomTabControl(AOwner) {
  // Children come only as pages (through their PageControl); the control paints all of itself.
  SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls} + TControlStyle{csOpaque});
  SetHeight(150);
}

void TFcPageControl::CreateParams(TCreateParams& Params) {
  TFcCustomTabControl::CreateParams(Params);
  // WS_CLIPCHILDREN keeps the control's own painting off the page windows.
  Params.Style |= WS_CLIPCHILDREN;
}

TFcPageControl::~TFcPageControl() {
  // The pages are detached first, so a page destroyed later does not call RemovePage on this
  // control.
  for (TFcTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TFcTabSheet* TFcPageControl::GetPage(int Index) const {
  if (Index < 0 || Index >= PageCount()) return nullptr;
  return FPages[static_cast<size_t>(Index)];
}

void TFcPageControl::InsertPage(TFcTabSheet* Page) {
  HandleNeeded();
  // New pages are appended, so they take the last page index.
  FPages.push_back(Page);
  Page->FPageControl = this;
  RequestRelayout();
}

void TFcPageControl::RemovePage(TFcTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  // Unknown pages are ignored. An active page is deselected before it is removed, and no relayout
  // is requested while the control is being destroyed.
  if (it == FPages.end()) return;
  if (Page == FActivePage) SetActivePage(nullptr);
  FPages.erase(std::find(FPages.begin(), FPages.end(), Page));
  if (FActivePageDefault == Page) FActivePageDefault = nullptr;
  if (!HasState(csDestroying)) RequestRelayout();
  Page->FPageControl = nullptr;
}

// Walks the pages cyclically from CurPage, visiting each once. When CurPage is not in the list,
// the walk starts at the first page going forward or at the last going back. Example: three pages,
// going forward, unknown current page: start is 2, so the first candidate is 0. If only CurPage
// qualifies, it is returned itself after the full circle.
TFcTabSheet* TFcPageControl::FindNextPage(TFcTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  const int count = PageCount();
  if (count == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  int start = static_cast<int>(it - FPages.begin());
  if (it == FPages.end()) start = GoForward ? count - 1 : 0;
  int i = start;
  for (int n = 0; n < count; ++n) {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TFcTabSheet* page = FPages[static_cast<size_t>(i)];
    if (!CheckTabVisible || page->TabVisible()) return page;
  }
  return nullptr;
}

void TFcPageControl::SelectNextPage(bool GoForward) {
  if (TFcTabSheet* page = FindNextPage(FActivePage, GoForward, true)) SetActivePage(page);
}

TFcTabSheet* TFcPageControl::PageForTabIndex(int Index) const {
  // Maps a tab index to its page by asking every page; a negative index gives no page.
  if (Index < 0) return nullptr;
  for (TFcTabSheet* page : FPages)
    if (page->TabIndex() == Index) return page;
  return nullptr;
}

void TFcPageControl::RequestRelayout() {
  // Rebuilds the tab list from scratch, with one tab per page that has a visible tab, in page
  // order; so tab i belongs to the page whose TabIndex is i. The selection then follows
  // FActivePage.
  TFcTabDataList* tabs = Tabs();
  tabs->Clear();
  for (TFcTabSheet* page : FPages) {
    if (!page->TabVisible()) continue;
    TFcTabData* tab = tabs->Add();
    tab->Caption = page->Caption();
    tab->Color = page->Color();
    tab->Enabled = page->TabEnabled();
    tab->Visible = page->TabVisible();
    tab->Hint = page->Hint();
    tab->ImageIndex = page->ImageIndex();
    tab->DisabledIndex = page->DisabledIndex();
  }
  TFcCustomTabControl::RequestRelayout();
  // The selection follows the active page (while loading the streamed one is kept).
  if (!FActivePage || HasState(csLoading) || HasState(csReading)) return;
  const int tab = FActivePage->TabIndex();
  if (tab == TabIndex()) return;
  SetTabIndexSilently(tab);
  InvalidateStripButtons();
  UpdateActiveTabCloseButton();
}

void TFcPageControl::ChangeActivePage(TFcTabSheet* Page) {
  if (Page == FActivePage) return;
  TCustomForm* form = GetParentForm(this);
  auto focusable = [](TWinControl* Control) { return Control && Control->CanFocus(); };
  // If the focus is inside the old page, it first moves to the old page itself, so hiding the page
  // does not leave it on a hidden control. It then moves to the new page, or to this control if
  // the page cannot take it. The new page is shown before the old one is hidden. With
  // SaveResources the old page's window is destroyed outside design time, and a page that ends up
  // focused passes the focus to its first control.
  if (form && FActivePage && FActivePage->ContainsControl(form->ActiveControl()) && focusable(FActivePage))
    form->SetActiveControl(FActivePage);
  if (Page) {
    Page->BringToFront();
    Page->TControl::SetVisible(true);
    if (form && FActivePage && form->ActiveControl() == FActivePage) {
      if (focusable(Page)) form->SetActiveControl(Page);
      else if (focusable(this)) form->SetActiveControl(this);
    }
  }
  if (FActivePage) {
    FActivePage->TControl::SetVisible(false);
    if (FSaveResources && !HasState(csDesigning)) FActivePage->DestroyHandle();
  }
  FActivePage = Page;
  if (form && Page && form->ActiveControl() == Page) Page->SelectFirst();
}

void TFcPageControl::SetActivePage(TFcTabSheet* Page) {
  // Pages of other controls are ignored, and while loading the page is only recorded for Loaded. A
  // page without a visible tab (or no page) cannot be reached through the tab index, so it is
  // switched directly, the page change fires and the tab selection is cleared. A page with a tab
  // is switched through the tab selection.
  if (Page && Page->PageControl() != this) return;
  if (HasState(csLoading) || HasState(csReading)) {
    FActivePage = Page;
    return;
  }
  const int tab = Page ? Page->TabIndex() : -1;
  if (tab < 0) {
    ChangeActivePage(Page);
    if (!FInternalChange) FirePageChange();
  }
  SetTabIndex(tab);
}

int TFcPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TFcPageControl::SetActivePageIndex(int Value) {
  // An out-of-range index clears the tab selection instead of throwing.
  if (Value < 0 || Value >= PageCount()) SetTabIndex(-1);
  else SetActivePage(FPages[static_cast<size_t>(Value)]);
}

void TFcPageControl::SetActivePageDefault(TFcTabSheet* Value) {
  if (Value == FActivePageDefault) return;
  FActivePageDefault = Value;
  // FreeNotification lets Notification clear the default when that page is destroyed.
  if (Value) Value->FreeNotification(this);
}

void TFcPageControl::SetSaveResources(bool Value) { FSaveResources = Value; }

void TFcPageControl::FireChanging(int NewIndex, bool& AllowChange) {
  // An internal change skips the base class's handler and its veto; when the change is allowed,
  // the page for the new tab is swapped in.
  if (!FInternalChange) TFcCustomTabControl::FireChanging(NewIndex, AllowChange);
  if (AllowChange) ChangeActivePage(PageForTabIndex(NewIndex));
}

// Selections that skip the veto (the keys after their own search, the layout's check) still
// bring their page to the front.
void TFcPageControl::TabChanged() { ChangeActivePage(PageForTabIndex(TabIndex())); }

void TFcPageControl::FireChange() {
  // Changes made while FInternalChange is set, as in Loaded, raise no event.
  if (!FInternalChange) TFcCustomTabControl::FireChange();
}

void TFcPageControl::FirePageChange() {
  if (!FInternalChange) TFcCustomTabControl::FirePageChange();
}

void TFcPageControl::FirePaintCardBackground(TCanvas* ACanvas, int ARow, const TRect& ARect, bool& Handled) {
  TFcCustomTabControl::FirePaintCardBackground(ACanvas, ARow, ARect, Handled);
  // The front card (row 0) takes the active page's colour unless a handler has already painted it;
  // deeper cards are left to the base class.
  if (Handled || ARow != 0 || TabIndex() < 0 || !FActivePage) return;
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(FActivePage->Color());
  ACanvas->FillRect(ARect);
  Handled = true;
}

void TFcPageControl::CloseActiveTab() {
  if (!FActivePage) return;
  const int old = TabIndex();
  // Deleting the page runs its destructor, which removes it from the control and clears it as the
  // active page; the previous tab is then selected. Example: closing tab 2 selects tab 1, and
  // closing tab 0 selects the tab that moved into position 0.
  delete FActivePage;
  SetTabIndex(old > 0 ? old - 1 : 0);
}

void TFcPageControl::MoveActiveTab(int TargetTab) {
  // The target is a tab; pages whose tab is hidden lie between tabs, so the page goes to the
  // position of the page that has that tab now.
  TFcTabSheet* target = PageForTabIndex(TargetTab);
  if (FActivePage && target) FActivePage->SetPageIndex(target->PageIndex());
}

void TFcPageControl::ShowNoTabs() {
  // Each SetTabVisible call requests its own relayout, once per page.
  for (TFcTabSheet* page : FPages) page->SetTabVisible(false);
}

void TFcPageControl::ShowAllTabs() {
  for (TFcTabSheet* page : FPages) page->SetTabVisible(true);
}

void TFcPageControl::SetUseColoredTabs(bool Value) {
  TFcCustomTabControl::SetUseColoredTabs(Value);
  // Turning coloured tabs off gives every page the control's colour, provided the control has a
  // parent.
  if (!Value && Parent()) GivePagesOwnColor();
}

void TFcPageControl::GivePagesOwnColor() {
  // TControl's setter skips the sheet's SetColor and its relayout per page; one relayout follows.
  for (TFcTabSheet* page : FPages) page->TControl::SetColor(Color());
  RequestRelayout();
}

void TFcPageControl::CMColorChanged(TMessage& Message) {
  TFcCustomTabControl::CMColorChanged(Message);
  if (!UseColoredTabs()) GivePagesOwnColor();
}

void TFcPageControl::Loaded() {
  // The control picks its page itself: no change event, no veto.
  rtl::TFlagScope internal(FInternalChange);
  TFcTabSheet* streamed = FActivePage;
  TFcCustomTabControl::Loaded();
  const int streamedTab = TabIndex();
  // ActivePageDefault wins over the streamed page when it is set. FActivePage and the tab index
  // are cleared so that the SetActivePage below is a real change, since ChangeActivePage ignores
  // the page that is already active.
  TFcTabSheet* page = FActivePageDefault && FActivePageDefault != streamed ? FActivePageDefault : streamed;
  FActivePage = nullptr;
  RequestRelayout();
  // A definition that names no page but a tab starts on that tab's page.
  if (!page) page = PageForTabIndex(streamedTab);
  for (TFcTabSheet* other : FPages)
    if (other != page) other->TControl::SetVisible(false);
  SetTabIndex(-1);
  SetActivePage(page);
}

void TFcPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TFcCustomTabControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActivePageDefault) FActivePageDefault = nullptr;
}

void TFcPageControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent*) {
  // Pages are streamed in page order and come back through InsertPage, which appends them, so the
  // order is restored.
  for (TFcTabSheet* page : FPages) Proc(page);
}

void TFcPageControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* page = dynamic_cast<TFcTabSheet*>(Child); page && page->PageControl() == this) page->SetPageIndex(Order);
}

void TFcPageControl::ShowControl(TControl* AControl) {
  // Showing a page of this control makes it the active page.
  if (auto* page = dynamic_cast<TFcTabSheet*>(AControl); page && page->PageControl() == this) SetActivePage(page);
  TFcCustomTabControl::ShowControl(AControl);
}

void TFcPageControl::CMDialogKey(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  // Ctrl+Tab moves to the next page with a visible tab and Ctrl+Shift+Tab to the previous one, but
  // only while the focus is inside this control; GetKeyState is negative while a key is down. A
  // result of 1 marks the key as handled.
  if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && form && ContainsControl(form->ActiveControl())) {
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    Message.Result = 1;
    return;
  }
  TFcCustomTabControl::CMDialogKey(Message);
}

void TFcPageControl::WMSetFocus(TMessage& Message) {
  TFcCustomTabControl::WMSetFocus(Message);
  // With its tab hidden the page cannot be reached from the strip: its first control takes the focus.
  if (!FActivePage || FActivePage->TabVisible()) return;
  if (TWinControl* first = FActivePage->FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

// ---- published properties ----

static const classes::TPublished<TFcPageControl, TFcCustomTabControl> FcPageControlInfo([](auto& p) {
  using P = TFcPageControl;
  p.Component("ActivePage", &P::ActivePage, &P::SetActivePage);
  p.Component("ActivePageDefault", &P::ActivePageDefault, &P::SetActivePageDefault);
  p.Bool("SaveResources", &P::SaveResources, &P::SetSaveResources).Default(false);
  p.Bool("DblClickUndocks", &P::DblClickUndocks, &P::SetDblClickUndocks).Default(true);
});
static const classes::TPublished<TFcTabSheet, TCustomControl> FcTabSheetInfo([](auto& p) {
  using S = TFcTabSheet;
  p.Component("PageControl", &S::PageControl, &S::SetPageControl);
  // Not stored, because the page order comes back from the order in which the pages are streamed.
  p.Int("PageIndex", &S::PageIndex, &S::SetPageIndex).Stored(false);
  p.Int("Color", &S::Color, &S::SetColor).Default(clBtnFace).Idents(ColorIdents());
  p.Bool("TabVisible", &S::TabVisible, &S::SetTabVisible).Default(true);
  p.Bool("TabEnabled", &S::TabEnabled, &S::SetTabEnabled).Default(true);
  // -1 means no image, which is how TabContentSize treats it.
  p.Int("ImageIndex", &S::ImageIndex, &S::SetImageIndex).Default(-1);
  p.Int("DisabledIndex", &S::DisabledIndex, &S::SetDisabledIndex).Default(-1);
  p.Event("OnShow", &S::OnShow);
  p.Event("OnHide", &S::OnHide);
  p.Event("OnPaintBackground", &S::OnPaintBackground);
});
