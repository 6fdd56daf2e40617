/*
 * Lists the categories of the music library (ADOQuery2), the songs of the current one (ADOQuery1)
 * and the weekly time slots (ADOQuery3), all on the main window's connection set in FormCreate.
 * When another category becomes current, DataSource2DataChange reruns the song query and writes
 * the song count back into the category's "sum" through UpdateCategorySongCount. That method
 * clears FDataChangeHooked while it writes, so its own edit does not reload the songs. Song
 * imports go through AppendSong, and after a failure DiscardFailedSong removes the song's row by
 * the FPostedSong bookmark. A new slot is checked against the others with the typedo query before
 * it is appended, and changes to categories and slots end in ReselectTimeSlotIfOn.
 */
#include "app/musicset.h"

#include "app/Pictures.h"
#include "app/Unit1.h"
#include "app/Volume.h"
#include "app/week.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/os/Input.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/ShellApi.h"

// Set in FormCreate; the destructor clears it only while it still names that window.
TForm5* Form5 = nullptr;

// Publishes each component field and event handler under the member's own name; the macros turn
// the identifier into the string, so the two cannot differ.
static const classes::TPublished<TForm5, TForm> Form5Info([](classes::TPublisher<TForm5>& p) {
#define FIELD(name) p.Field(#name, &TForm5::name)
  FIELD(FcPanel1); FIELD(FcPanel3); FIELD(Image1); FIELD(FcLabel13); FIELD(FcRapidFireButton7);
  FIELD(FcSplitter1); FIELD(DBGridGd2); FIELD(FcPanel6); FIELD(DBGridGd1); FIELD(Splitter1); FIELD(FcPanel4);
  FIELD(DBGridGd3); FIELD(FcPanel5); FIELD(FcDateTimeEdit1); FIELD(FcDateTimeEdit2); FIELD(FcButtonEdit1);
  FIELD(FcEdit1); FIELD(FcEdit2); FIELD(FcBitBtn1); FIELD(ADOQuery1); FIELD(ADOQuery2); FIELD(ADOQuery3);
  FIELD(typedo); FIELD(DataSource1); FIELD(DataSource2); FIELD(DataSource3); FIELD(PopupMenu1);
  FIELD(PopupMenu2); FIELD(PopupMenu3); FIELD(N1); FIELD(N2); FIELD(N3); FIELD(N5); FIELD(N6); FIELD(N7);
  FIELD(N8); FIELD(N12); FIELD(N10); FIELD(N16); FIELD(N13); FIELD(N14); FIELD(N15); FIELD(FcOpenDialog1);
  FIELD(FcSelectFolderDialog1);
#undef FIELD
#define METHOD(name) p.Method(#name, &TForm5::name)
  METHOD(FormCreate); METHOD(FormActivate); METHOD(Image1MouseMove); METHOD(FcRapidFireButton7Click);
  METHOD(DataSource2DataChange); METHOD(ADOQuery1CalcFields); METHOD(DBGridGd2DrawColumnCell);
  METHOD(DBGridGd1MouseMove); METHOD(DBGridGd2MouseMove); METHOD(N1Click); METHOD(N2Click); METHOD(N3Click);
  METHOD(N5Click); METHOD(N6Click); METHOD(N7Click); METHOD(N8Click); METHOD(N12Click); METHOD(N10Click);
  METHOD(DBGridGd2DblClick); METHOD(FcButtonEdit1ButtonClick); METHOD(FcBitBtn1Click);
  METHOD(FcDateTimeEdit1KeyPress); METHOD(FcDateTimeEdit1KeyDown); METHOD(N16Click); METHOD(N14Click);
  METHOD(N15Click); METHOD(PopupMenu3Popup);
#undef METHOD
});

namespace {
// CategoryIsEditable refuses any change to the category whose whole stored name equals this.
constexpr const char* kAllMusic = "所有音乐";

// A closed data set counts as empty, so a list can be tested before it was ever opened.
bool IsEmpty(TDataSet* DataSet) { return !DataSet->Active() || DataSet->IsEmpty(); }

// Only closes the query and replaces its text; the caller sets any parameters of the new text and
// then opens it.
void Requery(TADOQuery* Query, const std::string& Sql) {
  Query->Close();
  Query->SQL()->Clear();
  Query->SQL()->Add(Sql);
}

void ShowError(const std::string& Text, const std::string& Caption) {
  Application->MessageBox(Text.c_str(), Caption.c_str(), MB_ICONERROR);
}
}  // namespace

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner) {}

// The global is cleared only when no newer window has taken it.
TForm5::~TForm5() {
  DestroyComponents();
  if (Form5 == this) Form5 = nullptr;
}

void TForm5::Loaded() {
  TForm::Loaded();
  app::SetTitlePicture(Image1, FcPanel3->Color());
  app::SetButtonGlyph(FcRapidFireButton7, app::TGlyphKind::Close);
}

void TForm5::FormCreate(TObject*) {
  Form5 = this;
  // The window's lists live in the main window's database.
  for (TADOQuery* q : {ADOQuery1, ADOQuery2, ADOQuery3, typedo}) q->SetConnection(Form1->ADOConnection1);
  // The weekday field is tied to the picker only when the picker window exists.
  if (Form3) Form3->SetSlotWeekdayField(FcButtonEdit1);
  Form1->Repaint();
  // ADOQuery1 is not opened here: the songs are listed by DataSource2DataChange once a category is
  // current.
  ADOQuery2->Open();
  ADOQuery3->Open();
}

void TForm5::FormActivate(TObject*) {
  // Example: on a screen 1080 high, with this window 400 high, lowest is 580. A main window at top
  // 700 moves up to 580, and this window stands at 638, its bottom at 1038.
  int lowest = Screen->Height() - Height() - 100;
  if (Form1->Top() > lowest) Form1->SetTop(lowest);
  SetTop(Form1->Top() + 58);
}

void TForm5::Image1MouseMove(TObject*, TShiftState, int, int) {
  ReleaseCapture();
  SendMessage(Handle(), WM_SYSCOMMAND, 0xF012, 0);
}

void TForm5::FcRapidFireButton7Click(TObject*) { Close(); }

// ================================================================ categories and songs

void TForm5::DataSource2DataChange(TObject*, TField*) {
  // Returns while UpdateCategorySongCount writes the current category, whose Edit and Post would
  // otherwise reload the songs midway. It also returns in any state other than browsing, such as
  // while a category is being appended or renamed.
  if (!FDataChangeHooked || ADOQuery2->State() != dsBrowse) return;
  // The pointer is held in place and the category list put aside while the songs load; all
  // of it comes back also when loading fails.
  TPoint at;
  // A rectangle of zero size at the pointer's position keeps the pointer there until the release
  // below frees it.
  GetCursorPos(&at);
  TRect still{at.X, at.Y, at.X, at.Y};
  ClipCursor(&still);
  DBGridGd2->SetEnabled(false);
  FcPanel6->SetVisible(true);
  Repaint();
  // The destructor runs on every way out, an exception from the queries included, so the grid, the
  // panel and the pointer always come back.
  struct TRelease {
    TForm5* Form;
    ~TRelease() {
      Form->DBGridGd2->SetEnabled(true);
      Form->FcPanel6->SetVisible(false);
      ClipCursor(nullptr);
    }
  } release{this};

  // Recorded before the repaint so that DBGridGd2DrawColumnCell draws the chosen row in lime.
  LoadedCategoryRow = ADOQuery2->RecNo();
  DBGridGd2->Repaint();
  int id = ADOQuery2->FieldByName("id")->AsInteger();
  // The category with id 1 lists the whole music table; any other lists the songs whose status
  // holds its id. For example, id 4 runs "where status=4".
  if (id == 1) {
    Requery(ADOQuery1, "select * from music");
  } else {
    Requery(ADOQuery1, "select * from music where status=:a");
    ADOQuery1->ParamByName("a")->SetValue(id);
  }
  ADOQuery1->Open();
  // The IsNull test catches the case the first one misses: a null sum reads as 0, so a null sum
  // with 0 songs found is still rewritten. A sum of 10 with 12 songs found is rewritten as 12.
  if (ADOQuery2->FieldByName("sum")->AsInteger() != ADOQuery1->RecordCount() || ADOQuery2->FieldByName("sum")->IsNull())
    UpdateCategorySongCount();
  ADOQuery1->Refresh();
}

void TForm5::UpdateCategorySongCount() {
  // Cleared so that the Edit, Post and Refresh below do not run DataSource2DataChange again.
  FDataChangeHooked = false;
  try {
    ADOQuery2->Edit();
    ADOQuery2->FieldByName("sum")->SetAsInteger(ADOQuery1->RecordCount());
    ADOQuery2->Post();
    ADOQuery2->Refresh();
  } catch (...) {
    FDataChangeHooked = true;
    throw;
  }
  FDataChangeHooked = true;
}

// The "no" column shows each song's position in the list, computed for each record as it is
// fetched.
void TForm5::ADOQuery1CalcFields(TDataSet* DataSet) { DataSet->FieldByName("no")->SetAsInteger(DataSet->RecNo()); }

void TForm5::DBGridGd2DrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumnGd* Column,
                                     TGridDrawState State) {
  // Only the font colour changes; the default drawing then paints the cell, so every cell of the
  // loaded category's row comes out lime.
  if (ADOQuery2->RecNo() == LoadedCategoryRow) DBGridGd2->Canvas()->Font()->SetColor(RGB(0, 255, 0));
  DBGridGd2->DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

void TForm5::DBGridGd1MouseMove(TObject*, TShiftState, int, int) {
  // The hint is the current song row's second field, or empty for an empty or closed list.
  DBGridGd1->SetHint(IsEmpty(ADOQuery1) ? std::string() : DBGridGd1->Fields(1)->AsString());
}

void TForm5::DBGridGd2MouseMove(TObject*, TShiftState, int, int) {
  DBGridGd2->SetHint(IsEmpty(ADOQuery2) ? std::string() : DBGridGd2->Fields(0)->AsString());
}

bool TForm5::CategoryNameIsFree(const std::string& Name) {
  // When the name is found, the current category also moves to the match.
  if (!ADOQuery2->Locate("name", Name, loCaseInsensitive)) return true;
  ShowError("该名称已经存在！", "错误");
  return false;
}

bool TForm5::CategoryIsEditable(const std::string& Action) {
  if (ADOQuery2->FieldByName("name")->AsString() != kAllMusic) return true;
  // Action goes into the message; "删除", for example, gives "不可删除！".
  Application->MessageBox(("不可" + Action + "！").c_str(), "提示", MB_ICONERROR);
  return false;
}

void TForm5::ReselectTimeSlotIfOn() {
  if (Form1->N22->Checked()) Form1->SelectCurrentTimeSlot();
}

void TForm5::N1Click(TObject*) {
  std::string name;
  // Cancelling, an empty name or a name already taken ends here, and nothing is appended.
  if (!InputQuery("新增分类", "分类名称：    ", name) || name.empty() || !CategoryNameIsFree(name)) return;
  ADOQuery2->Append();
  ADOQuery2->FieldByName("name")->SetAsString(name);
  ADOQuery2->Post();
}

void TForm5::N2Click(TObject*) {
  if (!CategoryIsEditable("修改")) return;
  std::string old = ADOQuery2->FieldByName("name")->AsString();
  std::string name = old;
  if (!InputQuery("修改分类", "原名称：" + Trim(old) + "     ", name) || name.empty() || !CategoryNameIsFree(name))
    return;
  ADOQuery2->Edit();
  ADOQuery2->FieldByName("name")->SetAsString(name);
  ADOQuery2->Post();
}

void TForm5::N3Click(TObject*) {
  if (!CategoryIsEditable("删除")) return;
  // The id is taken first. The category's songs, its slots and the main window's resume row are
  // all removed before the category row itself.
  int id = ADOQuery2->FieldByName("id")->AsInteger();
  if (!IsEmpty(ADOQuery1)) {
    // Every listed song of the category is selected, so the grid's delete removes them all.
    DBGridGd1->SelectedRows()->SelectAll();
    DBGridGd1->SelectedRows()->Delete();
  }
  // Delete moves to the following row by itself, so Next runs only when a row stays. For id 5, a
  // slot list 5, 7, 5 loses its first row, skips 7 and loses the last.
  ADOQuery3->First();
  while (!ADOQuery3->Eof()) {
    if (ADOQuery3->FieldByName("idset")->AsInteger() == id)
      ADOQuery3->Delete();
    else
      ADOQuery3->Next();
  }
  TADOQuery* resume = Form1->ADOQuery3_music_po;
  // Only the first resume row with this idset is removed.
  if (!IsEmpty(resume) && resume->Locate("idset", id, loCaseInsensitive)) resume->Delete();
  ADOQuery2->Delete();
  ReselectTimeSlotIfOn();
}

// Reads the file's media length first and refreshes the list after the append.
void TForm5::AppendSong(const std::string& Path) { AppendSong(Path, GetMediaLengthText(Path), true); }

void TForm5::AppendSong(const std::string& Path, const std::string& Length, bool ListRefresh) {
  // Cleared before and after, so DiscardFailedSong only ever sees the bookmark of the song in
  // progress.
  FPostedSong.clear();
  // The song goes into the current category's id.
  AppendSongTo(ADOQuery1, Path, Length, ADOQuery2->FieldByName("id")->AsInteger(), ListRefresh, &FPostedSong);
  Repaint();
  FPostedSong.clear();
}

void TForm5::DiscardFailedSong() {
  TBookmark posted;
  // Swapping takes the bookmark out at once, so a second call finds it empty.
  std::swap(posted, FPostedSong);
  try {
    // A row not yet posted is cancelled; a posted one is deleted only while its bookmark is still
    // valid.
    if (ADOQuery1->State() == dsInsert || ADOQuery1->State() == dsEdit) {
      ADOQuery1->Cancel();
    } else if (!posted.empty() && ADOQuery1->BookmarkValid(posted)) {
      // Failed after its post (reading the list anew, say): the row goes again, found by its
      // bookmark rather than taken to be the current one.
      ADOQuery1->GotoBookmark(posted);
      ADOQuery1->Delete();
    }
  } catch (const Exception&) {
    // The list cannot be written now; the failure was reported already.
  }
}

void TForm5::N5Click(TObject*) {
  if (!FcOpenDialog1->Execute()) return;
  TStrings* files = FcOpenDialog1->Files();
  // Each file is added on its own. A failure is shown and logged, its row is dropped, and the loop
  // goes on to the next file.
  for (int i = 0; i < files->Count(); ++i) {
    std::string path = (*files)[i];
    try {
      AppendSong(path);
    } catch (const Exception& e) {
      DiscardFailedSong();
      ShowError("添加文件歌曲列表异常！\r" + e.Message(), "错误");
      Form1->WriteErrorLog("添加文件歌曲列表异常！ " + e.Message() + " " + path);
    }
  }
  // The count is written once, after all the files.
  UpdateCategorySongCount();
}

void TForm5::N6Click(TObject*) {
  if (!FcSelectFolderDialog1->Execute()) return;
  std::string folder = FcSelectFolderDialog1->GetSelectedPathName();
  std::string name;
  TFolderImport end;
  try {
    // A file that does not answer is only logged: a message box for each would hold the rest of
    // a share that stopped answering.
    end = AddFolderSongs(
        folder, false, name,
        [this](const std::string& Path, const std::string& Length) { AppendSong(Path, Length, false); },
        [](const std::string& Path, const std::string& Reason) {
          Form1->WriteErrorLog("添加文件夹歌曲列表异常！  " + Reason + ": " + Path);
        });
    // A GivenUp end is logged here with the folder; its message box waits until the count is
    // written.
    if (end.End == TFolderImport::GivenUp) Form1->WriteErrorLog("添加文件夹歌曲列表异常！  " + end.Reason + ": " + folder);
    // A Stopped import is not refreshed here; the other ends reread the list.
    if (end.End != TFolderImport::Stopped) ADOQuery1->Refresh();
  } catch (const Exception& e) {
    // The half-added song goes and the list is reread. The log then names the path built from the
    // folder and the name as the import left it.
    DiscardFailedSong();
    RefreshAfterFailedImport(ADOQuery1);
    ShowError("添加文件夹歌曲列表异常！\r" + e.Message(), "错误");
    Form1->WriteErrorLog("添加文件夹歌曲列表异常！  " + e.Message() + " " + PathInFolder(folder, name));
    // Returns without writing the count.
    return;
  }
  UpdateCategorySongCount();
  // An import that ended early says so once, as one that fails does; the songs before it stay.
  if (end.End == TFolderImport::GivenUp) ShowError("添加文件夹歌曲列表异常！\r" + end.Reason, "错误");
}

void TForm5::DeleteSelectedSongs() {
  // Deletes the selected rows and then writes the category's new count.
  DBGridGd1->SelectedRows()->Delete();
  UpdateCategorySongCount();
}

void TForm5::N7Click(TObject*) {
  if (IsEmpty(ADOQuery1)) return;
  DeleteSelectedSongs();
}

void TForm5::N8Click(TObject*) {
  if (IsEmpty(ADOQuery1)) return;
  // All rows are selected first, so the whole list goes.
  DBGridGd1->SelectedRows()->SelectAll();
  DeleteSelectedSongs();
}

void TForm5::N12Click(TObject*) {
  if (IsEmpty(ADOQuery1)) return;
  // The files are recycled first through the main window, then the rows are removed here and the
  // count rewritten.
  Form1->RecycleSelectedFiles("1", Form1->ADOTable1, DBGridGd1, ADOQuery1);
  DeleteSelectedSongs();
}

void TForm5::N10Click(TObject*) {
  if (IsEmpty(ADOQuery1)) return;
  // Example: a song at D:\music\a.mp3 gives "/e,/select,D:\music\a.mp3", which opens Explorer with
  // that file selected.
  std::string params = "/e,/select," + ADOQuery1->FieldByName("namepath")->AsString();
  ShellExecuteA(nullptr, nullptr, "explorer.exe", params.c_str(), nullptr, SW_SHOWNORMAL);
}

// ================================================================ weekly time slots

void TForm5::DBGridGd2DblClick(TObject*) {
  if (IsEmpty(ADOQuery2) || !FcPanel4->Showing() || ADOQuery2->State() != dsBrowse) return;
  // A category with no songs clears both fields, so FcBitBtn1Click refuses it with its "请选择类别"
  // message.
  if (ADOQuery2->FieldByName("sum")->AsInteger() > 0) {
    FcEdit2->SetText(ADOQuery2->FieldByName("id")->AsString());
    FcEdit1->SetText(ADOQuery2->FieldByName("name")->AsString());
  } else {
    FcEdit2->SetText("");
    FcEdit1->SetText("");
  }
}

void TForm5::FcButtonEdit1ButtonClick(TObject*) {
  std::string week = Trim(FcButtonEdit1->Text());
  // An empty field opens the picker with all seven days, "1 2 3 4 5 6 7".
  Form3->ShowFor(week.empty() ? "1 2 3 4 5 6 7" : week);
}

// Setting the key to 0 swallows the typed character.
void TForm5::FcDateTimeEdit1KeyPress(TObject*, char32_t& Key) { Key = 0; }

void TForm5::FcDateTimeEdit1KeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_DELETE) Key = 0;
}

bool TForm5::SlotQueryFindsRows(const std::string& Sql,
                                const std::vector<std::pair<std::string, std::string>>& Times) {
  // Weekday k of the editor's set gives the pattern "%k%"; the missing ones match no set.
  std::vector<std::string> days;
  // Example: "1 3 5" yields days 1, 3 and 5. Extra blanks between entries are trimmed away, and at
  // most seven days are taken.
  std::string rest = Trim(FcButtonEdit1->Text());
  while (!rest.empty() && days.size() < 7) {
    size_t blank = rest.find(' ');
    days.push_back(Trim(rest.substr(0, blank)));
    rest = blank == std::string::npos ? std::string() : Trim(rest.substr(blank));
  }
  Requery(typedo, Sql + " and (week like :w1 or week like :w2 or week like :w3 or week like :w4 or "
                        "week like :w5 or week like :w6 or week like :w7)");
  for (const auto& [param, value] : Times) typedo->ParamByName(param)->SetValue(value);
  for (size_t k = 0; k < 7; ++k)
    typedo->ParamByName("w" + IntToStr(static_cast<int>(k + 1)))->SetValue("%" + (k < days.size() ? days[k] : "8") + "%");
  typedo->Open();
  return !typedo->IsEmpty();
}

void TForm5::FcBitBtn1Click(TObject*) {
  if (Trim(FcEdit2->Text()).empty()) return ShowError("请选择类别！\r\r没有歌曲不能选择！", "错误");
  double start = FcDateTimeEdit1->Time(), end = FcDateTimeEdit2->Time();
  // Only the time of day counts. An end of 08:00 against a start of 08:00 is refused, and so is
  // 07:59.
  if (end - static_cast<long long>(end) <= start - static_cast<long long>(start))
    return ShowError("开始时间不能大于或等于结束时间！", "时间段错误");
  if (Trim(FcButtonEdit1->Text()).empty()) return ShowError("运行星期不能为空！", "星期错误");
  std::string from = FormatDateTime("hh:nn:ss", start), to = FormatDateTime("hh:nn:ss", end);
  // A slot that holds the new start, then any other that overlaps the new one: one starting
  // exactly where another ends is fine, and so is a slot on other weekdays.
  if (SlotQueryFindsRows("select * from musictype_do where (starttime<=:a and endtime>:b)", {{"a", from}, {"b", from}}))
    return ShowError("已有时间段包含此起始时间和星期！", "错误");
  // Example: against a slot from 08:00 to 09:00, a new slot from 07:30 to 08:30 is caught here,
  // since 08:00 is before 08:30 and 09:00 is after 07:30.
  if (SlotQueryFindsRows("select * from musictype_do where (starttime<:c and endtime>:a)", {{"a", from}, {"c", to}}))
    return ShowError("已有时间段与此结束时间段和星期重合！", "错误");
  ADOQuery3->Append();
  ADOQuery3->FieldByName("starttime")->SetAsString(from);
  ADOQuery3->FieldByName("endtime")->SetAsString(to);
  ADOQuery3->FieldByName("week")->SetAsString(FcButtonEdit1->Text());
  // FcEdit2 holds the category id that DBGridGd2DblClick put there.
  ADOQuery3->FieldByName("idset")->SetAsInteger(StrToInt(Trim(FcEdit2->Text())));
  ADOQuery3->FieldByName("idsetname")->SetAsString(FcEdit1->Text());
  ADOQuery3->Post();
  // The fields are emptied, so the next slot needs a category chosen again.
  FcEdit1->SetText("");
  FcEdit2->SetText("");
  // Reopening the slot list shows the new slot read back from the database.
  N16Click(this);
  ReselectTimeSlotIfOn();
}

void TForm5::N16Click(TObject*) {
  // Closing and opening rereads the slots from the database.
  ADOQuery3->Close();
  ADOQuery3->Open();
}

void TForm5::N14Click(TObject*) {
  if (IsEmpty(ADOQuery3)) return;
  DBGridGd3->SelectedRows()->Delete();
  ReselectTimeSlotIfOn();
}

void TForm5::N15Click(TObject*) {
  if (IsEmpty(ADOQuery3)) return;
  DBGridGd3->SelectedRows()->SelectAll();
  DBGridGd3->SelectedRows()->Delete();
  ReselectTimeSlotIfOn();
}

void TForm5::PopupMenu3Popup(TObject*) {
  bool any = !IsEmpty(ADOQuery3);
  // All three slot items follow whether the list has rows.
  for (TMenuItem* item : {N13, N14, N15}) item->SetEnabled(any);
}
