/*
 * Implements actions and the objects that follow them. An action knows its links through
 * RegisterChanges and UnRegisterChanges, which also set each link's FAction. A contained action
 * joins a list through AddAction and RemoveAction, which set FActionList. A custom action passes
 * each property change to its control links before storing it. Executing a contained action tries
 * the list's handler, then the action's own handler, then the controls of the active and main
 * forms. Control links are also kept in a shared list that UpdateActionLinks walks at idle time.
 * The file ends by registering the published properties of the action classes.
 */
#include "platform/controls/ActnList.h"

#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Strings.h"

namespace {

// The links of controls, for the idle-time update of their actions.
std::vector<TControlActionLink*>& LiveControlLinks() {
  // The list is a function-local static, so it exists before any control adds a link to it. It
  // holds raw pointers owned by each control's FActionLink. TControl::SetAction and ForgetAction
  // keep it in step with those links.
  static std::vector<TControlActionLink*> links;
  return links;
}

template <class T>
void EraseOne(std::vector<T*>& List, T* Item) {
  // Removes only the first match. It does nothing when Item is absent, so callers may erase a
  // pointer that was never added.
  auto it = std::find(List.begin(), List.end(), Item);
  if (it != List.end()) List.erase(it);
}

}  // namespace

// ================================================================ TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // The links outlive the action: they forget it now, their clients when told of its removal.
  for (TBasicActionLink* link : FClients) link->FAction = nullptr;
  FClients.clear();
  // Goes through the setter so that the free notification taken on the executing component is
  // withdrawn.
  SetActionComponent(nullptr);
}

// Returns false when no OnExecute is assigned, so callers can try other routes. True only means a
// handler ran.
bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

// A basic action accepts no target, so TControl::ExecuteAction and UpdateAction return false and
// routing moves on.
bool TBasicAction::HandlesTarget(TObject*) { return false; }
void TBasicAction::ExecuteTarget(TObject*) {}
void TBasicAction::UpdateTarget(TObject*) {}

// A repeated call with the same value does nothing, so the notification is requested only once per
// component.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  if (FActionComponent) FActionComponent->FreeNotification(this);
}

// Sets both sides of the pairing. A duplicate call leaves a single entry in FClients.
void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  Value->FAction = this;
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

// Clears the link's FAction only while it still points here, so a link that has moved to another
// action is untouched.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  EraseOne(FClients, Value);
  if (Value->FAction == this) Value->FAction = nullptr;
}

void TBasicAction::Change() {
  if (OnChange) OnChange(this);
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Forgets the executing component as it goes, so the pointer never refers to a freed component.
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// ================================================================ TBasicActionLink

TBasicActionLink::~TBasicActionLink() {
  // The action's FClients holds raw pointers, so a link must leave that list before it is
  // destroyed.
  if (FAction) FAction->UnRegisterChanges(this);
}

// The link's FAction is never written here. UnRegisterChanges clears it and RegisterChanges sets
// it. When Value is nil, the link is left with no action.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  if (Value) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  // A local copy is taken because a handler that frees the action clears FAction during Execute.
  TBasicAction* action = FAction;
  action->SetActionComponent(AComponent);
  struct Reset {
    TBasicActionLink* Link;
    TBasicAction* Action;
    // The action may have been freed by its own handler (the link then forgot it).
    ~Reset() {
      if (Link->FAction == Action) Action->SetActionComponent(nullptr);
    }
  } reset{this, action};
  // Reset's destructor runs whether Execute returns or throws, so the action component is cleared
  // in both cases.
  return action->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

// Passes the current action, which is nil once the action has been freed.
void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

// ================================================================ TContainedAction

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// Leaving the list here removes this pointer from FActions before the action is gone.
TContainedAction::~TContainedAction() { SetActionList(nullptr); }

// As with links, FActionList is written only by the list's AddAction and RemoveAction.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

void TContainedAction::SetCategory(const std::string& Value) {
  if (Value == FCategory) return;
  FCategory = Value;
  Change();
}

// Returns -1 without a list. Otherwise it returns the position in FActions, for example 2 for the
// third action.
int TContainedAction::Index() const {
  if (!FActionList) return -1;
  const auto& list = FActionList->FActions;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TContainedAction::SetIndex(int Value) {
  if (!FActionList) return;
  auto& list = FActionList->FActions;
  const int count = static_cast<int>(list.size());
  // Out-of-range positions are clamped. With 3 actions, SetIndex(9) moves this one to index 2 and
  // SetIndex(-4) moves it to index 0. After the erase, inserting at any clamped Value is still in
  // range.
  Value = std::clamp(Value, 0, count - 1);
  const int current = Index();
  if (current == Value) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

// Three routes are tried in order, and the first success stops the rest: the list's OnExecute
// (when it sets Handled), the action's own OnExecute, then the controls of the forms.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  if (TBasicAction::Execute()) return true;
  return controls::ExecuteActionInForms(this);
}

// The list's OnUpdate is tried first, then the action's own. Unlike Execute, there is no form
// routing.
bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* Value) {
  if (auto* list = dynamic_cast<TCustomActionList*>(Value)) SetActionList(list);
}

// ================================================================ TCustomAction

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

// Update runs first so an OnUpdate handler can disable the action. A disabled action returns false
// without toggling Checked. AutoCheck toggles before the handler runs, so the handler sees the new
// state.
bool TCustomAction::Execute() {
  Update();
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// Passes the new value to every link (each decides whether its client follows) before it is
// stored: a link compares its client with the action's old value.
template <class V, class L>
void TCustomAction::SetLinked(V& Field, const V& Value, L ToLink) {
  if (Field == Value) return;
  // The loop walks a copy, so a link that changes the action's clients during its callback does
  // not disturb it. Only TActionLink clients are told; other links are skipped.
  const std::vector<TBasicActionLink*> clients = Clients();
  for (TBasicActionLink* link : clients)
    if (auto* l = dynamic_cast<TActionLink*>(link)) ToLink(l, Value);
  Field = Value;
  Change();
}

void TCustomAction::SetCaption(const std::string& Value) {
  SetLinked(FCaption, Value, [](TActionLink* l, const std::string& v) { l->SetCaption(v); });
}

void TCustomAction::SetChecked(bool Value) {
  // The FChecking test stops nested calls: unchecking group siblings can lead back here through
  // their links or handlers.
  if (FChecking || Value == FChecked) return;
  rtl::TFlagScope checking(FChecking);
  SetLinked(FChecked, Value, [](TActionLink* l, bool v) { l->SetChecked(v); });
  // Checking an action with GroupIndex above 0 unchecks every other action of the same list in
  // that group. For example, with A, B and C in group 1, checking B unchecks A and C. Unchecking
  // leaves the others as they are.
  if (Value && FGroupIndex > 0 && ActionList()) {
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
    }
  }
}

void TCustomAction::SetEnabled(bool Value) {
  SetLinked(FEnabled, Value, [](TActionLink* l, bool v) { l->SetEnabled(v); });
}

void TCustomAction::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  // If this action is checked and joins a group that already has a checked member, this action is
  // unchecked. The first such sibling found decides.
  if (FChecked && FGroupIndex > 0 && ActionList()) {
    // Joining a group whose member is checked already: this one gives way.
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex && other->FChecked) {
        SetChecked(false);
        break;
      }
    }
  }
  Change();
}

void TCustomAction::SetHelpContext(int Value) {
  SetLinked(FHelpContext, Value, [](TActionLink* l, int v) { l->SetHelpContext(v); });
}

void TCustomAction::SetHint(const std::string& Value) {
  SetLinked(FHint, Value, [](TActionLink* l, const std::string& v) { l->SetHint(v); });
}

void TCustomAction::SetImageIndex(int Value) {
  SetLinked(FImageIndex, Value, [](TActionLink* l, int v) { l->SetImageIndex(v); });
}

// ShortCut is not passed to the links; only Change fires.
void TCustomAction::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  SetLinked(FVisible, Value, [](TActionLink* l, bool v) { l->SetVisible(v); });
}

// ================================================================ TCustomActionList

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomActionList::~TCustomActionList() {
  SetImages(nullptr);
  while (!FActions.empty()) FActions.back()->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  // An index outside 0..count-1 raises EListError with the index in the message, for example
  // Actions(5) on a list of 3.
  if (Index < 0 || Index >= ActionCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FActions[static_cast<size_t>(Index)];
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  // Handled starts false. Only an OnExecute handler that sets it true stops the action's own
  // route.
  bool handled = false;
  if (OnExecute) OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(Action, handled);
  return handled;
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  if (OnChange) OnChange(this);
}

// Only actions owned by Root are reported, so actions owned by another component are left out.
void TCustomActionList::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TContainedAction* action : FActions)
    if (action->Owner() == Root) Proc(action);
}

// Ignores children that are not actions of this list. The order is clamped by SetIndex.
void TCustomActionList::SetChildOrder(TComponent* Child, int Order) {
  if (auto* action = dynamic_cast<TContainedAction*>(Child); action && action->ActionList() == this)
    action->SetIndex(Order);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Clears the pointer directly, without RemoveFreeNotification or OnChange, because the image
  // list is being removed.
  if (AComponent == FImages) FImages = nullptr;
}

// There is no duplicate check. SetActionList's equality test, and its removal from the old list
// first, keep each action in one list at a time.
void TCustomActionList::AddAction(TContainedAction* Action) {
  FActions.push_back(Action);
  Action->FActionList = this;
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  EraseOne(FActions, Action);
  Action->FActionList = nullptr;
}

// ================================================================ links of controls

bool TActionLink::IsCaptionLinked() { return CustomAction() != nullptr; }
// A plain action link counts each property as linked whenever CustomAction() answers an action.
bool TActionLink::IsCheckedLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() { return CustomAction() != nullptr; }

TControlActionLink::TControlActionLink(TObject* AClient)
    : TActionLink(AClient), FClient(dynamic_cast<TControl*>(AClient)) {}

// A control's property follows the action only while it still equals the action's current value.
// SetLinked calls the links before storing the new value. For example, with an action caption of
// "Open", a control showing "Open" changes to "Save", while one showing "Custom" keeps its
// caption.
bool TControlActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}
bool TControlActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}
bool TControlActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}
bool TControlActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}
void TControlActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TControlActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

// ================================================================ TControl's actions

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// A nil Value detaches the action. It withdraws the free notification, drops the link from the
// idle list and destroys the link, whose destructor unregisters it from the action.
void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    if (FActionLink) {
      if (TBasicAction* old = FActionLink->Action()) old->RemoveFreeNotification(this);
      EraseOne(LiveControlLinks(), FActionLink.get());
      FActionLink.reset();
    }
    return;
  }
  // One link is made per control and kept across later changes of action.
  if (!FActionLink) {
    FActionLink.reset(CreateActionLink());
    LiveControlLinks().push_back(FActionLink.get());
  }
  if (TBasicAction* old = FActionLink->Action(); old && old != Value) old->RemoveFreeNotification(this);
  // The callback reacts only to the control's current action, and passes CheckDefaults false so
  // all four properties follow it.
  FActionLink->OnChange = [this](TObject* Sender) {
    if (Sender && Sender == Action()) ActionChange(Sender, false);
  };
  FActionLink->SetAction(Value);
  // While the action is loading, CheckDefaults is true, so values the control already has from its
  // definition are kept.
  ActionChange(Value, Value->HasState(csLoading));
  Value->FreeNotification(this);
}

TControlActionLink* TControl::CreateActionLink() { return new TControlActionLink(this); }

// Only TCustomAction values are copied. With CheckDefaults, a property is replaced only while it
// looks like a default: a caption that is empty or equal to Name, Enabled true, an empty hint,
// Visible true.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(action->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!CheckDefaults || Hint().empty()) SetHint(action->Hint());
  if (!CheckDefaults || Visible()) SetVisible(action->Visible());
}

// The control takes the action only when HandlesTarget accepts it.
bool TControl::ExecuteAction(TBasicAction* AAction) {
  if (!AAction->HandlesTarget(this)) return false;
  AAction->ExecuteTarget(this);
  return true;
}

bool TControl::UpdateAction(TBasicAction* AAction) {
  if (!AAction->HandlesTarget(this)) return false;
  AAction->UpdateTarget(this);
  return true;
}

// UpdateActionLinks calls this at idle time for controls that are showing.
void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// A property still linked to the action is not stored, since the action supplies it.
bool TControl::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TControl::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TControl::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TControl::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }

// AComponent is the component being removed. The link is dropped only when that component is the
// control's action, or when the link has already lost its action.
void TControl::ForgetAction(TComponent* AComponent) {
  if (!FActionLink) return;
  TBasicAction* action = FActionLink->Action();
  if (action != nullptr && action != AComponent) return;
  EraseOne(LiveControlLinks(), FActionLink.get());
  FActionLink.reset();
}

// ================================================================ routing

namespace controls {

namespace {

// Searches depth first in child order: each visible control, then its own children. A hidden
// control and all its children are skipped.
bool ExecuteInControls(TWinControl* Parent, TBasicAction* Action) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (!c->Visible()) continue;
    if (c->ExecuteAction(Action)) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && ExecuteInControls(w, Action)) return true;
  }
  return false;
}

// Tries the focused control and its parents up to the form, then the form itself, then every
// visible control.
bool ExecuteInForm(TCustomForm* Form, TBasicAction* Action) {
  for (TControl* c = Form->ActiveControl(); c && c != Form; c = c->Parent())
    if (c->ExecuteAction(Action)) return true;
  if (Form->ExecuteAction(Action)) return true;
  return ExecuteInControls(Form, Action);
}

}  // namespace

bool ExecuteActionInForms(TBasicAction* Action) {
  // Tries the active form first, then the main form unless it is the same form. Either form may be
  // nil.
  TCustomForm* active = Screen ? Screen->ActiveCustomForm() : nullptr;
  if (active && ExecuteInForm(active, Action)) return true;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  return main && main != active && ExecuteInForm(main, Action);
}

// The idle-time update: each live link that has an action and a showing control runs the action's
// Update through InitiateAction.
void UpdateActionLinks() {
  if (LiveControlLinks().empty()) return;
  // The loop walks a copy, and each link is checked against the live list before use.
  const std::vector<TControlActionLink*> links = LiveControlLinks();
  for (TControlActionLink* link : links) {
    // A handler may free a control and its link on the way.
    const auto& live = LiveControlLinks();
    if (std::find(live.begin(), live.end(), link) == live.end()) continue;
    if (link->Action() && link->Client()->Showing()) link->Client()->InitiateAction();
  }
}

}  // namespace controls

// ================================================================ published

static const classes::TPublished<TBasicAction, TComponent> BasicActionInfo;
// TContainedAction publishes only Category. TCustomAction and THintAction register no properties
// of their own; they get theirs from their base classes.
static const classes::TPublished<TContainedAction, TBasicAction> ContainedActionInfo(
    [](classes::TPublisher<TContainedAction>& p) {
      p.String("Category", &TContainedAction::Category, &TContainedAction::SetCategory);
    });
static const classes::TPublished<TCustomAction, TContainedAction> CustomActionInfo;
static const classes::TPublished<TAction, TCustomAction> ActionInfo([](classes::TPublisher<TAction>& p) {
  p.Bool("AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck).Default(false);
  // Caption and Hint have no Default; as strings, they are written only when not empty.
  p.String("Caption", &TAction::Caption, &TAction::SetCaption);
  p.Bool("Checked", &TAction::Checked, &TAction::SetChecked).Default(false);
  p.Bool("Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(true);
  p.Int("GroupIndex", &TAction::GroupIndex, &TAction::SetGroupIndex).Default(0);
  p.Int("HelpContext", &TAction::HelpContext, &TAction::SetHelpContext).Default(0);
  p.String("Hint", &TAction::Hint, &TAction::SetHint);
  // ImageIndex has Default -1; the other ordinal properties here declare 0, false or true.
  p.Int("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
  p.Int("ShortCut", &TAction::ShortCut, &TAction::SetShortCut).Default(0);
  p.Bool("Visible", &TAction::Visible, &TAction::SetVisible).Default(true);
  p.Event("OnExecute", &TAction::OnExecute);
  p.Event("OnUpdate", &TAction::OnUpdate);
});
static const classes::TPublished<THintAction, TCustomAction> HintActionInfo;
static const classes::TPublished<TCustomActionList, TComponent> CustomActionListInfo;
static const classes::TPublished<TActionList, TCustomActionList> ActionListInfo(
    [](classes::TPublisher<TActionList>& p) {
      // Images is a component reference written by name. Its setter accepts only objects of the
      // getter's class.
      p.Component("Images", &TActionList::Images, &TActionList::SetImages);
      p.Event("OnExecute", &TActionList::OnExecute);
      p.Event("OnUpdate", &TActionList::OnUpdate);
      p.Event("OnChange", &TActionList::OnChange);
    });
