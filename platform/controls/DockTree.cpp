// The platform's dock manager: clients of a dock site in a tree of zones, with grabbers.
#include <algorithm>

#include "platform/controls/Docking.h"
#include "platform/gdi/Frames.h"
#include "platform/os/Input.h"

// A node of the layout tree. A leaf holds one client; an inner zone splits its Bounds among its
// shown children, side by side when Orientation is doHorizontal and stacked when doVertical.
struct TDockTree::TZone {
  // Non-owning link back to the zone whose Children own this one; nullptr only for FRoot.
  TZone* Parent = nullptr;
  TControl* Control = nullptr;  // a leaf's client
  TDockOrientation Orientation = doNoOrient;
  std::vector<std::unique_ptr<TZone>> Children;
  // The rectangle LayoutZone last gave this zone, in the site's client coordinates; it includes
  // the grabber band. A zone that was hidden during a layout keeps its old value.
  TRect Bounds;

  bool Leaf() const { return Control != nullptr; }
  // Takes part in the layout: a visible client, or an inner zone with one.
  bool Shown() const {
    if (Leaf()) return Control->Visible();
    return std::any_of(Children.begin(), Children.end(), [](const auto& c) { return c->Shown(); });
  }
};

// The old handler is kept even when the tree does not hook. FOldSize starts at the current size,
// so a non-forced ResetBounds does nothing until the site is resized.
TDockTree::TDockTree(TWinControl* DockSite, bool HookWindowProc) : FDockSite(DockSite), FHooked(HookWindowProc) {
  FOldWndProc = FDockSite->WindowProc;
  if (FHooked) FDockSite->WindowProc = [this](TMessage& M) { WindowProc(M); };
  FOldSize = {FDockSite->Width(), FDockSite->Height()};
}

// The handler is put back only when the constructor replaced it.
TDockTree::~TDockTree() {
  if (FHooked) FDockSite->WindowProc = FOldWndProc;
}

// A site aligned to the top or bottom is a wide band: its grabbers run down each client's left
// edge, and new zones go side by side (SiteOrientation gives doHorizontal).
bool TDockTree::GrabbersOnLeft() const { return FDockSite->Align() == alTop || FDockSite->Align() == alBottom; }

TDockOrientation TDockTree::SiteOrientation() const { return GrabbersOnLeft() ? doHorizontal : doVertical; }

// The count never drops below zero. The layout that ResetBounds deferred while updates were
// pending runs once the count reaches zero.
void TDockTree::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FLayoutPending) ResetBounds(true);
}

// Depth-first search from Zone. Inner zones hold nullptr, so a null Control matches the first
// inner zone found; callers pass a client.
TDockTree::TZone* TDockTree::FindZone(TZone* Zone, TControl* Control) const {
  if (!Zone) return nullptr;
  if (Zone->Control == Control) return Zone;
  for (auto& child : Zone->Children)
    if (TZone* found = FindZone(child.get(), Control)) return found;
  return nullptr;
}

// When FReplacingControl is set, Control takes over that client's zone in place. Otherwise a
// client already in the tree is ignored, and the first client becomes the root leaf. Any other
// client goes beside DropCtl's zone, or the root's, on the InsertAt side.
void TDockTree::InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) {
  if (FReplacingControl) {
    TZone* zone = FindZone(FRoot.get(), FReplacingControl);
    FReplacingControl = nullptr;
    if (zone) {
      zone->Control = Control;
      ResetBounds(true);
      return;
    }
  }
  if (FindZone(FRoot.get(), Control)) return;
  auto leaf = std::make_unique<TZone>();
  leaf->Control = Control;
  if (!FRoot) {
    FRoot = std::move(leaf);
    ResetBounds(true);
    return;
  }
  TZone* target = DropCtl ? FindZone(FRoot.get(), DropCtl) : nullptr;
  if (!target) target = FRoot.get();
  if (InsertAt != alLeft && InsertAt != alRight && InsertAt != alTop && InsertAt != alBottom)
    InsertAt = SiteOrientation() == doHorizontal ? alRight : alBottom;
  const TDockOrientation orientation = (InsertAt == alLeft || InsertAt == alRight) ? doHorizontal : doVertical;
  const bool after = InsertAt == alRight || InsertAt == alBottom;

  // Puts the leaf before or after beside in parent's list. When beside is not found (nullptr), the
  // leaf goes at the list's start or end.
  auto insertInto = [&](TZone* parent, TZone* beside) {
    auto& list = parent->Children;
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == beside; });
    if (at == list.end()) at = after ? list.end() : list.begin();
    else if (after) ++at;
    leaf->Parent = parent;
    list.insert(at, std::move(leaf));
  };
  // A parent that already splits this way just gains a sibling, so no extra level is nested.
  if (target->Parent && target->Parent->Orientation == orientation) {
    insertInto(target->Parent, target);
  } else if (!target->Leaf() && target->Orientation == orientation) {
    insertInto(target, nullptr);
  } else {
    // The target's zone splits in two along the new orientation.
    auto inner = std::make_unique<TZone>();
    inner->Orientation = orientation;
    inner->Parent = target->Parent;
    TZone* innerPtr = inner.get();
    std::unique_ptr<TZone> old;
    if (target->Parent) {
      for (auto& slot : target->Parent->Children)
        if (slot.get() == target) {
          old = std::move(slot);
          slot = std::move(inner);
          break;
        }
    } else {
      old = std::move(FRoot);
      FRoot = std::move(inner);
    }
    // old is never null here, because target was found in the tree, either in its parent's list or
    // as FRoot.
    old->Parent = innerPtr;
    leaf->Parent = innerPtr;
    if (after) {
      innerPtr->Children.push_back(std::move(old));
      innerPtr->Children.push_back(std::move(leaf));
    } else {
      innerPtr->Children.push_back(std::move(leaf));
      innerPtr->Children.push_back(std::move(old));
    }
  }
  ResetBounds(true);
}

// Parent is read before the slot assignment destroys Zone. The loop then checks the parent in
// turn.
void TDockTree::CollapseZone(TZone* Zone) {
  // An inner zone left with a single child gives its place to that child.
  while (Zone && !Zone->Leaf() && Zone->Children.size() == 1) {
    std::unique_ptr<TZone> only = std::move(Zone->Children.front());
    TZone* parent = Zone->Parent;
    only->Parent = parent;
    if (!parent) {
      FRoot = std::move(only);
      return;
    }
    for (auto& slot : parent->Children)
      if (slot.get() == Zone) {
        slot = std::move(only);
        break;
      }
    Zone = parent;
  }
}

void TDockTree::RemoveControl(TControl* Control) {
  TZone* zone = FindZone(FRoot.get(), Control);
  if (!zone) return;
  TZone* parent = zone->Parent;
  if (!parent) {
    FRoot.reset();
  } else {
    // An inner root left empty is dropped. Any other parent with a single child left collapses
    // into that child.
    std::erase_if(parent->Children, [&](const auto& c) { return c.get() == zone; });
    if (parent->Children.empty() && !parent->Parent) FRoot.reset();
    else CollapseZone(parent);
  }
  ResetBounds(true);
}

// Equal shares use integer division, so the parts tile the length exactly. A length of 100 split
// three ways gives 0–33, 33–66 and 66–100. A leaf loses its grabber band, and its width and height
// are clamped at zero.
void TDockTree::LayoutZone(TZone* Zone, const TRect& R) {
  Zone->Bounds = R;
  if (Zone->Leaf()) {
    TRect r = R;
    AdjustDockRect(Zone->Control, r);
    Zone->Control->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
    return;
  }
  std::vector<TZone*> shown;
  for (auto& child : Zone->Children)
    if (child->Shown()) shown.push_back(child.get());
  if (shown.empty()) return;
  const bool horizontal = Zone->Orientation == doHorizontal;
  const int length = horizontal ? R.Width() : R.Height();
  const int n = static_cast<int>(shown.size());
  for (int i = 0; i < n; ++i) {
    const int from = length * i / n;
    const int to = length * (i + 1) / n;
    TRect part = horizontal ? TRect{R.Left + from, R.Top, R.Left + to, R.Bottom}
                            : TRect{R.Left, R.Top + from, R.Right, R.Top + to};
    LayoutZone(shown[static_cast<size_t>(i)], part);
  }
}

// Without Force, the layout runs only when the site's size differs from FOldSize. While updates
// are pending, the layout is only marked as owed. The site is invalidated so that its grabbers are
// repainted.
void TDockTree::ResetBounds(bool Force) {
  const TSize size{FDockSite->Width(), FDockSite->Height()};
  if (!Force && size.cx == FOldSize.cx && size.cy == FOldSize.cy) return;
  if (FUpdateCount > 0) {
    FLayoutPending = true;
    return;
  }
  FLayoutPending = false;
  FOldSize = size;
  if (FRoot && FRoot->Shown()) {
    TRect area = FDockSite->ClientRect();
    FDockSite->AdjustClientRect(area);
    LayoutZone(FRoot.get(), area);
  }
  FDockSite->Invalidate();
}

// Clients come in depth-first, left-to-right tree order. Hit tests and painting walk them in this
// order.
void TDockTree::CollectClients(const TZone* Zone, std::vector<TControl*>& List) const {
  if (!Zone) return;
  if (Zone->Leaf()) List.push_back(Zone->Control);
  for (const auto& child : Zone->Children) CollectClients(child.get(), List);
}

std::vector<TControl*> TDockTree::Clients() const {
  std::vector<TControl*> list;
  CollectClients(FRoot.get(), list);
  return list;
}

// An empty rectangle for a control that is not docked here.
TRect TDockTree::GetControlBounds(TControl* Control) {
  TZone* zone = FindZone(FRoot.get(), Control);
  return zone ? zone->Bounds : TRect{};
}

// Takes FGrabberSize off the edge where the grabber band lies.
void TDockTree::AdjustDockRect(TControl*, TRect& ARect) {
  if (GrabbersOnLeft()) ARect.Left += FGrabberSize;
  else ARect.Top += FGrabberSize;
}

// A hidden client has an empty grabber, so ClientAtGrabber never picks it.
TRect TDockTree::GrabberRect(TControl* Control) {
  TZone* zone = FindZone(FRoot.get(), Control);
  if (!zone || !Control->Visible()) return {};
  const TRect& b = zone->Bounds;
  if (GrabbersOnLeft()) return {b.Left, b.Top, b.Left + FGrabberSize, b.Bottom};
  return {b.Left, b.Top, b.Right, b.Top + FGrabberSize};
}

// An 11 × 11 button, at the top of a left band or at the right end of a top band.
TRect TDockTree::CloseButtonRect(const TRect& Grabber) {
  if (GrabbersOnLeft()) return {Grabber.Left + 1, Grabber.Top + 1, Grabber.Left + 12, Grabber.Top + 12};
  return {Grabber.Right - 13, Grabber.Top + 1, Grabber.Right - 2, Grabber.Top + 12};
}

// Returns the first visible client under the pointer, with the side to drop on. In a zone 90 wide,
// a pointer 20 from its left edge qualifies, since 60 < 90. Ties resolve left, right, top, then
// bottom. A pointer more than a third away from every edge gives alClient.
TControl* TDockTree::GetControlAt(TPoint MousePos, TAlign& DropAlign) {
  DropAlign = alNone;
  for (TControl* c : Clients()) {
    TZone* zone = FindZone(FRoot.get(), c);
    const TRect& b = zone->Bounds;
    if (!c->Visible() || !PtInRect(&b, MousePos)) continue;
    // The side of the zone the pointer is nearest to, within a third of it; else its middle.
    const int left = MousePos.X - b.Left, right = b.Right - MousePos.X;
    const int top = MousePos.Y - b.Top, bottom = b.Bottom - MousePos.Y;
    const int nearest = std::min({left * 3 < b.Width() ? left : INT32_MAX, right * 3 < b.Width() ? right : INT32_MAX,
                                  top * 3 < b.Height() ? top : INT32_MAX, bottom * 3 < b.Height() ? bottom : INT32_MAX});
    if (nearest == INT32_MAX) DropAlign = alClient;
    else if (nearest == left) DropAlign = alLeft;
    else if (nearest == right) DropAlign = alRight;
    else if (nearest == top) DropAlign = alTop;
    else DropAlign = alBottom;
    return c;
  }
  return nullptr;
}

// The preview is the half of the target zone on the drop side, in screen coordinates. With no
// target, a shown tree gets half of the site at its end. An empty tree gets the whole client area.
// For a 200 × 100 zone, alRight gives x 100–200.
void TDockTree::PositionDockRect(TControl*, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) {
  TRect area = FDockSite->ClientRect();
  FDockSite->AdjustClientRect(area);
  TRect r = area;
  TZone* zone = DropCtl ? FindZone(FRoot.get(), DropCtl) : nullptr;
  if (zone) {
    r = zone->Bounds;
  } else if (FRoot && FRoot->Shown()) {
    // A new zone at the end of the site.
    DropAlign = SiteOrientation() == doHorizontal ? alRight : alBottom;
  } else {
    DropAlign = alNone;
  }
  if (DropAlign == alClient) DropAlign = SiteOrientation() == doHorizontal ? alRight : alBottom;
  switch (DropAlign) {
    case alLeft: r.Right = r.Left + r.Width() / 2; break;
    case alRight: r.Left = r.Right - r.Width() / 2; break;
    case alTop: r.Bottom = r.Top + r.Height() / 2; break;
    case alBottom: r.Top = r.Bottom - r.Height() / 2; break;
    default: break;
  }
  const TPoint origin = FDockSite->ClientToScreen(r.TopLeft());
  DockRect = {origin.X, origin.Y, origin.X + r.Width(), origin.Y + r.Height()};
}

void TDockTree::PaintSite(HDC DC) {
  TCanvas canvas;
  controls::TCanvasPaint paint(canvas, DC);
  for (TControl* c : Clients()) {
    if (!c->Visible()) continue;
    // The zone is always found, because the clients come from the tree itself.
    PaintDockFrame(&canvas, c, FindZone(FRoot.get(), c)->Bounds);
  }
}

void TDockTree::PaintDockFrame(TCanvas* Canvas, TControl*, const TRect& ARect) {
  // Two raised ridges along the band, and the close button at its start.
  const bool left = GrabbersOnLeft();
  const TRect band = left ? TRect{ARect.Left, ARect.Top, ARect.Left + FGrabberSize, ARect.Bottom}
                          : TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + FGrabberSize};
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(band);
  const TRect close = CloseButtonRect(band);
  // A ridge begins just below the close button on a left band, or just before it on a top band. On
  // a band too short for the ridge to fit, it is skipped.
  for (int i = 0; i < 2; ++i) {
    TRect ridge = left ? TRect{band.Left + 3 + 4 * i, close.Bottom + 2, band.Left + 6 + 4 * i, band.Bottom - 2}
                       : TRect{band.Left + 2, band.Top + 3 + 4 * i, close.Left - 2, band.Top + 6 + 4 * i};
    if (ridge.IsEmpty()) continue;
    DrawEdge(Canvas->Handle(), &ridge, BDR_RAISEDINNER, BF_RECT);
  }
  TRect frame = close;
  DrawEdge(Canvas->Handle(), &frame, EDGE_RAISED, BF_RECT);
  controls::DrawCloseGlyph(Canvas->Handle(), close, clBtnText);
}

TControl* TDockTree::ClientAtGrabber(TPoint Pos) {
  for (TControl* c : Clients()) {
    const TRect g = GrabberRect(c);
    if (PtInRect(&g, Pos)) return c;
  }
  return nullptr;
}

// A press on a grabber is handled here and not passed to the site. On the close button it hides
// the client. A double-click elsewhere on the grabber floats the client at its present screen
// position with its undock size. A single press starts a drag.
void TDockTree::WindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const TPoint p = LParamToPoint(Message.LParam);
      TControl* client = ClientAtGrabber(p);
      if (!client) break;
      const TRect close = CloseButtonRect(GrabberRect(client));
      if (PtInRect(&close, p)) {
        if (Message.Msg == WM_LBUTTONDOWN) client->SetVisible(false);
      } else if (Message.Msg == WM_LBUTTONDBLCLK) {
        const TPoint at = FDockSite->ClientToScreen(client->BoundsRect().TopLeft());
        client->ManualFloat({at.X, at.Y, at.X + client->UndockWidth(), at.Y + client->UndockHeight()});
      } else {
        client->BeginDrag(false);
      }
      Message.Result = 0;
      return;
    }
    default:
      break;
  }
  CallSiteProc(Message);
  // Runs after the site has handled the message. Without Force, only a real change of size lays
  // the zones out again.
  if (Message.Msg == WM_SIZE || Message.Msg == WM_WINDOWPOSCHANGED) ResetBounds(false);
}
