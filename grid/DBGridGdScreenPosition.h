#pragma once
// The grid's screen position (the current record and its place among the buffered records)
// kept over a walk through its data set.
#include "grid/DBGridGd.h"

namespace grid {

// The grid's screen position put back however a walk ends (not while unwinding an error
// that the restore itself would hide).
class TScreenPositionKept {
 public:
  explicit TScreenPositionKept(TCustomDBGridGd* Grid) : FGrid(Grid), FPosition(Grid->SaveScreenPosition()) {}
  ~TScreenPositionKept() {
    if (FActive) try {
        FGrid->RestoreScreenPosition(FPosition);
      } catch (...) {
      }
  }
  void Restore() {
    FActive = false;
    FGrid->RestoreScreenPosition(FPosition);
  }
  TScreenPositionKept(const TScreenPositionKept&) = delete;
  TScreenPositionKept& operator=(const TScreenPositionKept&) = delete;

 private:
  TCustomDBGridGd* FGrid;
  TCustomDBGridGd::TScreenPositionGd FPosition;
  bool FActive = true;
};

}  // namespace grid
