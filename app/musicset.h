#pragma once
// The music-category window: the categories of the music library and the songs of each,
// importing songs into a category, and the weekly time slots that tie a category to a daily
// window on chosen weekdays. Each opening makes a new window owned by the main window; Form5
// names the newest.
#include <string>

#include "controls/base/FcButton.h"
#include "controls/base/FcLabel.h"
#include "controls/base/FcPanel.h"
#include "controls/base/FcSplit.h"
#include "controls/input/FcBtnEdt.h"
#include "controls/input/FcEdit.h"
#include "controls/input/FcPopups.h"
#include "controls/input/FcSpnEdt.h"
#include "controls/shell/FcShellDialogs.h"
#include "grid/DBGridGd.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/data/ADODB.h"

class TForm5 : public TForm {
 public:
  explicit TForm5(TComponent* AOwner);
  ~TForm5() override;

  TFcPanel* FcPanel1 = nullptr;
  TFcPanel* FcPanel3 = nullptr;
  TImage* Image1 = nullptr;
  TFcLabel* FcLabel13 = nullptr;
  TFcRapidFireButton* FcRapidFireButton7 = nullptr;
  TFcSplitter* FcSplitter1 = nullptr;
  TDBGridGd* DBGridGd2 = nullptr;
  TFcPanel* FcPanel6 = nullptr;
  TDBGridGd* DBGridGd1 = nullptr;
  TSplitter* Splitter1 = nullptr;
  TFcPanel* FcPanel4 = nullptr;
  TDBGridGd* DBGridGd3 = nullptr;
  TFcPanel* FcPanel5 = nullptr;
  TFcDateTimeEdit* FcDateTimeEdit1 = nullptr;
  TFcDateTimeEdit* FcDateTimeEdit2 = nullptr;
  TFcButtonEdit* FcButtonEdit1 = nullptr;
  TFcEdit* FcEdit1 = nullptr;
  TFcEdit* FcEdit2 = nullptr;
  TFcBitBtn* FcBitBtn1 = nullptr;
  TADOQuery* ADOQuery1 = nullptr;
  TADOQuery* ADOQuery2 = nullptr;
  TADOQuery* ADOQuery3 = nullptr;
  TADOQuery* typedo = nullptr;
  TDataSource* DataSource1 = nullptr;
  TDataSource* DataSource2 = nullptr;
  TDataSource* DataSource3 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TPopupMenu* PopupMenu3 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* N5 = nullptr;
  TMenuItem* N6 = nullptr;
  TMenuItem* N7 = nullptr;
  TMenuItem* N8 = nullptr;
  TMenuItem* N12 = nullptr;
  TMenuItem* N10 = nullptr;
  TMenuItem* N16 = nullptr;
  TMenuItem* N13 = nullptr;
  TMenuItem* N14 = nullptr;
  TMenuItem* N15 = nullptr;
  TFcOpenDialog* FcOpenDialog1 = nullptr;
  TFcSelectFolderDialog* FcSelectFolderDialog1 = nullptr;

  // The row number of the category whose songs are listed (drawn in lime).
  int LoadedCategoryRow = 0;

  // The title picture and the close button's glyph, once the definition is read.
  void Loaded() override;
  void FormCreate(TObject* Sender);
  // Keeps the main window high enough for this window to stand 58 pixels below its top.
  void FormActivate(TObject* Sender);
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FcRapidFireButton7Click(TObject* Sender);

  // ---- categories and songs ----
  // Another category became current: its songs are listed.
  void DataSource2DataChange(TObject* Sender, TField* Field);
  void ADOQuery1CalcFields(TDataSet* DataSet);
  void DBGridGd2DrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumnGd* Column,
                               TGridDrawState State);
  void DBGridGd1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void DBGridGd2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  // The number of listed songs into the current category's "sum".
  void UpdateCategorySongCount();
  // False (after saying so) when another category has that name, whatever its letter case.
  bool CategoryNameIsFree(const std::string& Name);
  // False (after saying so) for "所有音乐", which cannot be renamed or deleted.
  bool CategoryIsEditable(const std::string& Action);
  // The main window follows the slots at once while slot playback is on.
  void ReselectTimeSlotIfOn();
  void N1Click(TObject* Sender);
  void N2Click(TObject* Sender);
  void N3Click(TObject* Sender);
  void N5Click(TObject* Sender);
  void N6Click(TObject* Sender);
  void N7Click(TObject* Sender);
  void N8Click(TObject* Sender);
  void N12Click(TObject* Sender);
  void N10Click(TObject* Sender);

  // ---- weekly time slots ----
  // Takes the current category (one that has songs) for the next slot.
  void DBGridGd2DblClick(TObject* Sender);
  // The weekday field is edited in the weekday picker.
  void FcButtonEdit1ButtonClick(TObject* Sender);
  // "增加": checks the slot and adds it.
  void FcBitBtn1Click(TObject* Sender);
  // The two time edits take no typing and no Delete: times come from the clock face.
  void FcDateTimeEdit1KeyPress(TObject* Sender, char32_t& Key);
  void FcDateTimeEdit1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void N16Click(TObject* Sender);
  void N14Click(TObject* Sender);
  void N15Click(TObject* Sender);
  void PopupMenu3Popup(TObject* Sender);

 private:
  // Appends a song of the current category; a file whose length cannot be read leaves no row.
  void AppendSong(const std::string& Path);
  void AppendSong(const std::string& Path, const std::string& Length, bool ListRefresh);
  // Drops a song whose import failed: the pending insert, or the row once it was posted.
  void DiscardFailedSong();
  // The row the song being added was posted as (empty before its post and once it is gone).
  TBookmark FPostedSong;
  // Deletes the songs selected in the song list and recounts the category.
  void DeleteSelectedSongs();
  // The slots of the list that overlap the one in the editor on a shared weekday; Sql's
  // parameters are a..d (times) and w1..w7 (weekday patterns).
  bool SlotQueryFindsRows(const std::string& Sql, const std::vector<std::pair<std::string, std::string>>& Times);
  bool FDataChangeHooked = true;
};

extern TForm5* Form5;
