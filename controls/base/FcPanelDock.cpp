// The framed panel as a dock site: its dock manager with captioned grabbers.
#include "controls/base/FcPanel.h"

#include "platform/controls/Forms.h"
#include "platform/gdi/Text.h"
#include "platform/os/Focus.h"

namespace {

// Width of a left grabber band and height of a top one, in pixels. The caption and close-button
// geometry below is laid out inside it.
constexpr int kGrabberSize = 14;

// Whether the machine has the face the close glyph is a character of.
bool HasMarlett() {
  // Looked up once, on the first call, and cached from then on; without a Screen object the answer
  // is false.
  static const bool has = Screen && Screen->Fonts()->IndexOf("Marlett") >= 0;
  return has;
}

// A windowed client counts as focused while the focus lies in it; a graphic one always does.
bool ShowsActive(TControl* Control) {
  // A control that is not a TWinControl cannot hold focus, so its caption is always drawn active.
  // A windowed one without a handle yet is drawn inactive.
  auto* w = dynamic_cast<TWinControl*>(Control);
  if (!w) return true;
  if (!w->HandleAllocated()) return false;
  HWND focus = GetFocus();
  return focus && (focus == w->Handle() || IsChild(w->Handle(), focus));
}

}  // namespace

std::unique_ptr<TDockManager> TFcCustomPanel::CreateDockManager() {
  // The panel is switched to double buffering whenever it gets this dock manager; the caller owns
  // the manager returned.
  SetDoubleBuffered(true);
  return std::make_unique<TFcPanelDockManager>(this);
}

TFcPanelDockManager::TFcPanelDockManager(TFcCustomPanel* Panel)
    : TDockTree(Panel, (Panel->ComponentState() & csDesigning) == 0),
      FPanel(Panel),
      FCaptionFont(std::make_unique<TFont>()),
      FButtonFont(std::make_unique<TFont>()) {
  SetGrabberSize(kGrabberSize);
  FCaptionFont->SetName("Verdana");
  FCaptionFont->SetSize(8);
  FButtonFont->SetName("Marlett");
  FButtonFont->SetSize(8);
}

TRect TFcPanelDockManager::CloseButtonRect(const TRect& Grabber) {
  // For left grabbers the button is 11 by 11 at the band's top-left, e.g. band 0,0 gives 1,1 to
  // 12,12. For top grabbers it is 13 wide at the right end, e.g. right 200 gives 185 to 198.
  if (GrabbersOnLeft()) return {Grabber.Left + 1, Grabber.Top + 1, Grabber.Left + 12, Grabber.Top + 12};
  return {Grabber.Right - 15, Grabber.Top + 1, Grabber.Right - 2, Grabber.Top + 12};
}

void TFcPanelDockManager::PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect) {
  if (!FPanel->ShowDockClientCaptions()) {
    // Without client captions the base draws its own dock frame.
    TDockTree::PaintDockFrame(Canvas, Control, ARect);
    return;
  }
  const bool active = ShowsActive(Control);
  const TColor back = active ? clActiveCaption : clInactiveCaption;
  const TColor text = active ? clCaptionText : clInactiveCaptionText;
  const bool left = GrabbersOnLeft();
  const TRect band = left ? TRect{ARect.Left, ARect.Top, ARect.Left + kGrabberSize, ARect.Bottom}
                          : TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + kGrabberSize};
  Canvas->Brush()->SetColor(back);
  Canvas->FillRect(band);
  HDC dc = Canvas->Handle();
  // The previous background mode is restored at the end, so other drawing on this DC is
  // unaffected.
  const int savedMode = SetBkMode(dc, TRANSPARENT);
  const std::string caption = Control->Caption();
  if (left) {
    // The caption reads upwards along the band, its base line 2 pixels in from the right.
    LOGFONT lf;
    // Converts points to pixels at 96 per inch, rounded: size 8 gives (768 + 36) / 72 = 11. The
    // result is negated so that GDI matches the character height.
    lf.lfHeight = -(FCaptionFont->Size() * 96 + 36) / 72;
    lf.lfFaceName = FCaptionFont->Name();
    // 900 tenths of a degree turn the text a quarter turn, so it runs up the band.
    lf.lfEscapement = lf.lfOrientation = 900;
    HFONT rotated = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, rotated);
    const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    const COLORREF oldColour = SetTextColor(dc, ColorToRGB(text));
    // Starting 13 below the band's top keeps the caption off the close button, which reaches Top +
    // 12.
    TRect clip{band.Left, band.Top + 13, band.Right, band.Bottom};
    ExtTextOut(dc, band.Right - 2, band.Bottom - 3, ETO_CLIPPED, &clip, caption, nullptr);
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    // The old font goes back into the DC before the rotated one is deleted.
    SelectObject(dc, oldFont);
    DeleteObject(rotated);
  } else {
    Canvas->Font()->Assign(FCaptionFont.get());
    Canvas->Font()->SetColor(text);
    Canvas->Brush()->SetStyle(bsClear);
    // The caption stops 15 short of the right edge, where the close button begins.
    const TRect clip{band.Left + 2, band.Top, band.Right - 15, band.Bottom};
    Canvas->TextRect(clip, band.Left + 2, band.Top, caption);
    Canvas->Brush()->SetStyle(bsSolid);
  }
  const TRect close = CloseButtonRect(band);
  if (HasMarlett()) {
    Canvas->Font()->Assign(FButtonFont.get());
    Canvas->Font()->SetColor(text);
    Canvas->Brush()->SetStyle(bsClear);
    TRect r = close;
    DrawText(Canvas->Handle(), "r", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Canvas->Brush()->SetStyle(bsSolid);
  } else {
    // Without the Marlett face, the close glyph is drawn by controls::DrawCloseGlyph in the same
    // rectangle and colour.
    controls::DrawCloseGlyph(dc, close, text);
  }
  SetBkMode(dc, savedMode);
}

void TFcPanelDockManager::WindowProc(TMessage& Message) {
  // A command or a mouse activation can move focus. The whole panel repaints so each caption takes
  // its active or inactive colours anew, and the message still reaches the base.
  if (Message.Msg == WM_COMMAND || Message.Msg == WM_MOUSEACTIVATE) FPanel->Invalidate();
  TDockTree::WindowProc(Message);
}
