#pragma once
// Drag-docking: a control whose DragKind is dkDock is dragged as a whole into a dock site (a
// windowed control with DockSite) or out of it to float on its own.
//
// While such a drag runs, the dock site under the pointer is asked whether it takes the client
// (GetSiteInfo, OnGetSiteInfo) and where (DockOver places the drag's DockRect, OnDockOver may
// refuse); a frame on the screen shows the dock rectangle. Dropping on a site sends it
// CM_DOCKCLIENT: the site the client leaves is asked first (CM_UNDOCKCLIENT, OnUnDock), then the
// new site docks it (DockDrop, OnDockDrop). Dropping anywhere else floats the client at the
// rectangle shown. The client's OnStartDock and OnEndDock frame the drag. A client freed while
// docked leaves its site the same way (CM_UNDOCKCLIENT, then DoRemoveDockClient), and no
// OnUnDock keeps it.
//
// A site with UseDockManager has a dock manager: the platform's dock tree (TDockTree) lays the
// clients out in zones side by side or one above the other, each with a grabber (a band that
// drags the client out, floats it on a double click and hides it with its close button).
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"

// How zones of a dock tree are laid out: side by side (doHorizontal: a vertical divide) or one
// above the other (doVertical).
enum TDockOrientation { doNoOrient, doHorizontal, doVertical };

// The drag of a control being docked.
class TDragDockObject : public TDragControlObject {
 public:
  explicit TDragDockObject(TControl* AControl);
  // Where the client would land (screen coordinates): in the site, or floating.
  TRect DockRect() const { return FDockRect; }
  void SetDockRect(const TRect& Value) { FDockRect = Value; }
  // The side of DropOnControl (alClient / alNone: the site's own choice) the client goes to.
  TAlign DropAlign() const { return FDropAlign; }
  void SetDropAlign(TAlign Value) { FDropAlign = Value; }
  TControl* DropOnControl() const { return FDropOnControl; }
  void SetDropOnControl(TControl* Value) { FDropOnControl = Value; }
  // The drop would float the client (no site takes it).
  bool Floating() const { return FFloating; }
  void SetFloating(bool Value) { FFloating = Value; }
  // Where the pointer holds the client: its offset from the client's top-left corner.
  TPoint MouseDelta() const { return FMouseDelta; }
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  // Floats the client where the drop left it when no site took it, then fires OnEndDock.
  void Finished(TObject* Target, int X, int Y, bool Accepted) override;

 private:
  TRect FDockRect;
  TAlign FDropAlign = alNone;
  TControl* FDropOnControl = nullptr;
  bool FFloating = false;
  TPoint FMouseDelta;
};

// What a dock site asks of the object that arranges its clients.
class TDockManager {
 public:
  virtual ~TDockManager() = default;
  // Layout changes between these are applied once, at the last EndUpdate.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // Client has docked: next to DropCtl on side InsertAt (alNone / alClient: after the others).
  virtual void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) = 0;
  // Client has left (or is going away).
  virtual void RemoveControl(TControl* Control) = 0;
  // Where a client dropped at DropCtl's side would go (DockRect in screen coordinates).
  virtual void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) = 0;
  // The client and side under MousePos (site client coordinates); none over no client.
  virtual TControl* GetControlAt(TPoint MousePos, TAlign& DropAlign) = 0;
  // The zone of a client with its grabber (site client coordinates); empty for a stranger.
  virtual TRect GetControlBounds(TControl* Control) = 0;
  // Paints the grabbers on the site (DC in site client coordinates).
  virtual void PaintSite(HDC DC) = 0;
  // Lays the clients out again (Force: even when the site's size did not change).
  virtual void ResetBounds(bool Force) = 0;
  // The next control to insert takes Control's zone (Control is being replaced).
  virtual void SetReplacingControl(TControl* Control) = 0;
};

// The platform's dock manager: a tree of zones. A leaf zone holds one client; an inner zone
// lays its children out along its orientation, sharing its length equally. Clients dropped on
// a client's side split that client's zone; others join the root along the site's orientation
// (side by side in a site aligned to the top or bottom, else one above the other). Each client
// has a grabber band beside it: on its left when zones lie side by side in such a site, else on
// its top. The dock tree takes the site's window procedure over while it lives to handle the
// grabbers' mouse input.
class TDockTree : public TDockManager {
 public:
  // HookWindowProc: the tree takes the site's window procedure over (grabber input) while it
  // lives.
  explicit TDockTree(TWinControl* DockSite, bool HookWindowProc = true);
  ~TDockTree() override;
  TDockTree(const TDockTree&) = delete;
  TDockTree& operator=(const TDockTree&) = delete;

  TWinControl* DockSite() const { return FDockSite; }
  int GrabberSize() const { return FGrabberSize; }
  void SetGrabberSize(int Value) { FGrabberSize = Value; }
  // Grabbers on the left (site aligned to the top or the bottom) instead of on top.
  bool GrabbersOnLeft() const;

  void BeginUpdate() override { ++FUpdateCount; }
  void EndUpdate() override;
  void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) override;
  void RemoveControl(TControl* Control) override;
  void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) override;
  TControl* GetControlAt(TPoint MousePos, TAlign& DropAlign) override;
  TRect GetControlBounds(TControl* Control) override;
  void PaintSite(HDC DC) override;
  void ResetBounds(bool Force) override;
  void SetReplacingControl(TControl* Control) override { FReplacingControl = Control; }

  // The clients in layout order (for tests and for painting).
  std::vector<TControl*> Clients() const;
  // The grabber band of a client (site client coordinates) and its close button inside it.
  TRect GrabberRect(TControl* Control);
  virtual TRect CloseButtonRect(const TRect& Grabber);

 protected:
  // Moves a client's rectangle off its grabber band.
  virtual void AdjustDockRect(TControl* Control, TRect& ARect);
  // Paints the grabber band of Control (ARect: the client's zone without the grabber taken off).
  virtual void PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect);
  // The hooked window procedure of the site: grabber input, then the site's own procedure.
  virtual void WindowProc(TMessage& Message);
  void CallSiteProc(TMessage& Message) { FOldWndProc(Message); }

 private:
  struct TZone;
  TZone* FindZone(TZone* Zone, TControl* Control) const;
  void LayoutZone(TZone* Zone, const TRect& R);
  void CollectClients(const TZone* Zone, std::vector<TControl*>& List) const;
  void CollapseZone(TZone* Zone);
  TDockOrientation SiteOrientation() const;
  TControl* ClientAtGrabber(TPoint Pos);

  TWinControl* FDockSite;
  TWndMethod FOldWndProc;
  bool FHooked;
  std::unique_ptr<TZone> FRoot;
  int FGrabberSize = 12;
  int FUpdateCount = 0;
  bool FLayoutPending = false;
  TSize FOldSize;
  TControl* FReplacingControl = nullptr;
};

// The form a floating control that is not a form stands in: a tool window holding only it,
// freed once it has left.
class TFloatingDockHost : public TCustomForm {
 public:
  explicit TFloatingDockHost(TComponent* AOwner);

 protected:
  void DoAddDockClient(TControl* Client, const TRect& ARect) override;
  void DoRemoveDockClient(TControl* Client) override;
  void CMDockNotification(TMessage& Message) override;
};

namespace controls {
// The dock site under a screen point that takes Client (none: the client would float).
TWinControl* FindDockSite(TControl* Client, TPoint Pos);
// Shows the dock rectangle of the drag in progress (screen coordinates); an empty one hides it.
void ShowDockRect(const TRect& Rect);
// The dock rectangle shown now (empty when none), for tests and the drag's frame.
TRect ShownDockRect();
// Draws the close glyph of a grabber (a cross of two-pixel diagonals) centred in Rect.
void DrawCloseGlyph(HDC DC, const TRect& Rect, TColor Colour);
}  // namespace controls
