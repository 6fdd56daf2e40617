// The page control as a dock site: one sheet per docked client.
#include "controls/base/FcTabs.h"
#include "platform/controls/Docking.h"
#include "platform/controls/Forms.h"
#include "platform/os/WindowPos.h"

// Finds the sheet holding a client docked here. The client's host dock site must be this control,
// and its parent must be a sheet of this control; otherwise the result is null.
TFcTabSheet* TFcPageControl::PageOfDockClient(TControl* Client) const {
  if (!Client || Client->HostDockSite() != this) return nullptr;
  auto* page = dynamic_cast<TFcTabSheet*>(Client->Parent());
  return page && page->PageControl() == this ? page : nullptr;
}

// Takes the first child of the tab's sheet as its docked client. An unmatched index, an empty
// sheet or a first child docked elsewhere gives null.
TControl* TFcPageControl::DockClientOfTab(int TabIndex) const {
  TFcTabSheet* page = PageForTabIndex(TabIndex);
  if (!page || page->ControlCount() == 0) return nullptr;
  TControl* first = page->Controls(0);
  return first->HostDockSite() == this ? first : nullptr;
}

void TFcPageControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  // A client already on one of this control's sheets is refused, so dropping it back onto the
  // control makes no second sheet.
  CanDock = PageOfDockClient(Client) == nullptr;
  if (HandleAllocated()) GetWindowRect(Handle(), &InfluenceRect);
  TFcCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

void TFcPageControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TRect r;
  // The dock preview covers the whole window, because a drop adds a new sheet rather than a
  // region.
  GetWindowRect(Handle(), &r);
  Source->SetDockRect(r);
  Accept = true;
  if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TFcPageControl::DockDrop(TDragDockObject* Source, int X, int Y) {
  TControl* client = Source->Control();
  // FNewDockSheet tells DoAddDockClient, reached inside the base DockDrop, which sheet to parent
  // the client to. If anything throws, the mark is cleared and the new sheet deleted before
  // rethrowing.
  auto* sheet = new TFcTabSheet(this);
  FNewDockSheet = sheet;
  try {
    if (auto* form = dynamic_cast<TCustomForm*>(client)) sheet->SetCaption(form->Caption());
    sheet->SetPageControl(this);
    TFcCustomTabControl::DockDrop(Source, X, Y);
  } catch (...) {
    FNewDockSheet = nullptr;
    delete sheet;
    throw;
  }
  // A hidden client gets a hidden tab and does not become the active page.
  sheet->SetTabVisible(client->Visible());
  if (client->Visible()) SetActivePage(sheet);
  client->SetAlign(alClient);
  FNewDockSheet = nullptr;
}

void TFcPageControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  // Outside a DockDrop no sheet is waiting, so the base handling applies.
  if (!FNewDockSheet) {
    TFcCustomTabControl::DoAddDockClient(Client, ARect);
    return;
  }
  Client->SetParent(FNewDockSheet);
}

void TFcPageControl::DoRemoveDockClient(TControl* Client) {
  TFcCustomTabControl::DoRemoveDockClient(Client);
  // CMUnDockClient set this before the base removal got here. Clearing it first means each undock
  // deletes at most one sheet. While the control is being destroyed, no sheet is deleted here.
  TFcTabSheet* page = FUndockingPage;
  FUndockingPage = nullptr;
  if (!page || HasState(csDestroying)) return;
  // The page shown moves on only when it is the one going.
  if (page == FActivePage) SelectNextPage(true);
  delete page;
}

void TFcPageControl::CMUnDockClient(TMessage& Message) {
  TFcCustomTabControl::CMUnDockClient(Message);
  auto* rec = reinterpret_cast<TUnDockRec*>(Message.LParam);
  // A client being destroyed leaves even when OnUnDock would keep it.
  if (Message.Result == 0 && !(rec && rec->Client && rec->Client->HasState(csDestroying))) return;
  // Remembered so DoRemoveDockClient can delete the sheet once the client has left. The alClient
  // alignment set in DockDrop is dropped.
  FUndockingPage = PageOfDockClient(rec->Client);
  rec->Client->SetAlign(alNone);
}

void TFcPageControl::CMDockNotification(TMessage& Message) {
  TFcCustomTabControl::CMDockNotification(Message);
  auto* rec = reinterpret_cast<TDockNotifyRec*>(Message.LParam);
  TFcTabSheet* page = rec ? PageOfDockClient(rec->Client) : nullptr;
  if (!page) return;
  if (rec->Msg == CM_TEXTCHANGED) {
    const std::string text = rec->Client->Caption();
    // Only the first line goes on the tab: "Main\r\nSub" shows "Main". With no line break,
    // find_first_of gives npos and substr keeps the whole text.
    page->SetCaption(text.substr(0, text.find_first_of("\r\n")));
  } else if (rec->Msg == CM_VISIBLECHANGED) {
    page->SetTabVisible(rec->Client->Visible());
  }
}

void TFcPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFcCustomTabControl::MouseDown(Button, Shift, X, Y);
  // A double click starts no drag, leaving it to WMLButtonDblClk.
  if (Button != mbLeft || (ComponentState() & csDesigning) || Shift.Contains(ssDouble)) return;
  // BeginDrag(false) waits for the mouse to move, so a plain click on the tab still only selects
  // it.
  if (TControl* client = DockClientOfTab(TabAtPos(X, Y))) client->BeginDrag(false);
}

void TFcPageControl::WMLButtonDblClk(TMessage& Message) {
  TFcCustomTabControl::WMLButtonDblClk(Message);
  if (!FDblClickUndocks || (ComponentState() & csDesigning)) return;
  const TPoint p = LParamToPoint(Message.LParam);
  TControl* client = DockClientOfTab(TabAtPos(p.X, p.Y));
  if (!client) return;
  // The client floats at its current screen position, sized by its undock width and height.
  const TPoint at = client->ClientToScreen({0, 0});
  client->ManualFloat({at.X, at.Y, at.X + client->UndockWidth(), at.Y + client->UndockHeight()});
}
