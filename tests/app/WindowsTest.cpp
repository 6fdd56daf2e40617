// The three windows as their definitions lay them out, shown on the headless presenter.
#include "app/Locale.h"
#include "app/musicset.h"
#include "platform/graphics/Bitmap.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace apptest;

TEST_F(AppTest, TheWindowsComeFromTheirDefinitions) {
  WriteConfig({{"自动运行", "是"}});
  AddTask({.Name = "早间广播", .PTime = "08:30:00"});
  StartProgram();
  EXPECT_EQ(Form1->ClientWidth(), 290);
  EXPECT_EQ(Form1->ClientHeight(), 213);
  EXPECT_EQ(Form2->ClientWidth(), 247);
  EXPECT_EQ(Form2->ClientHeight(), 314);
  EXPECT_EQ(Form3->ClientWidth(), 207);
  EXPECT_EQ(Form3->ClientHeight(), 136);
  EXPECT_EQ(Form1->FcPageControl1->TabCount(), 4);
  EXPECT_EQ(Form1->FcSpinEdit1->Max(), 10);
  // The timers as the window starts: only the slot watch runs, with the start-up recompute
  // and the scheduler of automatic mode.
  EXPECT_EQ(Form1->Timer2->Interval(), 1000u);
  EXPECT_EQ(Form1->Timer1->Interval(), 100u);
  EXPECT_EQ(Form1->T_music_vo_add->Interval(), 300u);
  EXPECT_EQ(Form1->moreplaydoin->Interval(), 1500u);
  EXPECT_TRUE(Form1->moreplaydoin->Enabled());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_TRUE(Form2->Timer3->Enabled());
  EXPECT_FALSE(Form2->Timer1->Enabled());
  EXPECT_EQ(Form2->FcSpinner1->Value(), 1);
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Form2->FcDateTimeEdit4->Time()), "07:50:00");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Form2->FcDateTimeEdit6->Time()), "22:50:00");
  EXPECT_TRUE(Form1->N18->Checked());
  EXPECT_TRUE(Form1->N17->Checked());
  App.RunFor(2 * test::kSecond);
  for (TForm* form : std::initializer_list<TForm*>{Form1, Form2, Form3}) {
    form->Show();
    App.ProcessMessages();
    if (const char* dir = getenv("OSTROVEL_WINDOW_PNGS"))
      test::SavePng(App.Presenter().Snapshot(form->Handle()), std::string(dir) + "/" + form->ClassName() + ".png");
    form->Hide();
  }
}

// Every glyph button of the three windows carries its two-cell picture and shows it; each
// title strip shows its picture, stretched from white at the left to the strip's colour.
TEST_F(AppTest, TheButtonsAndTitleStripsShowTheirPictures) {
  WriteConfig({{"自动运行", "是"}});
  StartProgram();
  for (TForm* form : std::initializer_list<TForm*>{Form1, Form2, Form3}) {
    form->Show();
    App.ProcessMessages();
    gdi::TSurface shot = App.Presenter().Snapshot(form->Handle());
    const TPoint origin = form->ClientToScreen({0, 0});
    auto at = [&](TControl* Control, int X, int Y) {
      TPoint p = Control->ClientToScreen({X, Y});
      return gdi::ColorOfPixel(shot.Get(p.X - origin.X, p.Y - origin.Y));
    };
    int buttons = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) {
      auto* button = dynamic_cast<TFcRapidFireButton*>(form->Components(i));
      if (!button) continue;
      ++buttons;
      EXPECT_EQ(button->NumGlyphs(), 2) << button->Name();
      EXPECT_EQ(button->Glyph()->Width(), 32) << button->Name();
      if (!button->Visible()) continue;
      int drawn = 0;
      for (int y = 0; y < button->Height(); ++y)
        for (int x = 0; x < button->Width(); ++x) drawn += at(button, x, y) != ColorToRGB(button->Color());
      EXPECT_GE(drawn, 10) << form->Name() << "." << button->Name() << " shows no picture";
    }
    EXPECT_GT(buttons, 0) << form->Name();
    auto* image = dynamic_cast<TImage*>(form->FindComponent("Image1"));
    ASSERT_NE(image, nullptr) << form->Name();
    EXPECT_TRUE(image->Stretch());
    EXPECT_EQ(image->Width(), image->Parent()->ClientWidth()) << "the picture fills its strip";
    EXPECT_EQ(at(image, 0, image->Height() / 2), RGB(255, 255, 255)) << form->Name();
    EXPECT_EQ(at(image, image->Width() - 1, image->Height() / 2), ColorToRGB(image->Parent()->Color())) << form->Name();
    form->Hide();
  }
}

// The four windows at their designed sizes, in the Chinese, the US-English and the plain
// locale: every text fits its place for the widest values it takes. The clock pane holds the
// longest date and time inside its frame; no label runs into the control beside it; every tab
// caption stays inside its tab; every time and date edit shows its widest text clear of its
// drop button; every column of every grid holds its title and its widest values.
class WindowTextsTest : public AppTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    Saved = FormatSettings();
    FormatSettings() = rtl::LocaleFormatSettings(GetParam());
    app::UseProgramDateFormats(FormatSettings(), GetParam());
  }
  void TearDown() override { FormatSettings() = Saved; }

  int Width(TFont* Font, const std::string& Text) {
    Measure.Canvas()->Font()->Assign(Font);
    return Measure.Canvas()->TextWidth(Text);
  }
  int Width(TControl* Control, const std::string& Text) { return Width(Control->Font(), Text); }

  // Rows that give each column of the program's lists its widest value.
  void AddWidestRows() {
    for (const char* time : {"00:00:00", "23:59:59", "18:48:58", "08:08:08"})
      AddTask({.Name = "a", .PTime = time, .Num = 5, .MorePlay = true, .Bew = 300, .StarTime = time, .EndTime = time,
               .BeFrom = true, .StarDate = "2026-01-01", .EndDate = "2026-12-28"});
    Db->Exec("update db set backtime=ptime, nexttime=ptime, status=1, timel='58:58'");
    for (int i = 0; i < 120; ++i) AddSong("a", 2, 3 * test::kMinute);
    Db->Exec("update music set timel='58:58'");
    Db->Exec("insert into musictype (id, name, sum) values (2, 'c', 888)");
    for (const char* slot : {"06:30:00", "18:48:58"})
      Db->Exec(std::string("insert into musictype_do (starttime, endtime, week, idset, idsetname) values ('") + slot +
               "', '23:59:59', '1 2 3 4 5 6 7', 2, 'c')");
  }

  TFormatSettings Saved;
  TBitmap Measure;
};


TEST_P(WindowTextsTest, EveryTextFitsItsPlace) {
  AddWidestRows();
  StartProgram();
  // The category window as "编辑播放时段" opens it, with the slot editor.
  TForm5* categories = MakeForm<TForm5>(Form1);
  categories->FcPanel4->SetVisible(true);
  categories->Splitter1->SetVisible(true);
  categories->Show();
  App.ProcessMessages();
  auto control = [&](TForm* Form, const char* Name) {
    auto* c = dynamic_cast<TControl*>(Form->FindComponent(Name));
    EXPECT_NE(c, nullptr) << Name;
    return c;
  };
  auto fitsBefore = [&](const char* Name, const std::string& Text, const char* Next) {
    TControl* c = control(Form1, Name);
    TControl* next = control(Form1, Next);
    if (!c || !next) return;
    EXPECT_LT(c->Left() + Width(c, Text), next->Left()) << Name << " \"" << Text << "\" runs into " << Next;
  };
  // The clock: from where its text starts to the end of the area inside its frame, for the
  // widest dates and times.
  TFcClockStatus* clock = Form1->FcClockStatus1;
  TRect inside;
  clock->GetCaptionRect(inside);
  const int room = inside.Right - (inside.Left + clock->CaptionOffset() + 1);
  for (TDateTime at : {test::LocalDateTime(2026, 12, 31, 23, 59, 59), test::LocalDateTime(2026, 9, 30, 10, 58, 58),
                       test::LocalDateTime(2026, 11, 30, 12, 0, 0), test::LocalDateTime(2026, 12, 23, 18, 48, 58)}) {
    const std::string text = FormatDateTime(clock->Format(), at);
    EXPECT_LE(Width(clock, text), room) << "the clock pane cuts \"" << text << "\"";
    EXPECT_NE(text.find(FormatDateTime("tt", at)), std::string::npos) << "the clock pane shows the time: " << text;
  }
  // The weekday label, with the longest name of the week, before the status text.
  for (const std::string& day : FormatSettings().LongDayNames) fitsBefore("FcLabel14", day, "FcLabel15");
  for (const char* status : {"状态：自动", "状态：手动"})
    EXPECT_LE(Form1->FcLabel15->Left() + Width(Form1->FcLabel15, status), Form1->ClientWidth());
  // The two player bars: the elapsed time, the volume's name and its spin edit.
  fitsBefore("FcLabel12", "00:00", "FcLabel1");
  fitsBefore("FcLabel16", "00:00/00:00", "FcLabel18");
  fitsBefore("FcLabel1", "广播音量", "FcSpinEdit1");
  fitsBefore("FcLabel18", "音乐音量", "FcSpinEdit2");
  fitsBefore("FcLabel13", Form1->FcLabel13->Caption(), "FcRapidFireButton6");

  // The tabs at the bottom of the main window: a slanted tab gives its slant (half its height)
  // and two pixels at each end to nothing; the caption has the rest.
  TFcPageControl* pages = Form1->FcPageControl1;
  for (int i = 0; i < pages->TabCount(); ++i) {
    const TRect tab = pages->GetTabRect(i);
    const std::string caption = pages->Pages(i)->Caption();
    EXPECT_LE(Width(pages->Font(), caption), tab.Width() - 2 * (tab.Height() / 2) - 4) << "the tab \"" << caption << "\"";
  }

  // What lies right of a control on its row: the left edge of the nearest visible sibling whose
  // rows meet the control's, else the parent's client width.
  auto roomTo = [](TControl* C) {
    TWinControl* parent = C->Parent();
    int right = parent->ClientWidth();
    for (int j = 0; j < parent->ControlCount(); ++j) {
      TControl* next = parent->Controls(j);
      if (next == C || !next->Visible() || next->Left() <= C->Left()) continue;
      if (next->Top() < C->Top() + C->Height() && C->Top() < next->Top() + next->Height())
        right = std::min(right, next->Left());
    }
    return right;
  };
  auto editRoom = [](TWinControl* Edit) {
    const LRESULT margins = SendMessage(Edit->Handle(), EM_GETMARGINS, 0, 0);
    return Edit->ClientWidth() - LOWORD(margins) - HIWORD(margins) - 1;
  };
  // The fixed texts of edits: the weekday sets and the picks of the parameter box.
  for (TWinControl* edit : std::initializer_list<TWinControl*>{categories->FcButtonEdit1, Form1->FcDBButtonEdit2})
    EXPECT_LE(Width(edit, "1 2 3 4 5 6 7"), editRoom(edit)) << edit->Name();
  for (TFcDBComboBox* box : {Form1->FcDBComboBox2, Form1->FcDBComboBox3})
    for (int k = 0; k < box->Items()->Count(); ++k)
      EXPECT_LE(Width(box, (*box->Items())[k]), editRoom(box)) << box->Name() << " \"" << (*box->Items())[k] << "\"";

  int boxes = 0;
  for (TForm* form : std::initializer_list<TForm*>{Form1, Form2, Form3, static_cast<TForm*>(categories)}) {
    for (int i = 0; i < form->ComponentCount(); ++i) {
      TComponent* c = form->Components(i);
      const std::string where = form->Name() + "." + c->Name();
      // Captions: a label's text before what follows it on its row (the marquee runs through
      // its strip by design); a check box on one line, clear of what follows it; a button's
      // caption and picture inside the button; a group box's caption inside its frame.
      if (auto* label = dynamic_cast<TFcLabel*>(c); label && label->Visible() && label != Form1->FcLabel17 &&
                                                   !label->Caption().empty() && label->Alignment() == taLeftJustify) {
        EXPECT_LE(label->Left() + Width(label, label->Caption()), roomTo(label)) << where << " \"" << label->Caption() << "\"";
      }
      if (auto* box = dynamic_cast<TFcCustomCheckBox*>(c); box && box->Visible()) {
        ++boxes;
        EXPECT_EQ(box->Height(), Form3->FcCheckBox1->Height()) << where << " wraps its caption";
        EXPECT_LE(box->Left() + box->Width(), roomTo(box)) << where << " runs into what follows it";
      }
      TBitmap* glyph = nullptr;
      int cells = 1;
      if (auto* b = dynamic_cast<TFcBitBtn*>(c)) {
        glyph = b->Glyph();
        cells = std::max(1, b->NumGlyphs());
      } else if (auto* b = dynamic_cast<TBitBtn*>(c)) {
        glyph = b->Glyph();
        cells = std::max(1, b->NumGlyphs());
      }
      if (auto* button = dynamic_cast<TControl*>(c); glyph && button->Visible()) {
        const int picture = glyph->Empty() ? 0 : glyph->Width() / cells + 4;
        EXPECT_LE(Width(button, button->Caption()) + picture + 8, button->Width()) << where << " \"" << button->Caption() << "\"";
      }
      if (auto* group = dynamic_cast<TFcGroupBox*>(c)) {
        for (const char* caption : {"参数", "修改参数"})
          EXPECT_LE(Width(group, caption) + 16, group->Width()) << where << " \"" << caption << "\"";
      }
      // Time and date edits: the widest text of their format inside the text area, a pixel
      // clear of the drop button.
      std::string format;
      TWinControl* edit = nullptr;
      if (auto* e = dynamic_cast<TFcDateTimeEdit*>(c)) {
        edit = e;
        format = e->Format().empty() ? (e->EditType() == etTime ? "t" : "ddddd") : e->Format();
      } else if (auto* e = dynamic_cast<TFcDBDateTimeEdit*>(c)) {
        edit = e;
        format = e->Format().empty() ? (e->EditType() == etTime ? "t" : "ddddd") : e->Format();
      }
      if (edit) {
        const LRESULT margins = SendMessage(edit->Handle(), EM_GETMARGINS, 0, 0);
        const int textRoom = edit->ClientWidth() - LOWORD(margins) - HIWORD(margins) - 1;
        for (TDateTime at : {test::LocalDateTime(2026, 12, 28, 23, 58, 58), test::LocalDateTime(2026, 9, 30, 18, 48, 8)}) {
          const std::string text = FormatDateTime(format, at);
          EXPECT_LE(Width(edit, text), textRoom) << form->Name() << "." << c->Name() << " \"" << text << "\"";
        }
      }
      // Grids: every column's title (where titles show) and its values for the rows above.
      auto* grid = dynamic_cast<TDBGridGd*>(c);
      if (!grid || !grid->DataSource() || !grid->DataSource()->DataSet() || !grid->DataSource()->DataSet()->Active())
        continue;
      TDataSet* data = grid->DataSource()->DataSet();
      const bool titles = grid->Options().Contains(dgTitles);
      for (int k = 0; k < grid->Columns()->Count(); ++k) {
        TColumnGd* column = grid->Columns()->Items(k);
        if (!column->Visible()) continue;
        const std::string place = form->Name() + "." + grid->Name() + "." + column->FieldName();
        if (titles) {
          EXPECT_LE(Width(column->Title()->Font(), column->Title()->Caption()) + 4, column->Width())
              << place << " title \"" << column->Title()->Caption() << "\"";
        }
        int widest = 0;
        std::string widestText;
        // A check box or a picture stands for the value instead of its text.
        if (column->CellKind() == ckCheckbox || column->CellKind() == ckImage) continue;
        for (data->First(); !data->Eof(); data->Next()) {
          const std::string text = column->CellDisplayText();
          if (const int w = Width(column->Font(), text); w > widest) {
            widest = w;
            widestText = text;
          }
        }
        EXPECT_LE(widest + 4, column->Width()) << place << " \"" << widestText << "\"";
      }
      data->First();
    }
  }
  EXPECT_EQ(boxes, 4 + 10 + 7) << "the check boxes of the parameter box, the options and the weekday picker";
}

INSTANTIATE_TEST_SUITE_P(Locales, WindowTextsTest, ::testing::Values("zh_CN.UTF-8", "en_US.UTF-8", "C.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                           std::string name = Info.param;
                           return name.substr(0, name.find('.'));
                         });

// The tray icon of the main window has no picture in its definition: it shows the program's
// loudspeaker, with the tooltip "Ostrovel", and the balloons show that picture (kind 4).
TEST_F(AppTest, TheTrayIconShowsTheProgramsLoudspeakerWithItsTip) {
  StartProgram();
  const auto icon =
      shell::FindTrayIcon(TrayIconHandler()->WindowHandle(), reinterpret_cast<UINT_PTR>(Form1->TrayIconEx1));
  ASSERT_TRUE(icon);
  EXPECT_TRUE(Form1->TrayIconEx1->Icon()->Empty());
  EXPECT_NE(icon->icon, nullptr);
  EXPECT_EQ(icon->icon, Application->Icon()->Handle());
  EXPECT_EQ(icon->tip, "Ostrovel");
  ASSERT_FALSE(Services.Tray.Balloons().empty());
  for (const auto& b : Services.Tray.Balloons()) EXPECT_EQ(b.infoFlags, NIIF_USER) << b.text;
}

}  // namespace
