#pragma once
// Actions: a command with a caption, a hint, an image, a checked, enabled and visible state and
// an OnExecute handler, kept in an action list, that any number of controls follow through an
// action link. Setting a property of the action changes every linked control whose value still
// equals the action's (a control the program changed itself keeps its own value). Clicking a
// linked control without an OnClick of its own executes the action.
//
// An action without an OnExecute handler is offered to its list (OnExecute), to the
// application (OnActionExecute), and then to the active form and the main form, whose controls
// are asked in turn (TControl::ExecuteAction) until one handles it. That is how the application
// hint reaches a status line: with no OnHint handler, setting Application->Hint executes a
// THintAction carrying the hint.
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/TypeInfo.h"

class TBasicAction;
class TBasicActionLink;
class TCustomActionList;
class TControl;
class TCustomImageList;

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;
using TShortCut = uint16_t;

// ---- the base classes ----

class TBasicAction : public TComponent {
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // Runs OnExecute; false when there is none (descendants offer the action further).
  virtual bool Execute();
  // Runs OnUpdate; false when there is none.
  virtual bool Update();
  // A component that handles the action without an OnExecute (a status line for the hint).
  virtual bool HandlesTarget(TObject* Target);
  virtual void ExecuteTarget(TObject* Target);
  virtual void UpdateTarget(TObject* Target);
  // The component whose click is executing the action.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);

  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  int ClientCount() const { return static_cast<int>(FClients.size()); }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
  // Raised after any property change (links use it to update their clients).
  TNotifyEvent OnChange;

 protected:
  void Change();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  const std::vector<TBasicActionLink*>& Clients() const { return FClients; }

 private:
  std::vector<TBasicActionLink*> FClients;
  TComponent* FActionComponent = nullptr;
};

// Keeps one client in step with an action. The client owns the link.
class TBasicActionLink : public TObject {
 public:
  explicit TBasicActionLink(TObject* AClient) { (void)AClient; }
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return FAction; }
  virtual void SetAction(TBasicAction* Value);
  // Executes the action for AComponent (the action's ActionComponent meanwhile).
  virtual bool Execute(TComponent* AComponent = nullptr);
  virtual bool Update();
  virtual bool IsOnExecuteLinked() { return true; }
  // Raised when the action changed (the client re-reads it).
  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  virtual void Change();
  TBasicAction* FAction = nullptr;
};

// An action that belongs to an action list (its parent component in a definition).
class TContainedAction : public TBasicAction {
 public:
  explicit TContainedAction(TComponent* AOwner);
  ~TContainedAction() override;
  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& Value);
  int Index() const;
  void SetIndex(int Value);

  // The list, the application, OnExecute, then the active and main forms' controls.
  bool Execute() override;
  bool Update() override;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

 private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  std::string FCategory;
};

// ---- the action with a look ----

class TCustomAction : public TContainedAction {
 public:
  explicit TCustomAction(TComponent* AOwner);
  // Disabled actions do nothing; with AutoCheck, Checked toggles first.
  bool Execute() override;

  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Checked() const { return FChecked; }
  // In a group (GroupIndex above 0), checking an action unchecks the others of its list's group.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

 private:
  template <class V, class L>
  void SetLinked(V& Field, const V& Value, L ToLink);

  bool FAutoCheck = false;
  std::string FCaption;
  bool FChecked = false;
  bool FChecking = false;
  bool FEnabled = true;
  int FGroupIndex = 0;
  int FHelpContext = 0;
  std::string FHint;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
  bool FVisible = true;
};

// The published action of window definitions.
class TAction : public TCustomAction {
 public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// The action the application executes with its hint when it has no OnHint handler.
class THintAction : public TCustomAction {
 public:
  explicit THintAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// ---- the list ----

class TCustomActionList : public TComponent {
 public:
  explicit TCustomActionList(TComponent* AOwner);
  ~TCustomActionList() override;
  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TContainedAction* Actions(int Index) const;
  // OnExecute of the list; true when it handled the action.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);

  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TContainedAction;
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);

  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
};

class TActionList : public TCustomActionList {
 public:
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

// ---- links of controls ----

// A link whose client has the properties of a custom action.
class TActionLink : public TBasicActionLink {
 public:
  using TBasicActionLink::TBasicActionLink;
  // A property is linked while the client shows the action's value for it.
  virtual bool IsCaptionLinked();
  virtual bool IsCheckedLinked();
  virtual bool IsEnabledLinked();
  virtual bool IsHelpContextLinked();
  virtual bool IsHintLinked();
  virtual bool IsImageIndexLinked();
  virtual bool IsVisibleLinked();

  // Called by the action before it stores a new value: each passes it to the client while
  // the property is linked.
  virtual void SetCaption(const std::string&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetHelpContext(int) {}
  virtual void SetHint(const std::string&) {}
  virtual void SetImageIndex(int) {}
  virtual void SetVisible(bool) {}

 protected:
  // The action as a custom action, or nil.
  TCustomAction* CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }
};

// The link of a control: caption, enabled, hint and visible follow the action.
class TControlActionLink : public TActionLink {
 public:
  explicit TControlActionLink(TObject* AClient);
  TControl* Client() const { return FClient; }

  bool IsCaptionLinked() override;
  bool IsEnabledLinked() override;
  bool IsHintLinked() override;
  bool IsVisibleLinked() override;
  void SetCaption(const std::string& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const std::string& Value) override;
  void SetVisible(bool Value) override;

 protected:
  TControl* FClient;
};

// The link of a windowed control (its help context follows the action as well).
class TWinControlActionLink : public TControlActionLink {
 public:
  using TControlActionLink::TControlActionLink;
};

namespace controls {
// Offers Action to the controls of the active form, then of the main form (active control and
// its parents first, then every visible control); true when one handled it.
bool ExecuteActionInForms(TBasicAction* Action);
// Updates the actions of the links of the showing controls (the application's idle time).
void UpdateActionLinks();
}  // namespace controls
