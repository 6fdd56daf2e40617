// The tab strip's buttons as the layout sees them: their sizes measured with the tab font, and
// their placing. The buttons themselves are created on first use.
#include <algorithm>

#include "controls/base/FcTabs.h"

int TFcCustomTabControl::StripButtonThickness() {
  TCanvas* canvas = FBuffer->Canvas();
  canvas->SetFont(TabFont());
  const int a = canvas->TextHeight("A") + (TextOrientation() == orHorizontal ? 4 : 2);
  const bool fixed = (!Vertical() && TextOrientation() == orHorizontal && TabHeight() >= 1) ||
                     (Vertical() && TextOrientation() == orVertical && TabWidth() >= 1);
  return fixed ? std::max(a, FixedDimension() - 2) : a;
}

int TFcCustomTabControl::StripButtonLength() {
  TCanvas* canvas = FBuffer->Canvas();
  canvas->SetFont(TabFont());
  const int a = canvas->TextHeight("A") + (TextOrientation() == orHorizontal ? 4 : 2);
  const int given = !Vertical() && TextOrientation() == orHorizontal ? TabHeight()
                    : Vertical() && TextOrientation() == orVertical  ? TabWidth()
                                                                     : 0;
  return given >= a ? std::max(a, FixedDimension() - 2) : std::min(a, FixedDimension() - 2);
}

int TFcCustomTabControl::CloseButtonExtent() {
  if (!ShowCloseButton() || TabCount() == 0) return 0;
  return StripButtonThickness();
}

int TFcCustomTabControl::MenuButtonExtent() {
  if (!ShowMenuButton() || TabCount() == 0) return 0;
  return StripButtonThickness();
}

int TFcCustomTabControl::ScrollerButtonExtent() { return StripButtonThickness(); }

void TFcCustomTabControl::UpdateStripButtons() {}
void TFcCustomTabControl::PlaceStripButtons() {}
void TFcCustomTabControl::InvalidateStripButtons() {}
void TFcCustomTabControl::PlaceActiveTabCloseButton(const TRect&) {}
void TFcCustomTabControl::UpdateActiveTabCloseButton() {}
