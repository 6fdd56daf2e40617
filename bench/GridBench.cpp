// The data grid over an in-memory dataset of 20 columns on the headless application, at 100
// and at 10,000 rows: a full paint, scrolling a page, moving to the last record, selecting
// all and deleting the selection, each timed on its own. A screen's paint should cost by the
// rows shown, not by the records held. Then the exchange formats at 10,000 rows: all records
// exported as CSV, RTF and the binary grid format, and the binary read back into an empty copy,
// each with its rows per second and the process's peak resident memory (run one benchmark per
// process, --benchmark_filter, for a peak of its own); an export also with the memory it needs
// at its peak over what the process held before, and that peak over the size of its output. Last, editing a cell against lists of 100
// and 10,000 entries: typing a text that completes against a pick list or a lookup list, one
// keystroke at a time, and opening and closing the lookup drop-down.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "grid/DBGridGd.h"
#include "grid/DBGridGdEditor.h"
#include "grid/DBGridGdImpExp.h"
#include "platform/data/Fields.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtl/DateTime.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/LookupField.h"

namespace {

constexpr int kColumns = 20;

class GridScene {
 public:
  explicit GridScene(int Rows) : Table(nullptr) {
    for (int c = 0; c < kColumns; ++c) {
      const std::string name = "f" + std::to_string(c);
      if (c % 4 == 0) Table.FieldDefs()->Add(name, ftInteger);
      else if (c % 4 == 1) Table.FieldDefs()->Add(name, ftString, 20);
      else if (c % 4 == 2) Table.FieldDefs()->Add(name, ftBoolean);
      else Table.FieldDefs()->Add(name, ftDateTime);
    }
    Table.CreateDataSet();
    Fill(Rows);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 800, 600);
    Source = new TDataSource(Form.get());
    Grid = new TDBGridGd(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetAlign(alClient);
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
    Source->SetDataSet(&Table);
    Grid->SetDataSource(Source);
    Form->Show();
    App.ProcessMessages();
  }
  void Fill(int Rows) {
    Table.DisableControls();
    for (int r = 0; r < Rows; ++r) {
      Table.Append();
      for (int c = 0; c < kColumns; ++c) {
        TField* field = Table.Fields()->Fields(c);
        if (c % 4 == 0) field->SetAsInteger(r * kColumns + c);
        else if (c % 4 == 1) field->SetAsString("cell " + std::to_string(r) + "/" + std::to_string(c));
        else if (c % 4 == 2) field->SetAsBoolean((r + c) % 2 == 0);
        else field->SetAsDateTime(EncodeTime(r % 24, c, 0, 0));
      }
      Table.Post();
    }
    Table.First();
    Table.EnableControls();
  }
  void Paint() {
    Grid->Invalidate();
    Grid->Update();
  }

  test::THeadlessApp App;
  TMemoryDataSet Table;
  std::unique_ptr<TForm> Form;
  TDataSource* Source = nullptr;
  TDBGridGd* Grid = nullptr;
};

void BM_FullPaint(benchmark::State& State) {
  GridScene scene(static_cast<int>(State.range(0)));
  for (auto _ : State) scene.Paint();
  State.counters["rows shown"] = scene.Grid->DataLink()->RecordCount();
}

void BM_ScrollPage(benchmark::State& State) {
  GridScene scene(static_cast<int>(State.range(0)));
  const int page = scene.Grid->VisibleDataRowCount();
  bool down = true;
  for (auto _ : State) {
    scene.Table.MoveBy(down ? page : -page);
    scene.Grid->Update();
    if (scene.Table.Eof() || scene.Table.Bof()) down = !down;
  }
}

void BM_MoveToLast(benchmark::State& State) {
  GridScene scene(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    State.PauseTiming();
    scene.Table.First();
    scene.Grid->Update();
    State.ResumeTiming();
    scene.Table.Last();
    scene.Grid->Update();
  }
}

void BM_SelectAll(benchmark::State& State) {
  GridScene scene(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    State.PauseTiming();
    scene.Grid->SelectedRows()->Clear();
    scene.Grid->Update();
    State.ResumeTiming();
    scene.Grid->SelectedRows()->SelectAll();
    scene.Grid->Update();
  }
}

void BM_DeleteSelection(benchmark::State& State) {
  const int rows = static_cast<int>(State.range(0));
  GridScene scene(rows);
  for (auto _ : State) {
    State.PauseTiming();
    if (scene.Table.RecordCount() == 0) scene.Fill(rows);
    scene.Grid->SelectedRows()->SelectAll();
    scene.Grid->Update();
    State.ResumeTiming();
    scene.Grid->SelectedRows()->Delete();
    scene.Grid->Update();
  }
  State.counters["records left"] = scene.Table.RecordCount();
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ReportExchange(benchmark::State& State, int Rows, int64_t Bytes) {
  State.counters["rows/s"] = benchmark::Counter(static_cast<double>(Rows) * State.iterations(), benchmark::Counter::kIsRate);
  State.counters["output MB"] = static_cast<double>(Bytes) / (1024.0 * 1024.0);
  State.counters["peak MB"] = PeakMegabytes();
}

// A figure of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const std::string& Name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(Name + ":", 0) == 0) return std::stod(line.substr(Name.size() + 1)) / 1024.0;
  return 0;
}

// The memory one export needs at its peak, its output stream included, over what the process
// held before it: the heap's free pages go back to the system and the kernel's resident peak is
// reset first, so that neither the scene's build nor memory it freed counts.
template <class TExport>
double ExportPeakMegabytes(GridScene& Scene) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = StatusMegabytes("VmRSS");
  {
    TMemoryStreamGd stream;
    stream.SetHalfGrowthStep(65536);
    ExportGridToStream<TExport>(Scene.Grid, &stream, true);
  }
  return StatusMegabytes("VmHWM") - before;
}

template <class TExport>
void BM_Export(benchmark::State& State) {
  const int rows = static_cast<int>(State.range(0));
  GridScene scene(rows);
  const double peak = ExportPeakMegabytes<TExport>(scene);
  int64_t bytes = 0;
  for (auto _ : State) {
    TMemoryStreamGd stream;
    stream.SetHalfGrowthStep(65536);
    ExportGridToStream<TExport>(scene.Grid, &stream, true);
    bytes = stream.Size();
  }
  ReportExchange(State, rows, bytes);
  State.counters["export peak MB"] = peak;
  State.counters["peak/output"] = peak / (static_cast<double>(bytes) / (1024.0 * 1024.0));
}

void BM_ImportBinary(benchmark::State& State) {
  const int rows = static_cast<int>(State.range(0));
  GridScene scene(rows);
  TMemoryStreamGd stream;
  stream.SetHalfGrowthStep(65536);
  ExportGridToStream<TDBGridGdExportAsVCLDBIF>(scene.Grid, &stream, true);
  for (auto _ : State) {
    State.PauseTiming();
    auto copy = std::make_unique<TMemoryDataSet>(nullptr);
    for (int i = 0; i < scene.Table.FieldDefs()->Count(); ++i) {
      const TFieldDef* def = scene.Table.FieldDefs()->Items(i);
      copy->FieldDefs()->Add(def->Name(), def->DataType(), def->Size());
    }
    copy->CreateDataSet();
    scene.Source->SetDataSet(copy.get());
    scene.App.ProcessMessages();
    stream.SetPosition(0);
    State.ResumeTiming();
    ImportGridFromStream<TDBGridGdImportAsVCLDBIF>(scene.Grid, &stream, true);
    State.PauseTiming();
    if (copy->RecordCount() != rows) State.SkipWithError("the copy lacks records");
    scene.Source->SetDataSet(&scene.Table);
    State.ResumeTiming();
  }
  ReportExchange(State, rows, stream.Size());
}

// One record whose "name" cell picks from a list and whose "kind" cell looks its name up in a
// list data set, each list of Items entries ("item 00001", ...).
class EditScene {
 public:
  explicit EditScene(int Items) : List(nullptr), Table(nullptr) {
    List.FieldDefs()->Add("id", ftInteger);
    List.FieldDefs()->Add("title", ftString, 20);
    List.CreateDataSet();
    Picks = std::make_unique<TStringList>();
    for (int i = 1; i <= Items; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "item %05d", i);
      List.Append();
      List.FieldByName("id")->SetAsInteger(i);
      List.FieldByName("title")->SetAsString(text);
      List.Post();
      Picks->Add(text);
    }
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    auto* name = new TStringField(Form.get());
    name->SetFieldName("name");
    name->SetSize(20);
    name->SetDataSet(&Table);
    auto* status = new TIntegerField(Form.get());
    status->SetFieldName("status");
    status->SetDataSet(&Table);
    test::AddLookupField(Form.get(), &Table, "kind", 20, "status", &List, "id", "title");
    Table.Open();
    Table.Append();
    status->SetAsInteger(1);
    Table.Post();
    auto* source = new TDataSource(Form.get());
    source->SetDataSet(&Table);
    Grid = new TDBGridGd(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 400, 300);
    Grid->Columns()->Add()->SetFieldName("name");
    Grid->Columns()->Items(0)->PickList()->Assign(Picks.get());
    Grid->Columns()->Add()->SetFieldName("kind");
    Grid->SetDataSource(source);
    Form->Show();
    Grid->SetFocus();
    App.ProcessMessages();
  }
  void EditColumn(int Index) {
    Grid->SetCol(Grid->IndicatorOffset() + Index);
    Input.Key(VK_F2);
    App.ProcessMessages();
  }
  TDBGridInplaceEdit* Editor() { return dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor()); }

  test::THeadlessApp App;
  TMemoryDataSet List;
  TMemoryDataSet Table;
  std::unique_ptr<TStringList> Picks;
  std::unique_ptr<TForm> Form;
  TDBGridGd* Grid = nullptr;
  test::TInputDriver Input;
};

// "item 0" then the digits of the last entry: each keystroke completes against the whole list.
void TypeCompleting(benchmark::State& State, int Column) {
  const int items = static_cast<int>(State.range(0));
  EditScene scene(items);
  scene.EditColumn(Column);
  char last[16];
  std::snprintf(last, sizeof last, "item %05d", items);
  const std::string typed = last;
  for (auto _ : State) {
    scene.Editor()->SelectAll();
    scene.Input.Type(typed);
    scene.App.ProcessMessages();
  }
  if (scene.Editor()->Text() != typed) State.SkipWithError(("completed to " + scene.Editor()->Text()).c_str());
  // Seconds per keystroke.
  State.counters["per key"] = benchmark::Counter(static_cast<double>(State.iterations() * typed.size()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TypeIntoPickListCell(benchmark::State& State) { TypeCompleting(State, 0); }
void BM_TypeIntoLookupCell(benchmark::State& State) { TypeCompleting(State, 1); }

void BM_OpenLookupList(benchmark::State& State) {
  EditScene scene(static_cast<int>(State.range(0)));
  scene.EditColumn(1);
  for (auto _ : State) {
    scene.Editor()->DropDown();
    scene.App.ProcessMessages();
    scene.Editor()->CloseUp(false);
    scene.App.ProcessMessages();
  }
  State.counters["peak MB"] = PeakMegabytes();
}

BENCHMARK(BM_FullPaint)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveToLast)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteSelection)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export<TDBGridGdExportAsCSV>)->Name("BM_ExportCsv")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<TDBGridGdExportAsRTF>)->Name("BM_ExportRtf")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<TDBGridGdExportAsVCLDBIF>)->Name("BM_ExportBinary")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBinary)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypeIntoPickListCell)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoLookupCell)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLookupList)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
