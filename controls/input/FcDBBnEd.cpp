#include "controls/input/FcDBBnEd.h"

void TFcDBButtonEdit::DefineProperties(TFiler* Filer) {
  TFcEditButtonPart<TFcDBEdit>::DefineProperties(Filer);
  fc::DefineOldEditButtonProperties(Filer, this);
}

static const classes::TPublished<TFcDBButtonEdit, TFcDBEdit> FcDBButtonEditInfo([](auto& p) {
  fc::PublishEditButton(p);
});
