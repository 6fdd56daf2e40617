/*
 * Keeps a label's caption and alignment in step with one field through the shared binding. Only
 * the link's data change is wired, and DataChange turns the field's display text into the caption.
 * The label answers the data-link query and lets go of a data source that is freed.
 */
#include "controls/input/FcDBLbl.h"

TFcDBLabel::TFcDBLabel(TComponent* AOwner) : TFcLabel(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csReplicatable);
  SetControlStyle(style);
  // AutoSize starts off, which matches its published default of false.
  TFcLabel::SetAutoSize(false);
  FBinding.Link().OnDataChange = [this](TObject*) { DataChange(); };
}

void TFcDBLabel::SetAutoSize(bool Value) {
  if (AutoSize() == Value) return;
  // Turning AutoSize on throws a database error when the link's source is fixed; turning it off is
  // always allowed.
  if (Value && FBinding.Link().DataSourceFixed()) DatabaseError("Operation not allowed in a DBCtrlGrid");
  TFcLabel::SetAutoSize(Value);
}

void TFcDBLabel::Loaded() {
  TFcLabel::Loaded();
  // At design time the caption is filled right after loading, so the bound field shows at once.
  if (HasState(csDesigning)) DataChange();
}

void TFcDBLabel::DataChange() {
  if (TField* field = Field()) {
    SetAlignment(field->Alignment());
    SetCaption(field->DisplayText());
  } else {
    SetCaption(HasState(csDesigning) ? Name() : std::string());
  }
}

void TFcDBLabel::WndProc(TMessage& Message) {
  if (FBinding.AnswerQuery(Message)) return;
  TFcLabel::WndProc(Message);
}

void TFcDBLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TFcLabel::Notification(AComponent, Operation);
  FBinding.Notification(AComponent, Operation);
}

static const classes::TPublished<TFcDBLabel, TFcLabel> FcDBLabelInfo([](auto& p) {
  fc::PublishFieldBinding(p);
  p.Bool("AutoSize", &TFcDBLabel::AutoSize, &TFcDBLabel::SetAutoSize).Default(false);
});
