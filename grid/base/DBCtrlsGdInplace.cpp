// The data-aware edit working in place of another windowed control, its host: the host shows
// and conceals the edit's window over itself, stays the form's focused control while the edit
// holds the keyboard focus, and sees the edit's messages and keys before the edit does.
#include "grid/base/DBCtrlsGd.h"
#include "platform/controls/Forms.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Window.h"
#include "platform/os/WindowPos.h"

void TCustomDBEditGd::SetInplaceHost(TWinControl* Host) {
  if (Host == FInplaceHost) return;
  if (FInplaceHost) FInplaceHost->RemoveFreeNotification(this);
  FInplaceHost = Host;
  FInplaceHolder = nullptr;
  if (Host) {
    // The host may go before the edit: its free notice ends in-place mode.
    Host->FreeNotification(this);
    FInplaceHolder = Supports<IInplaceEditHolderGd>(Host);
    if (!FInplaceHolder) {
      // Never left in place with an empty interface to call.
      FInplace = false;
      throw Exception("InplaceEditHolder have to support IInplaceEditHolderGd interface");
    }
  }
  FInplace = Host != nullptr;
  RefreshReadOnly();
}

void TCustomDBEditGd::SetEditorBounds(const TRect& Rect) {
  if (FInplace) ShowInplaceAt(Rect);
  else SetBoundsRect(Rect);
}

void TCustomDBEditGd::ShowInplaceAt(const TRect& Rect) {
  if (Rect.IsEmpty()) {
    ConcealInplace();
    return;
  }
  HandleNeeded();
  Invalidate();
  // An open list, recently-used drop-down or held button closes: the host caused it.
  Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(FInplaceHost)));
  SetWindowPos(Handle(), HWND_TOP, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), SWP_SHOWWINDOW | SWP_NOREDRAW);
  Invalidate();
  if (FInplaceHost && FInplaceHost->Focused()) ::SetFocus(Handle());
}

void TCustomDBEditGd::ConcealInplace() {
  if (!FInplace) {
    TControl::SetVisible(false);
    return;
  }
  if (!HandleAllocated() || (GetWindowLong(Handle(), GWL_STYLE) & WS_VISIBLE) == 0) return;
  Invalidate();
  const bool hadFocus = Focused();
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOZORDER);
  if (hadFocus && FInplaceHost && FInplaceHost->HandleAllocated()) ::SetFocus(FInplaceHost->Handle());
}

bool TCustomDBEditGd::Visible() const {
  if (!FInplace) return TControl::Visible();
  auto* self = const_cast<TCustomDBEditGd*>(this);
  self->HandleNeeded();
  return IsWindowVisible(self->Handle()) != FALSE;
}

void TCustomDBEditGd::SetVisible(bool Value) {
  if (FInplace && !Value) ConcealInplace();
  else TControl::SetVisible(Value);
}

void TCustomDBEditGd::SetFocus() {
  if (!FInplace) {
    TCustomMaskEdit::SetFocus();
    return;
  }
  if (Visible()) ::SetFocus(Handle());
}

void TCustomDBEditGd::CMShowingChanged(TMessage& Message) {
  // In place only ShowInplaceAt and ConcealInplace show and hide the window.
  if (FInplace) return;
  TCustomMaskEdit::CMShowingChanged(Message);
}

void TCustomDBEditGd::KeyUp(WORD& Key, TShiftState Shift) {
  if (IInplaceEditHolderGd* holder = InplaceHolder()) {
    holder->HostKeyUp(this, Key, Shift);
    if (Key == 0) return;
  }
  TCustomMaskEdit::KeyUp(Key, Shift);
}

IInplaceEditHolderGd* TCustomDBEditGd::InplaceHolder() const {
  if (!FInplace || !FInplaceHolder || !FInplaceHost) return nullptr;
  return Supports<IInplaceEditHolderGd>(FInplaceHost);
}

bool TCustomDBEditGd::InplaceWndProc(TMessage& Message) {
  if (IInplaceEditHolderGd* holder = InplaceHolder()) holder->HostEditorMessage(this, Message);
  else return false;
  if (Message.Result != 0) return true;
  // The host may have let the edit go while it saw the message.
  IInplaceEditHolderGd* holder = InplaceHolder();
  if (!holder) return false;
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      // The host, not the edit, becomes the form's focused control: the enter and exit
      // notices are the host's. The edit's own set-focus handling still runs.
      TCustomForm* form = GetParentForm(this);
      if (form && !form->SetFocusedControl(FInplaceHost)) return true;
      Dispatch(Message);
      return true;
    }
    case WM_LBUTTONDOWN: {
      TPoint last;
      int time = 0;
      holder->HostLastMouseDown(last, time);
      const TPoint press = ClientToScreen(LParamToPoint(Message.LParam));
      // A press close in time and place to the host's last one is the second of a double click.
      if (IsWithinDoubleClick(last, press, static_cast<int>(GetMessageTime()) - time))
        Message.Msg = WM_LBUTTONDBLCLK;
      return false;
    }
    default: return false;
  }
}

void TCustomDBEditGd::AddHostDialogCode(TMessage& Message) {
  if (!InplaceHolder() || !FInplaceHost) return;
  if (FInplaceHost->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB) Message.Result |= DLGC_WANTTAB;
}
