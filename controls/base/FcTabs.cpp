#include "controls/base/FcTabs.h"

#include <algorithm>
#include <cstdlib>

#include "platform/os/Input.h"

const classes::TEnumInfo& EnumInfo(TFcTabOrientation) {
  static const classes::TEnumInfo info{"TFcTabOrientation", {"toTop", "toLeft", "toBottom", "toRight"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcTabStyle) {
  static const classes::TEnumInfo info{
      "TFcTabStyle", {"tsSingleSlant", "tsDoubleSlant", "tsCutCorner", "tsRoundCorners", "tsBackSlant", "tsSquareCorners"}};
  return info;
}

// ---- TFcCustomTabControl ----

TFcCustomTabControl::TFcCustomTabControl(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetColor(clBtnFace);
}

void TFcCustomTabControl::SetTabOrientation(TFcTabOrientation Value) {
  if (Value == FTabOrientation) return;
  FTabOrientation = Value;
  Realign();
  Invalidate();
}

void TFcCustomTabControl::SetTabHeight(int Value) {
  if (Value == FTabHeight) return;
  FTabHeight = Value;
  Realign();
  Invalidate();
}

int TFcCustomTabControl::StripHeight() {
  return FTabHeight > 0 ? FTabHeight : std::abs(Font()->Height()) + 8;
}

bool TFcCustomTabControl::CanChange(int NewIndex) {
  bool allow = true;
  if (OnChanging) OnChanging(this, NewIndex, allow);
  return allow;
}

void TFcCustomTabControl::SetTabIndex(int Value) {
  if (Value < -1 || Value >= TabCount() || Value == FTabIndex) return;
  if (!HasState(csLoading) && !CanChange(Value)) return;
  FTabIndex = Value;
  TabChanged();
  Invalidate();
  if (!HasState(csLoading) && OnChange) OnChange(this);
}

TRect TFcCustomTabControl::TabRect(int Index) {
  std::vector<std::string> captions = TabCaptions();
  if (Index < 0 || Index >= static_cast<int>(captions.size())) return {};
  const int height = StripHeight();
  const bool bottom = FTabOrientation == toBottom;
  const int top = bottom ? Height() - height : 0;
  Canvas()->SetFont(Font());
  int x = 2;
  for (int i = 0; i <= Index; ++i) {
    const int width = FTabWidth > 0 ? FTabWidth : Canvas()->TextWidth(captions[i]) + 12;
    if (i == Index) return {x, top, x + width, top + height};
    x += width;
  }
  return {};
}

int TFcCustomTabControl::TabAtPos(TPoint Pos) {
  for (int i = 0; i < TabCount(); ++i)
    if (TabRect(i).Contains(Pos)) return i;
  return -1;
}

void TFcCustomTabControl::AdjustClientRect(TRect& Rect) {
  const int height = StripHeight();
  if (FTabOrientation == toBottom) Rect.Bottom -= height;
  else Rect.Top += height;
  Rect = {Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2};
}

void TFcCustomTabControl::Paint() {
  TCanvas* canvas = Canvas();
  fc::FillSolid(canvas, ClientRect(), FBackgroundColor);
  const int height = StripHeight();
  const bool bottom = FTabOrientation == toBottom;
  TRect card = bottom ? TRect{0, 0, Width(), Height() - height} : TRect{0, height, Width(), Height()};
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(card);
  TRect frame = card;
  fc::DrawFrame(canvas, frame, fsRaised);
  std::vector<std::string> captions = TabCaptions();
  for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
    TRect tab = TabRect(i);
    const bool active = i == FTabIndex;
    if (!active) tab = bottom ? TRect{tab.Left, tab.Top, tab.Right, tab.Bottom - 2} : TRect{tab.Left, tab.Top + 2, tab.Right, tab.Bottom};
    fc::FillSolid(canvas, tab, active ? Color() : FBackgroundColor);
    TRect edge = tab;
    fc::DrawFrame(canvas, edge, fsRaised, bottom ? TSides{sdLeft, sdRight, sdBottom} : TSides{sdLeft, sdTop, sdRight});
    canvas->SetFont(Font());
    if (active && FBoldCurrentTab) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
    fc::DrawCaption(canvas, tab, captions[i], taCenter, avCenter);
    if (active && Focused() && FShowFocusRect) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->DrawFocusRect({tab.Left + 3, tab.Top + 3, tab.Right - 3, tab.Bottom - 3});
    }
  }
}

void TFcCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    int index = TabAtPos({X, Y});
    if (index >= 0) {
      if (CanFocus()) SetFocus();
      SetTabIndex(index);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TFcCustomTabControl::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (TabCount() == 0) return;
  if (Key == VK_RIGHT || (Key == VK_TAB && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift))) {
    SetTabIndex((FTabIndex + 1) % TabCount());
    Key = 0;
  } else if (Key == VK_LEFT || (Key == VK_TAB && Shift.Contains(ssCtrl) && Shift.Contains(ssShift))) {
    SetTabIndex((FTabIndex + TabCount() - 1) % TabCount());
    Key = 0;
  }
}

void TFcCustomTabControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  TCustomControl::WndProc(Message);
}

// ---- published properties ----

static const classes::TPublished<TFcCustomTabControl, TCustomControl> FcCustomTabControlInfo([](auto& p) {
  using C = TFcCustomTabControl;
  p.Int("Color", &C::Color, &C::SetColor).Default(clBtnFace).Idents(ColorIdents()).Stored(&C::IsColorStored);
  p.Bool("ParentColor", &C::ParentColor, &C::SetParentColor).Default(false);
  p.Bool("TabStop", &C::TabStop, &C::SetTabStop).Default(true);
  p.Enum("TabOrientation", &C::TabOrientation, &C::SetTabOrientation).Default(toTop);
  p.Enum("TabStyle", &C::TabStyle, &C::SetTabStyle).Default(tsSingleSlant);
  p.Int("TabHeight", &C::TabHeight, &C::SetTabHeight).Default(0);
  p.Int("TabWidth", &C::TabWidth, &C::SetTabWidth).Default(0);
  p.Bool("MultiLine", &C::MultiLine, &C::SetMultiLine).Default(false);
  p.Bool("HotTrack", &C::HotTrack, &C::SetHotTrack).Default(false);
  p.Bool("BoldCurrentTab", &C::BoldCurrentTab, &C::SetBoldCurrentTab).Default(false);
  p.Int("BackgroundColor", &C::BackgroundColor, &C::SetBackgroundColor).Default(clBtnFace).Idents(ColorIdents());
  p.Bool("ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect).Default(true);
  p.Bool("UseColoredTabs", &C::UseColoredTabs, &C::SetUseColoredTabs).Default(false);
  p.Event("OnChanging", &C::OnChanging);
  p.Event("OnChange", &C::OnChange);
});
