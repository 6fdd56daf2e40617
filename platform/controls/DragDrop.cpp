/*
 * Runs one drag at a time through a single shared TDragDriver. BeginDrag picks or creates a drag
 * object and hands it to Init, which takes the mouse capture with a hidden window. That window's
 * CaptureProc turns pointer moves into DragTo calls, which send CM_DRAG enter, leave and move
 * messages to the control under the pointer. Button-up, capture loss or Escape go to Done, which
 * releases the capture, sends the drop if the target accepted, and calls the object's Finished;
 * for a control object, Finished reaches the source's OnEndDrag. Dock objects take the DockTo
 * path, which places a dock rectangle instead.
 */
#include "platform/controls/Controls.h"

#include <cstdlib>

#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Docking.h"
#include "platform/controls/Forms.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WindowPos.h"

// ---- drag objects and the drag in progress ----

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }
void TDragObject::Finished(TObject*, int, int, bool) {}
// The accepted cursor comes from the source control's own DragCursor setting.
TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int) {
  return Accepted ? FControl->DragCursor() : crNoDrop;
}
// CMDrag passes this to DragOver and DragDrop as the source, so handlers see the dragged control
// rather than the drag object.
TObject* TDragControlObject::DragSource() { return FControl; }
void TDragControlObject::Finished(TObject* Target, int X, int Y, bool) { FControl->DoEndDrag(Target, X, Y); }

// The drag in progress: the dragged object, its source control, and a hidden window holding
// the mouse capture that turns pointer moves into drag messages.
struct TDragDriver {
  TControl* Control = nullptr;
  TDragObject* Object = nullptr;
  bool FreeObject = false;
  bool Active = false;
  int Threshold = 4;
  TPoint StartPos;
  HWND CaptureWnd = nullptr;

  // There is one driver for the whole process, so only one drag can run; BeginDrag returns early
  // while Object is set.
  static TDragDriver& Current() {
    static TDragDriver driver;
    return driver;
  }

  // With no target nothing is sent and false comes back, which callers read as not accepted. The
  // record lives on the stack only for the Perform call. Docking makes CMDrag route the message to
  // the dock site code.
  bool DragMessage(TDragMessage Kind) {
    TControl* target = Object->FDragTarget;
    if (!target) return false;
    TDragRec rec;
    rec.Pos = Object->FDragPos;
    rec.Source = Object;
    rec.Target = target;
    rec.Docking = dynamic_cast<TDragDockObject*>(Object) != nullptr;
    return target->Perform(CM_DRAG, static_cast<WPARAM>(Kind), reinterpret_cast<LPARAM>(&rec)) != 0;
  }

  // Sends no message unless Immediate; otherwise Active stays false until the pointer has moved
  // Threshold pixels. Owned marks an object this driver created and must delete in Done.
  void Init(TControl* Source, TDragObject* Obj, bool Owned, bool Immediate, int Distance) {
    Control = Source;
    Object = Obj;
    FreeObject = Owned;
    Threshold = Distance;
    Object->FDragTarget = nullptr;
    GetCursorPos(&StartPos);
    Object->FDragPos = StartPos;
    CaptureWnd = AllocateHWnd([this](TMessage& M) { CaptureProc(M); });
    SetCapture(CaptureWnd);
    Active = false;
    if (Immediate) {
      Active = true;
      DragTo(StartPos);
    }
  }

  void DragTo(TPoint Pos) {
    if (!Object) return;
    // Until the drag is active, a move shorter than Threshold on both axes is ignored. With
    // Threshold 4 and a start of (100,100), a move to (103,98) does nothing, while a move to
    // (104,100) starts the drag.
    if (!Active && std::abs(StartPos.X - Pos.X) < Threshold && std::abs(StartPos.Y - Pos.Y) < Threshold) return;
    Active = true;
    if (auto* dock = dynamic_cast<TDragDockObject*>(Object)) {
      DockTo(dock, Pos);
      return;
    }
    TControl* target = FindDragTarget(Pos, false);
    if (target != Object->FDragTarget) {
      DragMessage(dmDragLeave);
      // A target's handler may end the drag, and Done clears Object, so every message is followed
      // by this check.
      if (!Object) return;
      Object->FDragTarget = target;
      Object->FDragPos = Pos;
      DragMessage(dmDragEnter);
      if (!Object) return;
    }
    Object->FDragPos = Pos;
    bool accepted = DragMessage(dmDragMove);
    if (!Object) return;
    // The cursor's hit point is in the target's client coordinates, or in screen coordinates when
    // there is no target.
    TPoint p = Object->FDragTarget ? Object->FDragTarget->ScreenToClient(Pos) : Pos;
    if (Screen) ::SetCursor(Screen->Cursors(Object->GetDragCursor(accepted, p.X, p.Y)));
  }

  // A dock drag: the site under the pointer places the dock rectangle; where none takes the
  // client, the rectangle is where it would float.
  void DockTo(TDragDockObject* Dock, TPoint Pos) {
    TWinControl* site = controls::FindDockSite(Control, Pos);
    if (site != Object->FDragTarget) {
      DragMessage(dmDragLeave);
      if (!Object) return;
      Object->FDragTarget = site;
      Object->FDragPos = Pos;
      DragMessage(dmDragEnter);
      if (!Object) return;
    }
    Object->FDragPos = Pos;
    const bool accepted = DragMessage(dmDragMove);
    if (!Object) return;
    // The client floats when no site accepted the move.
    Dock->SetFloating(!accepted);
    if (!accepted) {
      // MouseDelta keeps the grab point: with the pointer at (300,200) and a delta of (20,10), the
      // floating rectangle's top left is (280,190). The rectangle is sized by the control's undock
      // width and height.
      const TPoint at{Pos.X - Dock->MouseDelta().X, Pos.Y - Dock->MouseDelta().Y};
      Dock->SetDockRect({at.X, at.Y, at.X + Control->UndockWidth(), at.Y + Control->UndockHeight()});
      Dock->SetDropOnControl(nullptr);
      Dock->SetDropAlign(alNone);
    }
    controls::ShowDockRect(Dock->DockRect());
    if (Screen) ::SetCursor(Screen->Cursors(crDefault));
  }

  void Done(bool Drop) {
    // FCancelling stops re-entry, since the leave message, the drop, Finished and the capture
    // release can each lead back here.
    if (!Object || Object->FCancelling) return;
    controls::ShowDockRect({});
    TDragObject* obj = Object;
    obj->FCancelling = true;
    obj->FDropped = Drop;
    HWND capture = CaptureWnd;
    CaptureWnd = nullptr;
    if (GetCapture() == capture) ReleaseCapture();
    TControl* target = obj->FDragTarget;
    TPoint targetPos = target ? target->ScreenToClient(obj->FDragPos) : obj->FDragPos;
    // The drop counts only when the drag became active, the target accepted the final leave, and
    // Drop is true. A drag that never passed the threshold ends with no target and position (0,0).
    bool accepted = Active && DragMessage(dmDragLeave) && Drop;
    if (!accepted) {
      target = nullptr;
      obj->FDragTarget = nullptr;
      targetPos = {0, 0};
    }
    if (accepted) DragMessage(dmDragDrop);
    // The driver is reset before Finished, so Finished may start a new drag. The old object and
    // capture window are freed after it, and also when it throws.
    const bool owned = FreeObject;
    Control = nullptr;
    Object = nullptr;
    Active = false;
    try {
      obj->Finished(target, targetPos.X, targetPos.Y, accepted);
    } catch (...) {
      if (owned) delete obj;
      DeallocateHWnd(capture);
      throw;
    }
    if (owned) delete obj;
    DeallocateHWnd(capture);
  }

  void CaptureProc(TMessage& M) {
    switch (M.Msg) {
      case WM_MOUSEMOVE: {
        TPoint p = LParamToPoint(M.LParam);
        ::ClientToScreen(CaptureWnd, &p);
        DragTo(p);
        return;
      }
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        Done(true);
        return;
      // Losing the capture, for example to another window, cancels the drag without a drop.
      case WM_CAPTURECHANGED:
      case WM_CANCELMODE:
        Done(false);
        return;
      case CN_KEYDOWN:
        if (M.WParam == VK_ESCAPE) {
          // Result 1 marks Escape as handled.
          M.Result = 1;
          Done(false);
        }
        return;
      default:
        M.Result = DefWindowProc(CaptureWnd, M.Msg, M.WParam, M.LParam);
    }
  }

  // A control that goes away while it takes part in the drag.
  void Forget(TControl* C) {
    if (!Object) return;
    if (Object->FDragTarget == C) Object->FDragTarget = nullptr;
    // If the source control goes away, the drag ends without a drop; a vanished target is just
    // dropped from the drag.
    if (Control == C) Done(false);
  }
};

void CancelDrag() {
  if (TDragDriver::Current().Object) TDragDriver::Current().Done(false);
}

namespace controls {

void ForgetDragged(TControl* Control) { TDragDriver::Current().Forget(Control); }

bool DragInProgress() { return TDragDriver::Current().Object != nullptr; }

}  // namespace controls

// ---- TControl dragging ----

void TControl::BeginDrag(bool Immediate, int Threshold) {
  TDragDriver& drag = TDragDriver::Current();
  // A second BeginDrag during a drag is ignored.
  if (drag.Object) return;
  if (FControlState.Contains(csLButtonDown)) {
    TPoint p;
    GetCursorPos(&p);
    FControlState.Exclude(csLButtonDown);
    FControlState.Exclude(csClicked);
    if (MouseCapture()) SetMouseCapture(false);
    (void)p;
  }
  // A negative threshold means the system's horizontal drag distance.
  if (Threshold < 0) Threshold = GetSystemMetrics(SM_CXDRAG);
  TDragObject* obj = nullptr;
  bool owned = false;
  if (FDragKind == dkDock) {
    TDragDockObject* dock = nullptr;
    DoStartDock(dock);
    // A handler that leaves the object null gets a default object that the driver owns and
    // deletes. An object the handler supplies is not deleted here.
    owned = dock == nullptr;
    obj = owned ? new TDragDockObject(this) : dock;
  } else {
    DoStartDrag(obj);
    owned = obj == nullptr;
    if (owned) obj = new TDragControlObject(this);
  }
  drag.Init(this, obj, owned, Immediate, Threshold);
}

void TControl::EndDrag(bool Drop) {
  if (Dragging()) TDragDriver::Current().Done(Drop);
}

bool TControl::Dragging() const { return TDragDriver::Current().Object && TDragDriver::Current().Control == this; }

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// Without OnDragOver the control refuses every drag. With it, Accept starts true and the handler
// may clear it.
void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = false;
  if (OnDragOver) {
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::CMDrag(TMessage& Message) {
  auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
  // A record addressed to another control is ignored.
  if (!rec || rec->Target != this) return;
  if (rec->Docking) {
    if (auto* site = dynamic_cast<TWinControl*>(this)) controls::DockDragMessage(site, Message, *rec);
    return;
  }
  TObject* source = rec->Source ? rec->Source->DragSource() : nullptr;
  TPoint p = ScreenToClient(rec->Pos);
  switch (static_cast<TDragMessage>(Message.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      bool accept = true;
      // The TDragMessage value is cast straight to TDragState, so the two enumerations must list
      // enter, leave and move in the same order.
      DragOver(source, p.X, p.Y, static_cast<TDragState>(Message.WParam), accept);
      // DragMessage reads a nonzero result as acceptance.
      Message.Result = accept ? 1 : 0;
      break;
    }
    case dmDragDrop:
      DragDrop(source, p.X, p.Y);
      break;
    default:
      break;
  }
}

