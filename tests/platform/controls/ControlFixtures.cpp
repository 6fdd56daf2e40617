/*
 * Implements the shared fixture and the test controls. Every test control appends each message it
 * receives, tagged with its Name, to one process-wide log that MessagesOf filters; each one paints
 * by filling with its Color and counts its paints. ControlTest clears the log when it is built and
 * when it is torn down, creates a borderless 300x200 form at (100, 100), and resets synthetic
 * input at the end. Tests add controls with Make, then call ShowForm to create the windows and
 * pump messages.
 */
#include "tests/platform/controls/ControlFixtures.h"

#include "platform/gdi/Gdi.h"
#include "platform/os/Input.h"
#include "platform/os/MessageLoop.h"

namespace ctltest {

std::vector<TLogEntry>& Log() {
  // Function-local static, so the log is built on first use and shared by every control and test
  // in the process.
  static std::vector<TLogEntry> log;
  return log;
}

std::vector<UINT> MessagesOf(const std::string& Who, const std::vector<UINT>& Only) {
  std::vector<UINT> r;
  for (const auto& e : Log())
    if (e.Who == Who && (Only.empty() || std::find(Only.begin(), Only.end(), e.Msg) != Only.end())) r.push_back(e.Msg);
  return r;
}

namespace {
void Fill(TCanvas* Canvas, TColor Color, TRect R) {
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}
}  // namespace

TTestPanel::TTestPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
}
void TTestPanel::WndProc(TMessage& Message) {
  Log().push_back({Name(), Message.Msg});
  TCustomControl::WndProc(Message);
}
void TTestPanel::Paint() {
  ++Paints;
  Fill(Canvas(), Color(), ClientRect());
}

TTestButton::TTestButton(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
void TTestButton::WndProc(TMessage& Message) {
  Log().push_back({Name(), Message.Msg});
  // Answered without reaching the base class, so tests set what the button reports through
  // DlgCode. CM_DESIGNHITTEST likewise returns 1 only when DesignHitTest is set and accepts the
  // point.
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DlgCode;
    return;
  }
  if (Message.Msg == CM_DESIGNHITTEST) {
    Message.Result = DesignHitTest && DesignHitTest(LParamToPoint(Message.LParam), Message.WParam) ? 1 : 0;
    return;
  }
  TCustomControl::WndProc(Message);
}
void TTestButton::Paint() {
  ++Paints;
  Fill(Canvas(), Color(), ClientRect());
}

TTestPushButton::TTestPushButton(TComponent* AOwner) : TTestButton(AOwner) { SetColor(clBtnFace); }
void TTestPushButton::Paint() {
  ++Paints;
  TRect r = ClientRect();
  Fill(Canvas(), Color(), r);
  DrawEdge(Canvas()->Handle(), &r, EDGE_RAISED, BF_RECT);
  std::string text = Caption();
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->TextRect(r, text, {tfCenter, tfVerticalCenter, tfSingleLine});
}

TTestShape::TTestShape(TComponent* AOwner) : TGraphicControl(AOwner) {}
void TTestShape::WndProc(TMessage& Message) {
  Log().push_back({Name(), Message.Msg});
  TGraphicControl::WndProc(Message);
}
void TTestShape::Paint() {
  ++Paints;
  // The rectangle reaches Overdraw pixels past every edge, so any pixel outside the bounds that
  // keeps its colour shows the painting was clipped.
  Fill(Canvas(), Color(), {-Overdraw, -Overdraw, Width() + Overdraw, Height() + Overdraw});
}

static const classes::TPublished<TTestPanel, TCustomControl> TestPanelInfo;
static const classes::TPublished<TTestButton, TCustomControl> TestButtonInfo;
static const classes::TPublished<TTestPushButton, TTestButton> TestPushButtonInfo;
static const classes::TPublished<TTestShape, TGraphicControl> TestShapeInfo;

ControlTest::ControlTest() {
  Log().clear();
  Form = new TForm(Application);
  Form->SetName("Form");
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(100, 100, 300, 200);
}

ControlTest::~ControlTest() {
  Log().clear();
  os::ResetInput();
}

void ControlTest::ShowForm() {
  Form->Show();
  Pump();
}

COLORREF ControlTest::Pixel(int X, int Y) const {
  return gdi::ColorOfPixel(os::SurfaceOf(Form->Handle())->Get(X, Y));
}

}  // namespace ctltest
