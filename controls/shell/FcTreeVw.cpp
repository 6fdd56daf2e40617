/*
 * A tree view that adds a fixed or default item height and an option to select nodes as they
 * expand or collapse, which excludes auto-expand. It also scrolls by the system's wheel line
 * count, draws an outline around the current node while the control lacks focus, and shows context
 * menus for nodes from both mouse and keyboard. Right-clicks go through CNNotify, which shows the
 * menu and sets FMenuHandled; WMRButtonUp and WMContextMenu check that flag so the same click does
 * not show a second menu, and WMRButtonUp clears it. Nodes can be loaded from and saved to text
 * lines whose leading tabs give their depth.
 */
#include "controls/shell/FcTreeVw.h"

#include <string>

#include "platform/controls/StdCtrls.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/ScrollBars.h"
#include "platform/os/SystemMetrics.h"

namespace {

// One wheel step of the vertical bar; false when the content fits or the position stays.
bool ScrollStep(HWND Wnd, WORD Code) {
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(Wnd, SB_VERT, &info)) return false;
  // A range no larger than the page means there is nothing to scroll.
  if (info.nMax - info.nMin - static_cast<int>(info.nPage) <= 0) return false;
  // Lets the control scroll itself, then compares the positions to tell whether it moved.
  SendMessage(Wnd, WM_VSCROLL, MAKEWPARAM(Code, 0), 0);
  SCROLLINFO after;
  after.fMask = SIF_POS;
  GetScrollInfo(Wnd, SB_VERT, &after);
  return after.nPos != info.nPos;
}

bool WheelScroll(TWinControl* Control, bool Down) {
  if (!Control->HandleAllocated()) return false;
  // 3 is kept if the system query fails.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // The all-ones setting asks for one page per wheel notch.
  if (static_cast<int>(lines) == -1) return ScrollStep(Control->Handle(), Down ? SB_PAGEDOWN : SB_PAGEUP);
  bool moved = false;
  // The count is taken modulo 256. Each step runs before the || test, so every step still happens,
  // and moved stays true once any step has moved.
  for (UINT i = 0; i < lines % 256; ++i) moved = ScrollStep(Control->Handle(), Down ? SB_LINEDOWN : SB_LINEUP) || moved;
  return moved;
}

}  // namespace

TFcCustomTreeView::TFcCustomTreeView(TComponent* AOwner)
    : TFcFramedView<TCustomTreeView>(AOwner), FUnfocusedSelectionPen(std::make_unique<TPen>()) {
  FUnfocusedSelectionPen->SetColor(clBtnShadow);
  FUnfocusedSelectionPen->SetStyle(psSolid);
  // Any change to the pen repaints the control.
  FUnfocusedSelectionPen->OnChange = [this](TObject*) { Invalidate(); };
}

// The handler is cleared before the pen is destroyed, so no repaint is asked of the control while
// it is being destroyed.
TFcCustomTreeView::~TFcCustomTreeView() { FUnfocusedSelectionPen->OnChange = nullptr; }

// ---- settings ----

void TFcCustomTreeView::SetItemHeight(int Value) {
  if (FItemHeight == Value) return;
  FItemHeight = Value;
  UpdateItemHeight();
}

void TFcCustomTreeView::UpdateItemHeight() {
  if (!HandleAllocated()) return;
  if (FItemHeight < 0) FItemHeight = 0;
  // A height of 0 is sent as all ones, which asks the control for its default height; negative
  // values have already been clamped to 0.
  SendMessage(Handle(), TVM_SETITEMHEIGHT, FItemHeight == 0 ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(FItemHeight), 0);
}

void TFcCustomTreeView::SetAutoExpand(bool Value) {
  TCustomTreeView::SetAutoExpand(Value);
  // Turning auto-expand on switches select-on-expand off; SetSelectOnExpand does the reverse, so
  // the two are never both on.
  if (AutoExpand()) FSelectOnExpand = false;
}

void TFcCustomTreeView::SetSelectOnExpand(bool Value) {
  if (FSelectOnExpand == Value) return;
  FSelectOnExpand = Value;
  if (Value) SetAutoExpand(false);
}

void TFcCustomTreeView::SetUnfocusedSelectionPen(TPen* Value) {
  FUnfocusedSelectionPen->Assign(Value);
  Invalidate();
}

void TFcCustomTreeView::Loaded() {
  TFcFramedView<TCustomTreeView>::Loaded();
  UpdateItemHeight();
}

void TFcCustomTreeView::CreateWnd() {
  TFcFramedView<TCustomTreeView>::CreateWnd();
  // The height is set on the window, so a recreated window is sent the stored height again.
  UpdateItemHeight();
}

void TFcCustomTreeView::Collapse(TTreeNode* Node) {
  // Collapse selects the node before collapsing; Expand selects it after expanding.
  if (FSelectOnExpand) SetSelected(Node);
  TFcFramedView<TCustomTreeView>::Collapse(Node);
}

void TFcCustomTreeView::Expand(TTreeNode* Node) {
  TFcFramedView<TCustomTreeView>::Expand(Node);
  if (FSelectOnExpand) SetSelected(Node);
}

bool TFcCustomTreeView::DoMouseWheelDown(TShiftState, TPoint) {
  // Returns true whether or not anything scrolled, marking the event as handled.
  WheelScroll(this, true);
  return true;
}

bool TFcCustomTreeView::DoMouseWheelUp(TShiftState, TPoint) {
  WheelScroll(this, false);
  return true;
}

// ---- the unfocused outline ----

TTreeNode* TFcCustomTreeView::GetCurrentNode() {
  if (!HandleAllocated()) return nullptr;
  // During a right-click the clicked node counts as current; otherwise the selection does.
  if (RightClickSelect() && FRightClickNode) return FRightClickNode;
  return Selected();
}

void TFcCustomTreeView::WMPaint(TMessage& Message) {
  TFcFramedView<TCustomTreeView>::WMPaint(Message);
  PaintUnfocusedOutline();
}

void TFcCustomTreeView::PaintUnfocusedOutline() {
  // Drawn only while the selection is shown, the tree lacks focus, and its label editor does not
  // hold focus either.
  if (HideSelection() || HasFocusNow() || !HandleAllocated()) return;
  TCustomEdit* editor = EditControl();
  if (editor && editor->HandleAllocated() && GetFocus() == editor->Handle()) return;
  TTreeNode* node = GetCurrentNode();
  if (!node) return;
  const TRect text = node->DisplayRect(true);
  // Nothing is drawn for an empty label rectangle.
  if (IsRectEmpty(&text)) return;
  TControlCanvas canvas;
  canvas.SetControl(this);
  canvas.Pen()->Assign(FUnfocusedSelectionPen.get());
  // A clear brush leaves only the outline drawn.
  canvas.Brush()->SetStyle(bsClear);
  canvas.Rectangle(text);
  canvas.Pen()->SetWidth(1);
  canvas.Pen()->SetStyle(psSolid);
  // Releases the device context the canvas took.
  canvas.FreeHandle();
}

// ---- context menus ----

void TFcCustomTreeView::PopupAt(TPopupMenu* Menu, TPoint ClientPos) {
  const TPoint screen = ClientToScreen(ClientPos);
  // WM_CANCELMODE ends any mouse capture the tree holds before the menu opens.
  SendMessage(Handle(), WM_CANCELMODE, 0, 0);
  Menu->SetPopupComponent(this);
  Menu->Popup(screen.X, screen.Y);
}

void TFcCustomTreeView::DoNodeContextMenu(TTreeNode* Node, TPoint Pos, TPopupMenu*& Menu) {
  if (OnNodeContextMenu) OnNodeContextMenu(this, Node, Pos, Menu);
}

void TFcCustomTreeView::ShowNodeContextMenu(TTreeNode* Node, TPoint Pos) {
  TPopupMenu* menu = PopupMenu();
  DoNodeContextMenu(Node, Pos, menu);
  // A handler that swaps the menu, even to null, marks the click as handled so that no default
  // popup follows.
  if (menu != PopupMenu()) FMenuHandled = true;
  if (!menu) return;
  PopupAt(menu, Pos);
}

void TFcCustomTreeView::ShowKeyboardContextMenu() {
  if (TTreeNode* node = GetCurrentNode()) {
    const TRect r = node->DisplayRect(true);
    // A keyboard menu opens at the centre of the node's label.
    ShowNodeContextMenu(node, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  } else if (PopupMenu()) {
    // With no current node, the control's own menu opens at the top-left corner.
    PopupAt(PopupMenu(), TPoint{0, 0});
  }
}

void TFcCustomTreeView::KeyDown(WORD& Key, TShiftState Shift) {
  // The menu key alone or Shift+F10; Key is cleared so that the base handler sees no key.
  if ((Key == VK_APPS && Shift.Empty()) || (Key == VK_F10 && Shift == TShiftState{ssShift})) {
    Key = 0;
    ShowKeyboardContextMenu();
  }
  TFcFramedView<TCustomTreeView>::KeyDown(Key, Shift);
}

void TFcCustomTreeView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  // At run time only. The node under the cursor is used, falling back to the selection.
  if (hdr && hdr->code == NM_RCLICK && !HasState(csDesigning)) {
    TPoint pos;
    GetCursorPos(&pos);
    pos = ScreenToClient(pos);
    FRightClickNode = GetNodeAt(pos.X, pos.Y);
    if (!FRightClickNode) FRightClickNode = Selected();
    if (FRightClickNode) {
      TPopupMenu* menu = PopupMenu();
      DoNodeContextMenu(FRightClickNode, pos, menu);
      if (menu) PopupAt(menu, pos);
      // Cleared once the menu returns, so GetCurrentNode goes back to the selection.
      FRightClickNode = nullptr;
      // Tells WMRButtonUp and WMContextMenu that a menu has already been shown.
      FMenuHandled = true;
    }
  }
  TFcFramedView<TCustomTreeView>::CNNotify(Message);
}

void TFcCustomTreeView::WMRButtonUp(TMessage& Message) {
  TPopupMenu* menu = PopupMenu();
  // When no click was handled before, the base handler runs as usual.
  if (!FMenuHandled || !menu) {
    TFcFramedView<TCustomTreeView>::WMRButtonUp(Message);
    FMenuHandled = false;
    return;
  }
  const bool autoPopup = menu->AutoPopup();
  // Auto-popup is turned off around the base handler so the menu does not open again, and it is
  // restored even if the handler throws.
  menu->SetAutoPopup(false);
  try {
    TFcFramedView<TCustomTreeView>::WMRButtonUp(Message);
  } catch (...) {
    menu->SetAutoPopup(autoPopup);
    FMenuHandled = false;
    throw;
  }
  menu->SetAutoPopup(autoPopup);
  FMenuHandled = false;
}

void TFcCustomTreeView::WMContextMenu(TMessage& Message) {
  // Nothing is done at design time, while a node is current, or after CNNotify has already shown a
  // menu.
  if (HasState(csDesigning) || GetCurrentNode() || FMenuHandled) return;
  const auto x = static_cast<int16_t>(LOWORD(Message.LParam));
  const auto y = static_cast<int16_t>(HIWORD(Message.LParam));
  // Both coordinates at -1 mean the message came from the keyboard.
  if (x == -1 && y == -1) ShowKeyboardContextMenu();
  else ShowNodeContextMenu(nullptr, ScreenToClient(TPoint{x, y}));
}

// ---- nodes as text lines ----

void TFcCustomTreeView::LoadNodesFromStrings(TStrings* Strings) {
  TTreeNodes* nodes = Items();
  nodes->BeginUpdate();
  try {
    nodes->Clear();
    TTreeNode* previous = nullptr;
    for (int i = 0; i < Strings->Count(); ++i) {
      const std::string& line = Strings->Strings(i);
      const size_t tabs = line.find_first_not_of('\t');
      // The depth is the number of leading tabs; a line of tabs only has a depth equal to its
      // length and empty text.
      const int level = static_cast<int>(tabs == std::string::npos ? line.size() : tabs);
      const std::string text = line.substr(static_cast<size_t>(level));
      // The first line becomes a root whatever its depth.
      if (!previous) {
        previous = nodes->Add(nullptr, text);
        continue;
      }
      const int previousLevel = previous->Level();
      if (level == previousLevel) {
        // The same depth makes a sibling of the previous node.
        previous = nodes->AddChild(previous->Parent(), text);
      } else if (level == previousLevel + 1) {
        previous = nodes->AddChild(previous, text);
      } else if (level < previousLevel) {
        TTreeNode* ancestor = previous;
        while (ancestor->Level() > level) ancestor = ancestor->Parent();
        previous = nodes->AddChild(ancestor->Parent(), text);
      } else {
        // A line may be at most one level deeper than the previous one; a jump from 0 to 2 throws.
        throw ETreeViewError("Invalid level (" + std::to_string(level) + ") for item \"" + text + "\"");
      }
    }
  } catch (...) {
    // On error the update is ended and the tree repainted before the exception goes on; nodes
    // already added stay.
    nodes->EndUpdate();
    Invalidate();
    throw;
  }
  nodes->EndUpdate();
}

void TFcCustomTreeView::SaveNodesToStrings(TStrings* Strings) {
  // Walks every node in depth-first order and writes one tab per level, so LoadNodesFromStrings
  // can read the lines back.
  for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext())
    Strings->Add(std::string(static_cast<size_t>(node->Level()), '\t') + node->Text());
}

// The framed tree publishes nothing itself: the shell tree publishes its properties.
static const classes::TPublished<TFcCustomTreeView, TCustomTreeView> FcCustomTreeViewInfo;
