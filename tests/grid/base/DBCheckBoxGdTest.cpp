// The data-aware check box: the state a field's value stands for, the user's toggle and what
// it writes, its own value without a field, and its painting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "grid/base/DBCtrlsGd.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// Each test has a one-row table with a string field "answer" holding "yes" and a boolean field
// "flag" that is never set, a check box that counts OnClick, and an edit to move focus to.
class DBCheckBoxGdTest : public test::HeadlessTest {
 protected:
  DBCheckBoxGdTest() {
    Table.FieldDefs()->Add("answer", ftString, 10);
    // The appended row never sets flag, so it starts null.
    Table.FieldDefs()->Add("flag", ftBoolean);
    Table.CreateDataSet();
    Table.Append();
    Table.FieldByName("answer")->SetAsString("yes");
    Table.Post();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 420, 200);
    Source = new TDataSource(Form.get());
    Source->SetDataSet(&Table);
    Box = new TDBCheckBoxGd(Form.get());
    Box->SetParent(Form.get());
    Box->SetLeft(10);
    Box->SetTop(10);
    Box->SetCaption("Answer");
    // Counts every click event, so tests can check that a toggle fires exactly one.
    Box->OnClick = [this](TObject*) { ++Clicks; };
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 100, 100, 21);
    Form->Show();
    App.ProcessMessages();
  }
  ~DBCheckBoxGdTest() override { Form.reset(); }
  // Binds the box to a field of the single row. Until this is called the box works without data.
  void Bind(const char* Field) {
    Box->SetDataSource(Source);
    Box->SetDataField(Field);
  }
  // (6,8) is near the left edge, where the check square sits with the default alignment.
  void ClickBox() {
    Input.Click(Box->Handle(), TPoint{6, 8});
    App.ProcessMessages();
  }
  // Tests read the table only after this, once the box has lost focus to the edit.
  void Leave() {
    Other->SetFocus();
    App.ProcessMessages();
  }
  std::string Answer() { return Table.FieldByName("answer")->AsString(); }

  TMemoryDataSet Table{nullptr};
  std::unique_ptr<TForm> Form;
  TDataSource* Source = nullptr;
  TDBCheckBoxGd* Box = nullptr;
  TEdit* Other = nullptr;
  test::TInputDriver Input;
  int Clicks = 0;
};

// ValueChecked and ValueUnchecked hold alternatives separated by semicolons. "yes" matches "Yes"
// regardless of case, and a toggle writes the first alternative of the new state, "N" or "Y".
TEST_F(DBCheckBoxGdTest, AlternativesMatchInAnyCaseAndTheFirstIsWritten) {
  Box->SetValueChecked("Y;Yes");
  Box->SetValueUnchecked("N; No");
  Bind("answer");
  EXPECT_EQ(Box->State(), cbChecked);
  Clicks = 0;
  ClickBox();  // an unfocused box: the focus first, and one toggle
  EXPECT_EQ(Box->State(), cbUnchecked);
  EXPECT_EQ(Clicks, 1);
  Leave();
  EXPECT_EQ(Answer(), "N");
  ClickBox();
  Leave();
  EXPECT_EQ(Answer(), "Y");
  // A text in neither list shows grayed; a toggle writes the first checked alternative.
  Table.Edit();
  Table.FieldByName("answer")->SetAsString("maybe");
  Table.Post();
  EXPECT_EQ(Box->State(), cbGrayed);
  ClickBox();
  Leave();
  EXPECT_EQ(Answer(), "Y");
}

// A null boolean field shows grayed. Without AllowGrayed one click goes straight to checked, and
// leaving writes true.
TEST_F(DBCheckBoxGdTest, ANullFieldShowsGrayedAndOneClickChecksIt) {
  Bind("flag");
  EXPECT_EQ(Box->State(), cbGrayed);
  ClickBox();
  EXPECT_EQ(Box->State(), cbChecked);
  Leave();
  EXPECT_TRUE(Table.FieldByName("flag")->AsBoolean());
}

// With AllowGrayed, clicks cycle unchecked, grayed, checked, unchecked and back. Leaving on grayed
// stores null in the field.
TEST_F(DBCheckBoxGdTest, WithAllowGrayedClicksCycleAndGrayedClearsTheField) {
  Table.Edit();
  Table.FieldByName("flag")->SetAsBoolean(false);
  Table.Post();
  Box->SetAllowGrayed(true);
  Bind("flag");
  EXPECT_EQ(Box->State(), cbUnchecked);
  // The cycle starts from unchecked because the field was set to false above.
  const TCheckBoxState cycle[] = {cbGrayed, cbChecked, cbUnchecked, cbGrayed};
  for (TCheckBoxState expected : cycle) {
    ClickBox();
    EXPECT_EQ(Box->State(), expected);
  }
  Leave();
  EXPECT_TRUE(Table.FieldByName("flag")->IsNull());
}

// With no data field, the data link keeps an unbound value that starts false. Space on the focused
// box checks it, fires one click, and the value is true after leaving.
TEST_F(DBCheckBoxGdTest, ADataIndependentBoxKeepsItsOwnBooleanValue) {
  EXPECT_EQ(Box->State(), cbUnchecked);
  EXPECT_EQ(Box->DataLink()->UnboundValue(), Variant(false));
  Box->SetFocus();
  App.ProcessMessages();
  Clicks = 0;
  Input.Key(VK_SPACE);
  App.ProcessMessages();
  EXPECT_EQ(Box->State(), cbChecked);
  EXPECT_EQ(Clicks, 1);
  Leave();
  EXPECT_EQ(Box->DataLink()->UnboundValue(), Variant(true));
  // Set in code, the state is written at once.
  Box->SetState(cbGrayed);
  EXPECT_TRUE(VarIsNull(Box->DataLink()->UnboundValue()));
  // SetState from code writes at once: grayed stores null, and IsStateStored reports true.
  EXPECT_TRUE(Box->IsStateStored());
}

// Esc right after a click restores the state from before the toggle, grayed for the null field. A
// WM_CANCELMODE between press and release drops the pushed look, and the release toggles nothing.
TEST_F(DBCheckBoxGdTest, EscTakesBackAToggleAndCancelModeDropsAHeldClick) {
  Bind("flag");
  ClickBox();
  EXPECT_EQ(Box->State(), cbChecked);
  Input.Key(VK_ESCAPE);
  App.ProcessMessages();
  EXPECT_EQ(Box->State(), cbGrayed);
  // A press, then the cancel-mode notice (a menu or a dialog came up), then the release.
  Input.MoveTo(Box->Handle(), TPoint{6, 8});
  Input.Press();
  App.ProcessMessages();
  EXPECT_TRUE(Box->Pushed());
  SendMessage(Box->Handle(), WM_CANCELMODE, 0, 0);
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(Box->State(), cbGrayed);
  EXPECT_FALSE(Box->Pushed());
}

// GetLayout gives the check square and the caption area. By default the square is at the left and
// the caption starts 5 pixels to its right. With left-justified text the square moves to the right
// edge and the caption ends 5 pixels before it. The square is vertically centred, and integer
// division rounds its top down.
TEST_F(DBCheckBoxGdTest, TheCaptionSitsFivePixelsFromTheBox) {
  TRect box, area;
  Box->GetLayout(box, area);
  EXPECT_EQ(box.Left, 0);
  EXPECT_EQ(area.Left, box.Right + 5);
  Box->SetAlignment(taLeftJustify);
  Box->GetLayout(box, area);
  EXPECT_EQ(box.Right, Box->ClientWidth());
  EXPECT_EQ(area.Left, 0);
  EXPECT_EQ(area.Right, box.Left - 5);
  EXPECT_EQ(box.Top, (Box->ClientHeight() - box.Height()) / 2);
}

TEST_F(DBCheckBoxGdTest, ThreeStatesFlatAnd3DEnabledAndDisabled) {
  // The fixture's own box is hidden so it does not overlap the grid at (10,10).
  Box->SetVisible(false);
  // Rows: 3D enabled, 3D disabled, flat enabled, flat disabled; columns: the three states.
  TDBCheckBoxGd* boxes[4][3];
  const char* captions[] = {"未选", "选中", "不定"};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) {
      auto* b = new TDBCheckBoxGd(Form.get());
      b->SetParent(Form.get());
      b->SetBounds(10 + col * 130, 10 + row * 24, 120, 17);
      b->SetCaption(captions[col]);
      b->SetAllowGrayed(true);
      // The column index is cast to the state, so the columns follow the enum order. Later checks
      // index the columns by cbUnchecked and cbChecked.
      b->SetState(static_cast<TCheckBoxState>(col));
      b->SetFlat(row >= 2);
      b->SetEnabled(row % 2 == 0);
      boxes[row][col] = b;
    }
  App.ProcessMessages();
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(shot, std::string(dir) + "/db-check-boxes.png");
  const TPoint form{Form->Left(), Form->Top()};
  // Dark pixels inside each box: the check mark's.
  auto ink = [&](TDBCheckBoxGd* b) {
    TRect r, area;
    b->GetLayout(r, area);
    const TPoint at = b->ClientToScreen(TPoint{r.Left, r.Top});
    int dark = 0;
    // The scan skips 3 pixels inside each side of the square so the frame is not counted. A pixel
    // is dark when its low (blue) byte is below 0x50.
    for (int y = 3; y < r.Height() - 3; ++y)
      for (int x = 3; x < r.Width() - 3; ++x)
        if ((shot.Get(at.X - form.X + x, at.Y - form.Y + y) & 0xFF) < 0x50) ++dark;
    return dark;
  };
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ink(boxes[row][cbUnchecked]), 0);
    // A visible check mark is required only on the enabled rows, 0 and 2.
    if (row % 2 == 0) {
      EXPECT_GT(ink(boxes[row][cbChecked]), 5);
    }
  }
  // A disabled caption is embossed: white beside the grey text.
  auto whiteInCaption = [&](TDBCheckBoxGd* b) {
    TRect r, area;
    b->GetLayout(r, area);
    const TPoint at = b->ClientToScreen(TPoint{area.Left, 0});
    int white = 0;
    // Scans the first 30 columns of the caption area over the box's full height. Near-white means
    // all three channels are above 0xE8.
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < 30; ++x)
        if (const uint32_t c = shot.Get(at.X - form.X + x, at.Y - form.Y + y);
            (c >> 16 & 0xFF) > 0xE8 && (c >> 8 & 0xFF) > 0xE8 && (c & 0xFF) > 0xE8)
          ++white;
    return white;
  };
  // Row 0 is the enabled 3D box and row 1 the disabled 3D box, both unchecked.
  EXPECT_EQ(whiteInCaption(boxes[0][0]), 0);
  EXPECT_GT(whiteInCaption(boxes[1][0]), 5);
}

}  // namespace
