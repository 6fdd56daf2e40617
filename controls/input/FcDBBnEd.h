#pragma once
// TFcDBButtonEdit: the data-aware edit with the button pair at its right edge; the buttons'
// clicks fire OnButtonClick and OnAltBtnClick, whose handlers fill the field.
#include "controls/input/FcBtnEdt.h"
#include "controls/input/FcDBEdit.h"

class TFcDBButtonEdit : public TFcEditButtonPart<TFcDBEdit> {
 public:
  explicit TFcDBButtonEdit(TComponent* AOwner) : TFcEditButtonPart<TFcDBEdit>(AOwner) {}

 protected:
  void DefineProperties(TFiler* Filer) override;
};
