/*
 * Runs a find dialog over a data-aware grid's records. ShowGridFindDialog makes one dialog for the
 * program, and ShowFor points it at a grid, fills the column list from the grid's visible columns
 * and opens it. Choosing a column builds FSearchColumns, and changing the text resets
 * FColumnPosition and FFreshSearch. Each Find then runs Search, which tests cells with Matches and
 * moves with Step, column by column and then record by record, going on from the last match.
 */
#include "grid/DBGridGdFindDlgs.h"

#include "grid/base/PropFilerGd.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/ControlMessages.h"
#include "platform/controls/Dialogs.h"
#include "platform/os/Input.h"
#include "platform/rtl/Strings.h"

namespace grid {
namespace {

TDBGridGdFindDlg* FindDialog = nullptr;

// Entries of the match and direction lists.
enum { matchAnywhere, matchWholeField, matchStart };
// These values are item indexes of cbMatchinType and cbFindDirection: Loaded, Matches and the
// direction checks compare ItemIndex with them, so those lists' items must stand in this order.
enum { directionUp, directionDown, directionAll };
constexpr const char* AllColumnsEntry = "<全部>";

// Runs Change on Combo with its change event detached.
template <typename F>
void WithoutChangeEvent(TDBComboBoxGd* Combo, F Change) {
  // The handler is put back on both the normal and the throwing path, so a failing Change never
  // leaves the combo without it.
  const TNotifyEvent change = Combo->OnChange;
  Combo->OnChange = nullptr;
  try {
    Change();
  } catch (...) {
    Combo->OnChange = change;
    throw;
  }
  Combo->OnChange = change;
}

// Fills the column list: one entry per visible column of Grid, its title caption carrying the
// column, then the entry for every column; the keys are the same texts, so the user only chooses.
void FillColumnList(TDBComboBoxGd* Combo, TCustomDBGridGd* Grid) {
  // Both lists are cleared before filling; with a null Grid they stay empty, without even the
  // all-columns entry, and cbFindInChange then leaves nothing to search.
  TStrings* items = Combo->Items();
  TStrings* keys = Combo->KeyItems();
  items->BeginUpdate();
  keys->BeginUpdate();
  items->Clear();
  keys->Clear();
  if (Grid) {
    for (TColumnGd* column : Grid->VisibleColumns()) {
      items->AddObject(column->Title()->Caption(), column);
      keys->Add(column->Title()->Caption());
    }
    items->AddObject(AllColumnsEntry, nullptr);
    keys->Add(AllColumnsEntry);
  }
  items->EndUpdate();
  keys->EndUpdate();
}


}  // namespace
}  // namespace grid

static const classes::TPublished<TDBGridGdFindDlg, TForm> FindDlgInfo([](classes::TPublisher<TDBGridGdFindDlg>& p) {
#define FIELD(name) p.Field(#name, &TDBGridGdFindDlg::name)
  FIELD(Label1); FIELD(Label2); FIELD(cbMatchType); FIELD(Label3); FIELD(cbText); FIELD(cbFindIn);
  FIELD(cbMatchinType); FIELD(cbFindDirection); FIELD(cbCharCase); FIELD(cbUseFormat); FIELD(bFind); FIELD(bCancel);
#undef FIELD
  p.Method("cbTextChange", &TDBGridGdFindDlg::cbTextChange);
  p.Method("cbFindInChange", &TDBGridGdFindDlg::cbFindInChange);
  p.Method("bFindClick", &TDBGridGdFindDlg::bFindClick);
  p.Method("bCancelClick", &TDBGridGdFindDlg::bCancelClick);
  p.Method("FormKeyDown", &TDBGridGdFindDlg::FormKeyDown);
});

TDBGridGdFindDlg::TDBGridGdFindDlg(TComponent* AOwner) : TForm(AOwner) {}

TDBGridGdFindDlg::~TDBGridGdFindDlg() {
  SetSearchGrid(nullptr);
  DestroyComponents();
  // Only the global dialog's own destruction clears it, so GridFindDialog never returns a freed
  // form.
  if (grid::FindDialog == this) grid::FindDialog = nullptr;
}

void TDBGridGdFindDlg::Loaded() {
  TForm::Loaded();
  cbMatchinType->SetItemIndex(grid::matchAnywhere);
  cbFindDirection->SetItemIndex(grid::directionAll);
}

void TDBGridGdFindDlg::SetSearchGrid(TCustomDBGridGd* Grid) {
  if (FSearchGrid == Grid) return;
  if (FSearchGrid) FSearchGrid->RemoveFreeNotification(this);
  FSearchGrid = Grid;
  if (FSearchGrid) FSearchGrid->FreeNotification(this);
}

void TDBGridGdFindDlg::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSearchGrid && FSearchGrid) {
    // The grid's columns go with it: nothing listed may point at them any more.
    FSearchGrid = nullptr;
    FSearchColumns.clear();
    if (cbFindIn) grid::WithoutChangeEvent(cbFindIn, [this] { grid::FillColumnList(cbFindIn, nullptr); });
  }
}

void TDBGridGdFindDlg::ShowFor(TCustomDBGridGd* Grid, const std::string& Text, bool Modal) {
  FColumnPosition = -1;
  cbText->SetText(Text);
  SetSearchGrid(Grid);
  grid::WithoutChangeEvent(cbFindIn, [&] {
    grid::FillColumnList(cbFindIn, Grid);
    TColumnGd* current = Grid->SelectedField();
    int index = -1;
    // The first item whose caption equals the selected column's title is chosen, so of two columns
    // with the same caption the first wins; with no match the index stays -1 and cbFindInChange
    // falls back to all columns.
    for (int i = 0; current && i < cbFindIn->Items()->Count() && index < 0; ++i)
      if (cbFindIn->Items()->Strings(i) == current->Title()->Caption()) index = i;
    cbFindIn->SetItemIndex(index);
  });
  FFreshSearch = true;
  if (Visible()) Close();
  SetActiveControl(cbText);
  cbFindInChange(cbFindIn);
  if (Modal) {
    SetFormStyle(fsNormal);
    ShowModal();
  } else {
    SetFormStyle(fsStayOnTop);
    Show();
    SetFocus();
  }
}

void TDBGridGdFindDlg::cbFindInChange(TObject*) {
  const int last = cbFindIn->Items()->Count() - 1;
  // With no choice, the last entry (all columns) is used. With three visible columns last is 3:
  // index 3 searches all three, index 1 only the second. With an empty list last is -1, equal to
  // the unset index, and the search list stays empty.
  if (cbFindIn->ItemIndex() < 0) grid::WithoutChangeEvent(cbFindIn, [&] { cbFindIn->SetItemIndex(last); });
  FSearchColumns.clear();
  if (cbFindIn->ItemIndex() == last) {
    for (int i = 0; i < last; ++i) FSearchColumns.push_back(static_cast<TColumnGd*>(cbFindIn->Items()->Objects(i)));
  } else if (cbFindIn->ItemIndex() >= 0) {
    FSearchColumns.push_back(static_cast<TColumnGd*>(cbFindIn->Items()->Objects(cbFindIn->ItemIndex())));
  }
  cbTextChange(cbFindIn);
}

// Any change to the text or the column starts a new search: upward it begins at the last listed
// column, otherwise at the first; for example, position 2 for three columns searched upward.
void TDBGridGdFindDlg::cbTextChange(TObject*) {
  FFreshSearch = true;
  FColumnPosition =
      cbFindDirection->ItemIndex() == grid::directionUp ? static_cast<int>(FSearchColumns.size()) - 1 : 0;
}

void TDBGridGdFindDlg::bCancelClick(TObject*) { Close(); }

void TDBGridGdFindDlg::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  // A control that wants Enter or Escape for itself (a combo box with its list open, a text
  // being undone) keeps it.
  TWinControl* active = ActiveControl();
  // The key is first offered to the focused control with CM_WANTSPECIALKEY; a nonzero answer
  // leaves the key to that control.
  const bool claimed =
      (Key == VK_ESCAPE || Key == VK_RETURN) && active && active->Perform(CM_WANTSPECIALKEY, Key, 0) != 0;
  if (!claimed) {
    // Escape closes only a modeless dialog. Enter searches as the Find button does, and Key is
    // zeroed so the key goes no further.
    if (Key == VK_ESCAPE && !FormState().Contains(fsModal)) {
      Key = 0;
      Close();
    } else if (Key == VK_RETURN) {
      Key = 0;
      bFindClick(bFind);
    }
  }
  cbText->SetModified(false);
}

void TDBGridGdFindDlg::CMChildKey(TMessage& Message) {
  // The settings keep a choice at once: a data-aware list or check box would otherwise take
  // Escape to undo its unsaved change, where the user means to close the dialog. The text
  // keeps its own Escape, undoing what was typed.
  if (Message.WParam == VK_ESCAPE) {
    auto* control = reinterpret_cast<TWinControl*>(Message.LParam);
    for (TDBComboBoxGd* list : {cbFindIn, cbMatchinType, cbFindDirection})
      if (control == list) list->DataLink()->UpdateRecord();
    for (TDBCheckBoxGd* box : {cbCharCase, cbUseFormat})
      if (control == box) box->DataLink()->UpdateRecord();
  }
  TForm::CMChildKey(Message);
}

void TDBGridGdFindDlg::bFindClick(TObject*) {
  // A held Ctrl key (a negative GetKeyState, its high bit set) turns the chosen direction round
  // for this search only.
  const bool reverse = GetKeyState(VK_CONTROL) < 0;
  const std::string text = cbText->Text();
  if (cbText->Items()->IndexOf(text) < 0) cbText->Items()->Add(text);
  bool backward = cbFindDirection->ItemIndex() == grid::directionUp;
  if (reverse) backward = !backward;
  if (!Search(backward)) ShowMessage(Format(gdtexts::TextNotFound, {text}));
}

bool TDBGridGdFindDlg::Matches(TColumnGd* Column) {
  std::string cell;
  // With the format box checked the grid's display text is compared, otherwise the field's string;
  // a column without a field compares an empty string.
  if (cbUseFormat->Checked())
    cell = Column->CellDisplayText();
  else if (TField* field = Column->Field())
    cell = field->AsString();
  std::string text = cbText->Text();
  if (!cbCharCase->Checked()) {
    cell = AnsiUpperCase(cell);
    text = AnsiUpperCase(text);
  }
  switch (cbMatchinType->ItemIndex()) {
    case grid::matchWholeField: return cell == text;
    // True when the cell begins with the text: for cell ABCD and text AB the first two characters
    // are compared. A text longer than the cell never matches, and an empty text matches every
    // cell.
    case grid::matchStart: return cell.compare(0, text.size(), text) == 0;
    // An empty text is found nowhere: everything would "contain" it.
    default: return !text.empty() && cell.find(text) != std::string::npos;
  }
}

void TDBGridGdFindDlg::Step(TDataSet* DataSet, bool Backward) {
  // Past the last column, a forward step moves to the next record at column 0; before the first
  // column, a backward step moves to the prior record at the last column. With three columns,
  // position 2 forward calls Next and becomes 0.
  const int last = static_cast<int>(FSearchColumns.size()) - 1;
  if (!Backward) {
    if (FColumnPosition >= last) {
      DataSet->Next();
      FColumnPosition = 0;
    } else {
      ++FColumnPosition;
    }
  } else if (FColumnPosition <= 0) {
    DataSet->Prior();
    FColumnPosition = last;
  } else {
    --FColumnPosition;
  }
}

bool TDBGridGdFindDlg::Search(bool Backward) {
  TDataSource* source = FSearchGrid ? FSearchGrid->DataSource() : nullptr;
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  if (!dataSet || !dataSet->Active() || FSearchColumns.empty() || dataSet->IsEmpty()) return false;
  const int last = static_cast<int>(FSearchColumns.size()) - 1;
  FColumnPosition = std::clamp(FColumnPosition, 0, last);
  grid::TDisabledControls disabled(dataSet);
  const TCustomDBGridGd::TScreenPositionGd position = FSearchGrid->SaveScreenPosition();
  if (cbFindDirection->ItemIndex() == grid::directionAll && FFreshSearch) dataSet->First();
  // The current record is compared even where the data set already stands at an end (just
  // after First or Last); the walk ends when a step cannot move to another record.
  bool atEnd = false;
  const auto step = [&] {
    const TBookmark before = dataSet->Bookmark();
    // Only a step meant to change record can end the walk: it ends when the data set reports Bof
    // or Eof and still holds the bookmark it had before the step.
    const bool changesRecord = Backward ? FColumnPosition <= 0 : FColumnPosition >= last;
    Step(dataSet, Backward);
    atEnd = changesRecord && (Backward ? dataSet->Bof() : dataSet->Eof()) && dataSet->Bookmark() == before;
  };
  // A search that goes on from a match steps past it first, or the same cell would match again.
  if (!FFreshSearch) step();
  while (!atEnd) {
    TColumnGd* column = FSearchColumns[FColumnPosition];
    if (Matches(column)) {
      const TColumnsGdList& visible = FSearchGrid->VisibleColumns();
      const auto found = std::find(visible.begin(), visible.end(), column);
      if (found != visible.end())
        FSearchGrid->SetCol(static_cast<int>(found - visible.begin()) + FSearchGrid->IndicatorOffset());
      FFreshSearch = false;
      return true;
    }
    step();
  }
  FSearchGrid->RestoreScreenPosition(position);
  return false;
}

TDBGridGdFindDlg* GridFindDialog() { return grid::FindDialog; }

void ShowGridFindDialog(TCustomDBGridGd* Grid, const std::string& Text, bool Modal) {
  // The dialog is made once, owned by Application, and reused for every grid.
  if (!grid::FindDialog) grid::FindDialog = MakeForm<TDBGridGdFindDlg>(Application);
  grid::FindDialog->ShowFor(Grid, Text, Modal);
}
