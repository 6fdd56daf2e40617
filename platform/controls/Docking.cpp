/*
 * Implements drag-docking: a registry of dock sites, a search for the site under a screen point,
 * an on-screen frame for the dock rectangle, the dock drag object, and docking, floating and
 * undocking of controls. During a drag, DockDragMessage routes enter, move and leave to the site's
 * DockOver, and a drop to CM_DOCKCLIENT. CMDockClient first asks the client's current host to let
 * go through CM_UNDOCKCLIENT, then DockDrop calls Dock and inserts the client into the dock
 * manager. The DockSites list, kept by SetDockSite and ForgetSite, and the single TDockRectFrame
 * are the shared state. TDockAccess edits the dock client lists and host pointers of controls
 * being torn down.
 */
#include "platform/controls/Docking.h"

#include <algorithm>

#include "platform/controls/ControlsInternal.h"
#include "platform/gdi/Objects.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"

const classes::TEnumInfo& EnumInfo(TDragKind) {
  static const classes::TEnumInfo info{"TDragKind", {"dkDrag", "dkDock"}};
  return info;
}

namespace {

// The windowed controls that are dock sites now.
std::vector<TWinControl*>& DockSites() {
  // Pointers are not owned: a site's entry must be erased (SetDockSite(false) or ForgetSite)
  // before it is freed, since FindDockSite dereferences every entry.
  static std::vector<TWinControl*> sites;
  return sites;
}

TRect ScreenRectOf(TControl* Control) {
  // A windowed control with a handle reports its real window rectangle; otherwise the rectangle is
  // built from the parent's client coordinates mapped to the screen.
  if (auto* w = dynamic_cast<TWinControl*>(Control); w && w->HandleAllocated()) {
    TRect r;
    GetWindowRect(w->Handle(), &r);
    return r;
  }
  // A parentless control without a window has its bounds taken as screen coordinates unchanged.
  if (!Control->Parent()) return Control->BoundsRect();
  const TPoint origin = Control->Parent()->ClientToScreen({Control->Left(), Control->Top()});
  return {origin.X, origin.Y, origin.X + Control->Width(), origin.Y + Control->Height()};
}

TRect ClientToScreenRect(TControl* Control, const TRect& R) {
  // Only the top-left corner is mapped; width and height carry over, so (0,0,80,40) with its
  // origin at screen (200,100) becomes (200,100,280,140).
  const TPoint a = Control->ClientToScreen(R.TopLeft());
  return {a.X, a.Y, a.X + R.Width(), a.Y + R.Height()};
}

// The rectangle a site's clients are laid out in (inside its frames).
TRect SiteArea(TWinControl* Site) {
  TRect r = Site->ClientRect();
  // AdjustClientRect shrinks the client rectangle by the site's frames, so docked clients avoid
  // them.
  Site->AdjustClientRect(r);
  return r;
}

// The frame that shows the dock rectangle while a dock drag runs: a ring-shaped pop-up window.
class TDockRectFrame {
 public:
  // One frame serves the whole process; its window is made on the first non-empty Show and
  // destroyed with the static at exit.
  static TDockRectFrame& Current() {
    static TDockRectFrame frame;
    return frame;
  }
  ~TDockRectFrame() {
    if (FWnd && IsWindow(FWnd)) DestroyWindow(FWnd);
  }

  void Show(const TRect& R) {
    // Clearing FRect makes the next non-empty Show reshape the window even if the rectangle is the
    // same as before.
    if (R.IsEmpty()) {
      if (FWnd && IsWindow(FWnd)) ShowWindow(FWnd, SW_HIDE);
      FRect = {};
      return;
    }
    if (!FWnd || !IsWindow(FWnd)) Create();
    // Reshaping only on change avoids rebuilding the region on every mouse move. For a 100x50
    // rectangle the ring is (0,0,100,50) minus (3,3,97,47). After SetWindowRgn the system owns the
    // region, which is why ring is not deleted.
    if (R != FRect) {
      HRGN ring = CreateRectRgn(0, 0, R.Width(), R.Height());
      HRGN inner = CreateRectRgn(kThickness, kThickness, R.Width() - kThickness, R.Height() - kThickness);
      CombineRgn(ring, ring, inner, RGN_DIFF);
      DeleteObject(inner);
      SetWindowPos(FWnd, HWND_TOPMOST, R.Left, R.Top, R.Width(), R.Height(), SWP_NOACTIVATE);
      SetWindowRgn(FWnd, ring, TRUE);
    }
    // Shown on every call, without activation, so the window that has the focus keeps it.
    ShowWindow(FWnd, SW_SHOWNOACTIVATE);
    FRect = R;
  }
  TRect Rect() const { return FRect; }

 private:
  static constexpr int kThickness = 3;

  static LRESULT Proc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // The whole client area is filled; the window region clips the fill to the ring.
    if (Msg == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Wnd, &ps);
      TRect r;
      GetClientRect(Wnd, &r);
      HBRUSH brush = CreateSolidBrush(ColorToRGB(clBtnShadow));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      EndPaint(Wnd, &ps);
      return 0;
    }
    // HTTRANSPARENT sends pointer messages to the windows beneath the frame, so the frame never
    // hides a site from the drag.
    if (Msg == WM_NCHITTEST) return HTTRANSPARENT;
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }

  void Create() {
    // The window class is registered once, by this static's initializer, on the first Create.
    static const bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = MakeWndProc(Proc);
      wc.lpszClassName = "DockRectFrame";
      RegisterClass(wc);
      return true;
    }();
    (void)registered;
    FWnd = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, "DockRectFrame", "",
                          WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }

  HWND FWnd = nullptr;
  TRect FRect;
};

}  // namespace

namespace controls {

// Every registered site is tried. A site is skipped if it is hidden, disabled, the client itself,
// inside the client, or the floating host the client already sits in. The influence rectangle
// starts as the site's screen rectangle; GetSiteInfo may move it or set canDock to false.
TWinControl* FindDockSite(TControl* Client, TPoint Pos) {
  TWinControl* best = nullptr;
  auto* clientWindow = dynamic_cast<TWinControl*>(Client);
  for (TWinControl* site : DockSites()) {
    if (!site->Showing() || !site->Enabled() || static_cast<TControl*>(site) == Client) continue;
    // A site inside the client, or the floating host the client stands in, cannot take it.
    if (clientWindow && clientWindow->ContainsControl(site)) continue;
    if (dynamic_cast<TFloatingDockHost*>(site) && Client->HostDockSite() == site) continue;
    TRect influence = ScreenRectOf(site);
    bool canDock = true;
    site->GetSiteInfo(Client, influence, Pos, canDock);
    if (!canDock || !PtInRect(&influence, Pos)) continue;
    // The innermost site wins over the one it lies in.
    if (!best || best->ContainsControl(site)) best = site;
  }
  return best;
}

void ShowDockRect(const TRect& Rect) { TDockRectFrame::Current().Show(Rect); }

TRect ShownDockRect() { return TDockRectFrame::Current().Rect(); }

void DrawCloseGlyph(HDC DC, const TRect& Rect, TColor Colour) {
  // Two diagonals two pixels thick, in a square of even size in the middle of Rect.
  const int size = std::max(2, std::min(Rect.Width(), Rect.Height()) - 4) & ~1;
  const int left = Rect.Left + (Rect.Width() - size) / 2;
  const int top = Rect.Top + (Rect.Height() - size) / 2;
  const COLORREF c = ColorToRGB(Colour);
  for (int i = 0; i < size; ++i) {
    SetPixel(DC, left + i, top + i, c);
    SetPixel(DC, left + size - 1 - i, top + i, c);
    // The second pixel of each diagonal is dropped on the last row, so the glyph never leaves its
    // size-by-size square.
    if (i + 1 < size) {
      SetPixel(DC, left + i + 1, top + i, c);
      SetPixel(DC, left + size - 2 - i, top + i, c);
    }
  }
}

void DockDragMessage(TWinControl* Site, TMessage& Message, const TDragRec& Rec) {
  // Rec.Source is taken to be a TDragDockObject, so this is only for drags of dkDock kind.
  auto* dock = static_cast<TDragDockObject*>(Rec.Source);
  const TPoint p = Site->ScreenToClient(Rec.Pos);
  const auto kind = static_cast<TDragMessage>(Message.WParam);
  // A drop becomes CM_DOCKCLIENT with the pointer in site client coordinates; Result is nonzero
  // when the site docked the client.
  if (kind == dmDragDrop) {
    TDockClientRec rec{dock, p};
    Message.Result = Site->Perform(CM_DOCKCLIENT, 0, reinterpret_cast<LPARAM>(&rec));
    return;
  }
  // Other message kinds leave Message.Result untouched. For enter, move and leave, the message
  // kind is passed straight on as the TDragState.
  if (kind != dmDragEnter && kind != dmDragLeave && kind != dmDragMove) return;
  bool accept = true;
  Site->DockOver(dock, p.X, p.Y, static_cast<TDragState>(kind), accept);
  Message.Result = accept ? 1 : 0;
}

}  // namespace controls

// What the docking routines change inside controls and sites.
struct controls::TDockAccess {
// Runs a site's handling of a client that is being destroyed: an exception from it (an
// OnUnDock handler's) goes to the application and cannot stop the client from going.
template <class F>
static void Tell(TWinControl* Site, F&& Call) {
  try {
    Call();
  } catch (...) {
    if (Application) Application->HandleException(Site);
  }
}

// A client going away leaves its site as an undock that nothing can refuse: the site hears it
// (CM_UNDOCKCLIENT: OnUnDock and the site's own bookkeeping), the client leaves its parent, its
// zone goes, and the site is told it has left (DoRemoveDockClient), so that no page, zone or
// grabber stays behind for it. A site that is going away itself only lets it go.
static void ForgetClient(TControl* Control) {
  TWinControl* host = Control->HostDockSite();
  if (!host) return;
  // A site being destroyed gets no messages, only its list and the client's back pointer are
  // cleared.
  if (host->HasState(csDestroying)) {
    std::erase(host->FDockClients, Control);
    Control->FHostDockSite = nullptr;
    return;
  }
  // Marked first, so that the site knows the client cannot stay.
  Control->Destroying();
  TUnDockRec rec{nullptr, Control};
  // The undock result is ignored: the client leaves even if OnUnDock refused.
  Tell(host, [&] { host->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(&rec)); });
  Control->SetParent(nullptr);
  std::erase(host->FDockClients, Control);
  Control->FHostDockSite = nullptr;
  // DoUnDock may already have removed the client from the manager, so RemoveControl can run twice
  // for one control here.
  if (host->FDockManager) host->FDockManager->RemoveControl(Control);
  Tell(host, [&] { host->DoRemoveDockClient(Control); });
}

// Clients keep their parents; only their host pointers are cleared. The manager goes with the
// site's registration.
static void ForgetSite(TWinControl* Site) {
  std::erase(DockSites(), Site);
  for (TControl* client : Site->FDockClients) client->FHostDockSite = nullptr;
  Site->FDockClients.clear();
  Site->FDockManager.reset();
}

};

namespace controls {

void ForgetDockClient(TControl* Control) { TDockAccess::ForgetClient(Control); }
void ForgetDockSite(TWinControl* Site) { TDockAccess::ForgetSite(Site); }

void NotifyDockHost(TControl* Control, UINT Msg) {
  // Undocked controls notify no one; the host receives the original message code in the record.
  if (!Control->HostDockSite()) return;
  TDockNotifyRec rec{Control, Msg};
  Control->HostDockSite()->Perform(CM_DOCKNOTIFICATION, 0, reinterpret_cast<LPARAM>(&rec));
}

}  // namespace controls

// ---- the dock drag object ----

TDragDockObject::TDragDockObject(TControl* AControl) : TDragControlObject(AControl) {
  FDockRect = ScreenRectOf(AControl);
  TPoint p;
  GetCursorPos(&p);
  // Example: a client at screen (100,50) with the cursor at (130,60) gives a delta of (30,10).
  FMouseDelta = {p.X - FDockRect.Left, p.Y - FDockRect.Top};
}

// Always the default cursor; the target is shown by the dock-rectangle frame instead.
TCursor TDragDockObject::GetDragCursor(bool, int, int) { return crDefault; }

void TDragDockObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  TControl* client = Control();
  // Only an unaccepted drop with Dropped() true and FFloating set floats the client, at the last
  // dock rectangle. OnEndDock then receives a null target for any unaccepted end.
  if (!Accepted && Dropped() && FFloating) client->ManualFloat(FDockRect);
  client->DoEndDock(Accepted ? Target : nullptr, X, Y);
}

// ---- docking a control ----

void TControl::DoStartDock(TDragDockObject*& DragObject) {
  if (OnStartDock) OnStartDock(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, int X, int Y) {
  if (OnEndDock) OnEndDock(this, Target, X, Y);
}

bool TControl::Floating() const {
  if (dynamic_cast<TFloatingDockHost*>(FHostDockSite)) return true;
  // A control is floating when its host is a floating host, or when it is a form with neither host
  // nor parent.
  return !FHostDockSite && !FParent && dynamic_cast<const TCustomForm*>(this);
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  // A null site floats the control where it is now, at its undock size.
  if (!NewDockSite) {
    const TRect r = ScreenRectOf(this);
    return ManualFloat({r.Left, r.Top, r.Left + UndockWidth(), r.Top + UndockHeight()});
  }
  TDragDockObject drag(this);
  drag.SetDropOnControl(DropControl);
  drag.SetDropAlign(ControlSide);
  // The site's whole inner area, in screen coordinates, is the default rectangle; the dock manager
  // may narrow it to the zone DropControl's side would give.
  TRect r = ClientToScreenRect(NewDockSite, SiteArea(NewDockSite));
  if (NewDockSite->UseDockManager() && NewDockSite->DockManager())
    NewDockSite->DockManager()->PositionDockRect(this, DropControl, ControlSide, r);
  drag.SetDockRect(r);
  // The centre of the dock rectangle stands in for the drop point, in site client coordinates.
  const TPoint centre = NewDockSite->ScreenToClient({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  TDockClientRec rec{&drag, centre};
  return NewDockSite->Perform(CM_DOCKCLIENT, 0, reinterpret_cast<LPARAM>(&rec)) != 0;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
  if (FHostDockSite) {
    TUnDockRec rec{nullptr, this};
    // A host that refuses (result 0) leaves everything unchanged and makes the float fail.
    if (FHostDockSite->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(&rec)) == 0) return false;
  }
  if (dynamic_cast<TCustomForm*>(this)) {
    Dock(nullptr, ScreenPos);
    return true;
  }
  // A control already in a floating host only moves that host; the host may still be FHostDockSite
  // because DoUnDock does not change it.
  if (auto* host = dynamic_cast<TFloatingDockHost*>(FHostDockSite)) {
    host->SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
    return true;
  }
  // The new host is owned by Application, takes the control's text as caption, and is shown only
  // if the control is visible.
  auto* host = new TFloatingDockHost(Application);
  host->SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
  host->SetCaption(GetText());
  Dock(host, host->ClientRect());
  if (FVisible) host->Show();
  return true;
}

void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
  TWinControl* old = FHostDockSite;
  // csDocking is set for the whole move and cleared on both the normal and the exception path.
  FControlState.Include(csDocking);
  try {
    // The size it floats at is the size it had before it first docked.
    if (!old && NewDockSite && FUndockWidth <= 0) {
      FUndockWidth = FWidth;
      FUndockHeight = FHeight;
    }
    if (old && old != NewDockSite) std::erase(old->FDockClients, this);
    // A form moving between the desktop and a site changes the kind of its window: it is made
    // again for its new place.
    if (auto* form = dynamic_cast<TCustomForm*>(this); form && form->HandleAllocated() && !FParent)
      form->DestroyHandle();
    FHostDockSite = NewDockSite;
    if (NewDockSite) {
      // The find keeps a client listed once when it docks again into the same site.
      if (std::find(NewDockSite->FDockClients.begin(), NewDockSite->FDockClients.end(), this) ==
          NewDockSite->FDockClients.end())
        NewDockSite->FDockClients.push_back(this);
      NewDockSite->DoAddDockClient(this, ARect);
    } else {
      // Undocking to nothing makes the control top-level at ARect, so ARect must be in screen
      // coordinates here.
      SetParent(nullptr);
      SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
      // A visible form is hidden and shown again, so that Show runs for the form in its new
      // top-level place.
      if (auto* form = dynamic_cast<TCustomForm*>(this); form && FVisible) {
        form->SetVisible(false);
        form->Show();
      }
    }
    // The old site hears of the departure only after the new placement is done; for a floating
    // host this may release it.
    if (old && old != NewDockSite) old->DoRemoveDockClient(this);
  } catch (...) {
    FControlState.Exclude(csDocking);
    throw;
  }
  FControlState.Exclude(csDocking);
}

// ---- dock sites ----

void TWinControl::SetDockSite(bool Value) {
  if (FDockSite == Value) return;
  FDockSite = Value;
  // Erasing before pushing keeps a single entry for this site.
  std::erase(DockSites(), this);
  if (Value) DockSites().push_back(this);
  // The manager is created lazily, only when both DockSite and UseDockManager hold; turning either
  // off destroys it.
  if (Value && FUseDockManager && !FDockManager) FDockManager = CreateDockManager();
  if (!Value) FDockManager.reset();
}

void TWinControl::SetUseDockManager(bool Value) {
  if (FUseDockManager == Value) return;
  FUseDockManager = Value;
  if (Value && FDockSite && !FDockManager) FDockManager = CreateDockManager();
  if (!Value) FDockManager.reset();
  // Repaints so that grabbers appear or vanish with the manager.
  Invalidate();
}

void TWinControl::SetDockManager(std::unique_ptr<TDockManager> Value) {
  // The old manager is destroyed before the new one is stored.
  FDockManager.reset();
  FDockManager = std::move(Value);
}

// The default manager is a dock tree that hooks the site's window procedure.
std::unique_ptr<TDockManager> TWinControl::CreateDockManager() { return std::make_unique<TDockTree>(this); }

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TRect r = ClientToScreenRect(this, SiteArea(this));
  if (FUseDockManager && FDockManager) {
    TAlign side = alNone;
    TControl* on = FDockManager->GetControlAt({X, Y}, side);
    // The client itself under the pointer counts as no control, so it is never dropped beside
    // itself; with no control the side is alNone.
    if (on == Source->Control()) on = nullptr;
    Source->SetDropOnControl(on);
    Source->SetDropAlign(on ? side : alNone);
    FDockManager->PositionDockRect(Source->Control(), on, Source->DropAlign(), r);
  }
  Source->SetDockRect(r);
  // Acceptance defaults to true; only OnDockOver can refuse.
  Accept = true;
  if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y) {
  TControl* client = Source->Control();
  const TRect screen = Source->DockRect();
  // The screen dock rectangle is moved to client coordinates, keeping its size.
  const TPoint topLeft = ScreenToClient(screen.TopLeft());
  const TRect r{topLeft.X, topLeft.Y, topLeft.X + screen.Width(), topLeft.Y + screen.Height()};
  const bool managed = FUseDockManager && FDockManager;
  // Dock and InsertControl are bracketed by BeginUpdate and EndUpdate so the layout runs once;
  // EndUpdate also runs if either throws.
  if (managed) FDockManager->BeginUpdate();
  try {
    client->Dock(this, r);
    if (managed) {
      TControl* on = Source->DropOnControl() == client ? nullptr : Source->DropOnControl();
      FDockManager->InsertControl(client, Source->DropAlign(), on);
    }
  } catch (...) {
    if (managed) FDockManager->EndUpdate();
    throw;
  }
  if (managed) FDockManager->EndUpdate();
  if (OnDockDrop) OnDockDrop(this, Source, X, Y);
}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool allow = true;
  if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
  // The manager forgets the client only when the undock is allowed.
  if (allow && FDockManager) FDockManager->RemoveControl(Client);
  return allow;
}

void TWinControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  Client->SetParent(this);
  Client->SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
}

// The base site does nothing when a client leaves; TFloatingDockHost overrides this.
void TWinControl::DoRemoveDockClient(TControl*) {}

void TWinControl::CMDockClient(TMessage& Message) {
  auto* rec = reinterpret_cast<TDockClientRec*>(Message.LParam);
  // Result stays 0 for a missing record, a missing source or a refused undock.
  Message.Result = 0;
  if (!rec || !rec->DockSource) return;
  TControl* client = rec->DockSource->Control();
  // The current host, even when it is this same site, must let go first; a refusal stops the dock.
  if (TWinControl* host = client->HostDockSite()) {
    TUnDockRec undock{this, client};
    if (host->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(&undock)) == 0) return;
  }
  DockDrop(rec->DockSource, rec->MousePos.X, rec->MousePos.Y);
  Message.Result = 1;
}

void TWinControl::CMUnDockClient(TMessage& Message) {
  auto* rec = reinterpret_cast<TUnDockRec*>(Message.LParam);
  // 1 allows the undock; a missing record refuses it.
  Message.Result = rec && DoUnDock(rec->NewTarget, rec->Client) ? 1 : 0;
}

void TWinControl::CMDockNotification(TMessage& Message) {
  // A client shown or hidden takes or gives up its zone.
  auto* rec = reinterpret_cast<TDockNotifyRec*>(Message.LParam);
  // Only visibility changes force a new layout, through the manager's ResetBounds.
  if (rec && rec->Msg == CM_VISIBLECHANGED && FUseDockManager && FDockManager) FDockManager->ResetBounds(true);
}

// ---- floating host ----

TFloatingDockHost::TFloatingDockHost(TComponent* AOwner) : TCustomForm(AOwner) {
  SetBorderStyle(bsSizeToolWin);
  // Being a dock site registers the host in DockSites.
  SetDockSite(true);
}

void TFloatingDockHost::DoAddDockClient(TControl* Client, const TRect& ARect) {
  TCustomForm::DoAddDockClient(Client, ARect);
  // The single client fills the host.
  Client->SetAlign(alClient);
}

void TFloatingDockHost::DoRemoveDockClient(TControl* Client) {
  TCustomForm::DoRemoveDockClient(Client);
  // When the last client has left, Release frees the host.
  if (DockClientCount() == 0) Release();
}

void TFloatingDockHost::CMDockNotification(TMessage& Message) {
  auto* rec = reinterpret_cast<TDockNotifyRec*>(Message.LParam);
  if (!rec || !rec->Client) return;
  // The host's caption and visibility follow its client's.
  if (rec->Msg == CM_TEXTCHANGED) SetCaption(rec->Client->Caption());
  if (rec->Msg == CM_VISIBLECHANGED) SetVisible(rec->Client->Visible());
}
