// The data-aware edit in place of a host: showing and concealing, Visible, focus staying with
// the host as the form's focused control, the host's keys first, a double click across the
// host's press, the dialog code, and a host that is refused or freed while the edit is in place.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/base/DBCtrlsGd.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Window.h"
#include "platform/os/WindowPos.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"

namespace {

// A host that records what the edit asks of it and consumes the keys it is told to.
class TFakeHost : public TCustomControl, public IInplaceEditHolderGd {
 public:
  explicit TFakeHost(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IInplaceEditHolderGd>(this, IID, Obj);
  }
  bool HostCanModify(TWinControl*) override { return CanModify; }
  void HostLastMouseDown(TPoint& Point, int& Time) override {
    Point = LastPoint;
    Time = LastTime;
    LastTime = 0;
  }
  void HostEditorMessage(TWinControl*, TMessage&) override { ++Messages; }
  void HostKeyDown(TWinControl*, WORD& Key, TShiftState) override {
    ++KeyDowns;
    if (Key == ConsumeKey) Key = 0;
  }
  void HostKeyPress(TWinControl*, char32_t& Key) override {
    ++KeyPresses;
    if (Key == ConsumeChar) Key = 0;
  }
  void HostKeyUp(TWinControl*, WORD& Key, TShiftState) override {
    ++KeyUps;
    if (Key == ConsumeKey) Key = 0;
  }

  bool CanModify = true;
  bool WantsTab = false;
  WORD ConsumeKey = 0;
  char32_t ConsumeChar = 0;
  TPoint LastPoint;
  int LastTime = 0;
  int Messages = 0;
  int KeyDowns = 0;
  int KeyPresses = 0;
  int KeyUps = 0;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = DLGC_WANTARROWS | (WantsTab ? DLGC_WANTTAB : 0);
      return;
    }
    TCustomControl::WndProc(Message);
  }
};

class TTestCombo : public TDBComboBoxGd {
 public:
  using TDBComboBoxGd::TDBComboBoxGd;
  using TDBComboBoxGd::InplaceHolder;
};

class DBEditGdInplaceTest : public test::HeadlessTest {
 protected:
  DBEditGdInplaceTest() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 400, 260);
    Host = new TFakeHost(Form.get());
    Host->SetParent(Form.get());
    Host->SetBounds(10, 10, 300, 150);
    Edit = new TTestCombo(Form.get());
    Edit->Items()->SetText("Alpha\nBeta\nGamma\n");
    Edit->SetText("Alpha");
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 200, 100, 21);
    Form->Show();
    App.ProcessMessages();
  }
  ~DBEditGdInplaceTest() override { Form.reset(); }
  // The host's set-up: invisible, parented by the host, then in place.
  void PutInPlace() {
    Edit->SetVisible(false);
    Edit->SetParent(Host);
    Edit->SetInplaceHost(Host);
  }
  void ShowAt() {
    Edit->SetEditorBounds(TRect{20, 30, 140, 50});
    App.ProcessMessages();
  }
  void FocusHost() {
    Host->SetFocus();
    App.ProcessMessages();
  }
  bool WindowShown() const { return (GetWindowLong(Edit->Handle(), GWL_STYLE) & WS_VISIBLE) != 0; }

  std::unique_ptr<TForm> Form;
  TFakeHost* Host = nullptr;
  TTestCombo* Edit = nullptr;
  TEdit* Other = nullptr;
  test::TInputDriver Input;
};

TEST_F(DBEditGdInplaceTest, AHostWithoutTheInterfaceIsRefusedAndLeavesNoInplaceMode) {
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  try {
    Edit->SetInplaceHost(panel);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "InplaceEditHolder have to support IInplaceEditHolderGd interface");
  }
  EXPECT_FALSE(Edit->Inplace());
  EXPECT_EQ(Edit->InplaceHost(), panel);
  EXPECT_EQ(Edit->InplaceHolder(), nullptr);
}

TEST_F(DBEditGdInplaceTest, AHostRefusedWhileInPlaceEndsInplaceModeAndIsNeverCalled) {
  PutInPlace();
  ShowAt();
  ASSERT_TRUE(Edit->Inplace());
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  EXPECT_THROW(Edit->SetInplaceHost(panel), Exception);
  EXPECT_FALSE(Edit->Inplace());
  EXPECT_EQ(Edit->InplaceHolder(), nullptr);
  const int messages = Host->Messages;
  Edit->SetVisible(true);
  Edit->SetFocus();
  App.ProcessMessages();
  Input.Key(VK_END);
  App.ProcessMessages();
  EXPECT_EQ(Host->Messages, messages);
  EXPECT_EQ(Host->KeyDowns, 0);
  // The good host again: back in place.
  Edit->SetInplaceHost(Host);
  EXPECT_TRUE(Edit->Inplace());
}

TEST_F(DBEditGdInplaceTest, TheHostFreedFirstEndsInplaceMode) {
  // The edit outlives its host (owned by the form, parented elsewhere).
  Edit->SetVisible(false);
  Edit->SetParent(Form.get());
  Edit->SetInplaceHost(Host);
  ShowAt();
  delete Host;
  Host = nullptr;
  EXPECT_FALSE(Edit->Inplace());
  EXPECT_EQ(Edit->InplaceHost(), nullptr);
  // Messages and keys reach no host any more.
  Edit->SetVisible(true);
  Edit->SetFocus();
  App.ProcessMessages();
  Input.Type("x");
  App.ProcessMessages();
  SUCCEED();
}

TEST_F(DBEditGdInplaceTest, AnEmptyRectangleConcealsAndHandsTheFocusToTheHost) {
  PutInPlace();
  FocusHost();
  ShowAt();
  EXPECT_TRUE(Edit->Visible());
  // Placed while the host had the focus: the edit has it now.
  EXPECT_EQ(GetFocus(), Edit->Handle());
  EXPECT_EQ(Edit->Left(), 20);
  EXPECT_EQ(Edit->Top(), 30);
  EXPECT_EQ(Edit->Width(), 120);
  Edit->SetEditorBounds(TRect{5, 5, 5, 40});
  App.ProcessMessages();
  EXPECT_FALSE(Edit->Visible());
  EXPECT_EQ(GetFocus(), Host->Handle());
}

TEST_F(DBEditGdInplaceTest, ConcealingCreatesNoWindowButReadingVisibleDoes) {
  PutInPlace();
  if (Edit->HandleAllocated()) GTEST_SKIP() << "the window already exists";
  Edit->ConcealInplace();
  EXPECT_FALSE(Edit->HandleAllocated());
  EXPECT_FALSE(Edit->Visible());
  EXPECT_TRUE(Edit->HandleAllocated());
}

TEST_F(DBEditGdInplaceTest, WritingVisibleTrueShowsNothingAndAHiddenHostHidesTheEdit) {
  PutInPlace();
  Edit->SetVisible(true);
  App.ProcessMessages();
  EXPECT_FALSE(Edit->Visible());
  EXPECT_FALSE(WindowShown());
  ShowAt();
  EXPECT_TRUE(Edit->Visible());
  Host->SetVisible(false);
  App.ProcessMessages();
  EXPECT_FALSE(Edit->Visible());
  EXPECT_TRUE(WindowShown());
  Host->SetVisible(true);
  App.ProcessMessages();
  EXPECT_TRUE(Edit->Visible());
  // Writing false conceals.
  Edit->SetVisible(false);
  EXPECT_FALSE(Edit->Visible());
  // Focusing a concealed in-place edit does nothing and never raises.
  EXPECT_NO_THROW(Edit->SetFocus());
}

TEST_F(DBEditGdInplaceTest, PlacingTheEditClosesItsOpenListWithoutAccepting) {
  PutInPlace();
  FocusHost();
  ShowAt();
  Input.KeyDown(VK_MENU);
  Input.Key(VK_DOWN);
  Input.KeyUp(VK_MENU);
  App.ProcessMessages();
  ASSERT_TRUE(Edit->ListVisible());
  Edit->PopupList()->SetItemIndex(2);
  Edit->SetEditorBounds(TRect{20, 60, 140, 80});
  App.ProcessMessages();
  EXPECT_FALSE(Edit->ListVisible());
  EXPECT_EQ(Edit->Text(), "Alpha");
}

TEST_F(DBEditGdInplaceTest, TheHostSeesKeysFirstAndAConsumedKeyGoesNoFurther) {
  PutInPlace();
  FocusHost();
  ShowAt();
  int downs = 0, presses = 0, ups = 0;
  Edit->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++downs; };
  Edit->OnKeyPress = [&](TObject*, char32_t&) { ++presses; };
  Edit->OnKeyUp = [&](TObject*, WORD&, TShiftState) { ++ups; };
  // Up consumed by the host: no event, and the combo does not step its value.
  Host->ConsumeKey = VK_UP;
  Edit->SelectAll();
  Input.Key(VK_DOWN);
  App.ProcessMessages();
  const std::string stepped = Edit->Text();
  EXPECT_EQ(stepped, "Beta");
  Input.Key(VK_UP);
  App.ProcessMessages();
  EXPECT_EQ(Edit->Text(), stepped);
  EXPECT_EQ(Host->KeyDowns, 2);
  EXPECT_EQ(Host->KeyUps, 2);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  Host->ConsumeChar = U'z';
  Input.Type("z");
  App.ProcessMessages();
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(Host->KeyPresses, 1);
  EXPECT_EQ(Edit->Text(), stepped);
}

TEST_F(DBEditGdInplaceTest, TheHostIsTheFormsFocusedControlAndGetsTheExitNotice) {
  PutInPlace();
  int hostExits = 0, editExits = 0;
  Host->OnExit = [&](TObject*) { ++hostExits; };
  Edit->SetEditorOnExit([&](TObject*) { ++editExits; });
  FocusHost();
  ShowAt();
  ASSERT_EQ(GetFocus(), Edit->Handle());
  EXPECT_EQ(Form->ActiveControl(), Host);
  Other->SetFocus();
  App.ProcessMessages();
  EXPECT_EQ(hostExits, 1);
  EXPECT_EQ(editExits, 0);
}

TEST_F(DBEditGdInplaceTest, APressSoonAfterTheHostsPressIsADoubleClick) {
  PutInPlace();
  FocusHost();
  ShowAt();
  int doubles = 0;
  Edit->OnDblClick = [&](TObject*) { ++doubles; };
  App.RunFor(5000);  // well past the clock's start, where a press time of 0 would look recent
  const TPoint at = Edit->ClientToScreen(TPoint{10, 5});
  Host->LastPoint = at;
  Host->LastTime = static_cast<int>(GetTickCount());
  Input.Click(at);
  App.ProcessMessages();
  EXPECT_EQ(doubles, 1);
  // The host reports each press once: a press long after is a single one.
  App.RunFor(2000);
  Input.Click(at);
  App.ProcessMessages();
  EXPECT_EQ(doubles, 1);
}

TEST_F(DBEditGdInplaceTest, TabIsAskedForOnlyWhenTheHostWantsIt) {
  PutInPlace();
  ShowAt();
  EXPECT_EQ(Edit->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
  Host->WantsTab = true;
  EXPECT_NE(Edit->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
}

// The plain edit asks its host whether it may change its data.
TEST_F(DBEditGdInplaceTest, APlainEditIsReadOnlyWhenTheHostSaysSo) {
  auto* edit = new TCustomDBEditGd(Form.get());
  edit->OnUpdateData = [](TObject*, bool&) {};
  edit->SetParent(Host);
  edit->HandleNeeded();
  auto readOnly = [&] { return (GetWindowLongPtr(edit->Handle(), GWL_STYLE) & ES_READONLY) != 0; };
  Host->CanModify = false;
  edit->SetInplaceHost(Host);
  EXPECT_TRUE(readOnly());
  edit->SetInplaceHost(nullptr);
  EXPECT_FALSE(readOnly());
}

}  // namespace
