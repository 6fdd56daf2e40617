// The page control and its tab sheets: one tab per page whose tab is visible, in page order;
// the tab selection switches the page shown in the card.
#include <algorithm>

#include "controls/base/FcTabs.h"
#include "platform/controls/Forms.h"
#include "platform/os/Input.h"
#include "platform/rtl/Strings.h"

namespace {

// Sets a flag for the life of the guard and puts the old value back.
class TFlagGuard {
 public:
  explicit TFlagGuard(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

// ---- TFcTabSheet ----

TFcTabSheet::TFcTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csOpaque});
  TControl::SetVisible(false);
  SetAlign(alClient);
}

TFcTabSheet::~TFcTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TFcTabSheet::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  auto* control = dynamic_cast<TFcPageControl*>(AParent);
  if (control == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  if (control) control->InsertPage(this);
}

void TFcTabSheet::SetPageControl(TFcPageControl* Value) {
  if (Value == FPageControl) return;
  SetParent(Value);
}

int TFcTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& pages = FPageControl->FPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TFcTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  auto& pages = FPageControl->FPages;
  const int last = static_cast<int>(pages.size()) - 1;
  if (Value < 0 || Value > last)
    throw EFcTabControlError(
        Format("%d is an invalid PageIndex value. PageIndex must be between 0 and %d", {Value, last}));
  const int old = PageIndex();
  if (old == Value) return;
  pages.erase(pages.begin() + old);
  pages.insert(pages.begin() + Value, this);
  FPageControl->Relayout();
  if (FPageControl->OnTabOrderChange) FPageControl->OnTabOrderChange(FPageControl, old, Value);
}

int TFcTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  int index = 0;
  for (TFcTabSheet* page : FPageControl->FPages) {
    if (page == this) return index;
    if (page->FTabVisible) ++index;
  }
  return -1;
}

void TFcTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->Relayout();
}

void TFcTabSheet::SetVisible(bool) { throw EFcTabControlError("You cannot change the Visible property of a page"); }

void TFcTabSheet::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TFcTabSheet::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  if (FPageControl) FPageControl->Relayout();
}

void TFcTabSheet::CMShowingChanged(TMessage& Message) {
  TCustomControl::CMShowingChanged(Message);
  const bool showing = Showing();
  if (showing == FWasShowing) return;
  FWasShowing = showing;
  // A failing handler must not break the page switch that showed or hid the sheet.
  try {
    if (showing) {
      if (OnShow) OnShow(this);
    } else if (OnHide) {
      OnHide(this);
    }
  } catch (...) {
    Application->HandleException(this);
  }
}

// ---- TFcPageControl ----

TFcPageControl::TFcPageControl(TComponent* AOwner) : TFcCustomTabControl(AOwner) {}

TFcPageControl::~TFcPageControl() {
  for (TFcTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

std::vector<std::string> TFcPageControl::TabCaptions() const {
  std::vector<std::string> captions;
  for (TFcTabSheet* page : FPages)
    if (page->TabVisible()) captions.push_back(page->Caption());
  return captions;
}

void TFcPageControl::InsertPage(TFcTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  Relayout();
}

void TFcPageControl::RemovePage(TFcTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  if (Page == FActivePage) SetActivePage(nullptr);
  FPages.erase(std::find(FPages.begin(), FPages.end(), Page));
  if (FActivePageDefault == Page) FActivePageDefault = nullptr;
  Page->FPageControl = nullptr;
  if (!HasState(csDestroying)) Relayout();
}

void TFcPageControl::Relayout() {
  if (!HasState(csLoading)) SetTabIndexSilently(FActivePage ? FActivePage->TabIndex() : -1);
  Invalidate();
}

TFcTabSheet* TFcPageControl::FindNextPage(TFcTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  const int count = PageCount();
  if (count == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  int i = it == FPages.end() ? (GoForward ? count - 1 : 0) : static_cast<int>(it - FPages.begin());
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
  if (Index < 0) return nullptr;
  for (TFcTabSheet* page : FPages)
    if (page->TabIndex() == Index) return page;
  return nullptr;
}

void TFcPageControl::ChangeActivePage(TFcTabSheet* Page) {
  if (Page == FActivePage) return;
  TCustomForm* form = GetParentForm(this);
  if (form && FActivePage && FActivePage->ContainsControl(form->ActiveControl()) && FActivePage->CanFocus())
    form->SetActiveControl(FActivePage);
  // Only the page that becomes the active one is shown: a refused page never shows.
  if (Page) {
    Page->BringToFront();
    Page->TControl::SetVisible(true);
    if (form && FActivePage && form->ActiveControl() == FActivePage) {
      if (Page->CanFocus()) form->SetActiveControl(Page);
      else if (CanFocus()) form->SetActiveControl(this);
    }
  }
  if (FActivePage) FActivePage->TControl::SetVisible(false);
  FActivePage = Page;
  if (form && Page && form->ActiveControl() == Page) Page->SelectFirst();
}

void TFcPageControl::SetActivePage(TFcTabSheet* Page) {
  if (Page && Page->PageControl() != this) return;
  if (HasState(csLoading) || HasState(csReading)) {
    FActivePage = Page;
    return;
  }
  const int tab = Page ? Page->TabIndex() : -1;
  if (tab < 0) {
    ChangeActivePage(Page);
    SetTabIndexSilently(-1);
    Invalidate();
    if (!FInternalChange && OnPageChange) OnPageChange(this);
    return;
  }
  if (tab == TabIndex()) {
    ChangeActivePage(Page);
    return;
  }
  SetTabIndex(tab);
}

// The tab selection passed the veto: its page comes to the front.
void TFcPageControl::TabChanged() {
  ChangeActivePage(PageForTabIndex(TabIndex()));
  if (!FInternalChange && OnPageChange) OnPageChange(this);
}

int TFcPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TFcPageControl::SetActivePageIndex(int Value) {
  if (Value >= 0 && Value < PageCount()) {
    SetActivePage(FPages[static_cast<size_t>(Value)]);
    return;
  }
  SetTabIndexSilently(-1);
  Invalidate();
}

void TFcPageControl::SetActivePageDefault(TFcTabSheet* Value) {
  if (Value == FActivePageDefault) return;
  FActivePageDefault = Value;
  if (Value) Value->FreeNotification(this);
}

void TFcPageControl::Loaded() {
  TFcCustomTabControl::Loaded();
  // The control picks its page itself: no change events.
  TFlagGuard internal(FInternalChange);
  TFcTabSheet* streamed = FActivePage;
  TFcTabSheet* page = FActivePageDefault && FActivePageDefault != streamed ? FActivePageDefault : streamed;
  FActivePage = nullptr;
  for (TFcTabSheet* other : FPages)
    if (other != page) other->TControl::SetVisible(false);
  ChangeActivePage(page);
  Relayout();
}

void TFcPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TFcCustomTabControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActivePageDefault) FActivePageDefault = nullptr;
}

void TFcPageControl::ShowControl(TControl* AControl) {
  if (auto* page = dynamic_cast<TFcTabSheet*>(AControl); page && page->PageControl() == this) SetActivePage(page);
  TFcCustomTabControl::ShowControl(AControl);
}

void TFcPageControl::CMDialogKey(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && form && ContainsControl(form->ActiveControl())) {
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    Message.Result = 1;
    return;
  }
  TFcCustomTabControl::CMDialogKey(Message);
}

// ---- published properties ----

static const classes::TPublished<TFcPageControl, TFcCustomTabControl> FcPageControlInfo([](auto& p) {
  using P = TFcPageControl;
  p.Component("ActivePage", &P::ActivePage, &P::SetActivePage);
  p.Component("ActivePageDefault", &P::ActivePageDefault, &P::SetActivePageDefault);
  p.Event("OnPageChange", &P::OnPageChange);
  p.Event("OnTabOrderChange", &P::OnTabOrderChange);
});
static const classes::TPublished<TFcTabSheet, TCustomControl> FcTabSheetInfo([](auto& p) {
  using S = TFcTabSheet;
  p.Component("PageControl", &S::PageControl, &S::SetPageControl);
  p.Bool("TabVisible", &S::TabVisible, &S::SetTabVisible).Default(true);
  p.Bool("TabEnabled", &S::TabEnabled, &S::SetTabEnabled).Default(true);
  p.Int("ImageIndex", &S::ImageIndex, &S::SetImageIndex).Default(-1);
  p.Event("OnShow", &S::OnShow);
  p.Event("OnHide", &S::OnHide);
});
