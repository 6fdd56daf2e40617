#pragma once
// TFcDBButtonEdit: the data-aware edit with the button pair at its right edge; the buttons'
// clicks fire OnButtonClick and OnAltBtnClick, whose handlers fill the field. Entering the edit
// neither puts the dataset into edit mode nor marks the field modified.
#include "controls/input/FcBtnEdt.h"
#include "controls/input/FcDBEdit.h"

class TFcDBButtonEdit : public TFcEditButtonPart<TFcDBEdit> {
 public:
  explicit TFcDBButtonEdit(TComponent* AOwner);
  using TFcEditButtonPart<TFcDBEdit>::SetButtonKind;
  // The text comes from the field: a window definition never keeps it.
  bool IsTextStored() const { return false; }

  void SetFrameVisible(bool Value) override;
  // Inside a record panel of a replicating container the pair keeps 2 pixels off the edges.
  void ResizeButtons() override;

 protected:
  // Every stock kind, the drop-down one too, shows its bitmap glyph; the button's style stays.
  void SetButtonKind(int Index, fc::TButtonKind Value) override;
  void Change() override;
  void CMEnter(TMessage& Message) override;
  void DefineProperties(TFiler* Filer) override;

 private:
  bool FEntering = false;
};
