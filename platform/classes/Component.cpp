/*
 * Keeps an ownership tree of components. An owner holds the components it owns in insertion order
 * and requires sibling names to be unique. Through SetReference it points its field of the same
 * name at each named child, and when it is destroyed it frees its children last first. Free
 * notification is recorded on both sides, so destruction or RemoveFreeNotification on either side
 * clears the other's list. Notification passes each insertion and removal down the owned tree
 * unless the receiver is being destroyed.
 */
#include "platform/classes/Component.h"

#include <algorithm>

#include "platform/classes/DefinitionParser.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypeInfo.h"

namespace {

// Accepts an ASCII letter or underscore followed by letters, digits or underscores. "Button1" and
// "_x" pass; "", "1Button", "my-button" and any name with non-ASCII bytes fail.
bool IsValidIdent(const std::string& s) {
  if (s.empty()) return false;
  auto alpha = [](unsigned char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  if (!alpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [&](char c) {
    auto u = static_cast<unsigned char>(c);
    return alpha(u) || digit(u);
  });
}

}  // namespace

// ---- TPersistent ----

void TPersistent::Assign(TPersistent* Source) {
  // Source gets the first try through its AssignTo. With no Source, this object's own AssignTo is
  // called with itself as Dest, which the Dest == this test below turns into "Cannot assign a nil
  // to a ...".
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  AssignTo(this);  // reports the nil source below
}

// The base class knows no conversions, so this always throws. Dest == this is the case made by
// Assign(nullptr).
void TPersistent::AssignTo(TPersistent* Dest) {
  std::string source = (Dest == this) ? std::string("nil") : ClassName();
  throw EConvertError("Cannot assign a " + source + " to a " + Dest->ClassName());
}

void TPersistent::DefineProperties(TFiler*) {}

std::string TPersistent::GetNamePath() const { return ClassName(); }

// ---- TComponent ----

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole subtree csDestroying first. From then on Notification stops passing events
  // down, and SetReference leaves this component's field references alone.
  Destroying();
  // Tell everyone who asked that this component goes away.
  while (!FFreeNotifies.empty()) {
    // Each peer is popped before it is told, so the loop ends even when handlers run.
    // RemoveNotification drops this component from the peer's own list, so the peer will not call
    // back into a half-destroyed object.
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  // Runs after the children are gone, so the owner's opRemove notification is about a component
  // that no longer owns anything.
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

// DesignInfo is two 16-bit halves: Left is the low half and Top the high half. For 0x00140064 Left
// is 100 and Top is 20. Each half is written only when it differs from the ancestor's half, which
// is 0 when there is no ancestor.
void TComponent::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  const auto* ancestor = dynamic_cast<const TComponent*>(Filer->Ancestor());
  const uint32_t mine = static_cast<uint32_t>(FDesignInfo);
  const uint32_t theirs = ancestor ? static_cast<uint32_t>(ancestor->FDesignInfo) : 0;
  auto half = [](uint32_t info, bool high) { return static_cast<int16_t>(high ? info >> 16 : info & 0xFFFF); };
  auto define = [&](const char* name, bool high) {
    Filer->DefineProperty(
        name,
        [this, high](TReader* Reader) {
          // Only the low 16 bits are kept, so a Left of -5 becomes 0xFFFB. Reading Left = 100 into
          // 0x00140000 gives 0x00140064, and the other half is kept.
          const uint32_t value = static_cast<uint16_t>(Reader->ReadInteger());
          const uint32_t info = static_cast<uint32_t>(FDesignInfo);
          FDesignInfo = static_cast<int32_t>(high ? (info & 0xFFFF) | (value << 16) : (info & 0xFFFF0000u) | value);
        },
        [this, high, half](TWriter* Writer) { Writer->WriteInteger(half(static_cast<uint32_t>(FDesignInfo), high)); },
        half(mine, high) != half(theirs, high));
  };
  define("Left", false);
  define("Top", true);
}

// Throws EListError for any index outside 0..ComponentCount()-1 instead of reading past the list.
TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  // -1 when the component has no owner. The owner's list is then searched linearly.
  if (FOwner == nullptr) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  // An empty name never matches, so unnamed siblings cannot be found. Only directly owned
  // components are searched, not their children.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (classes::SameIdent(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::SetName(const std::string& NewName) {
  if (NewName == FName) return;
  // An empty name is allowed and makes the component unnamed. Any other name must be an
  // identifier.
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (!NewName.empty() && FOwner != nullptr) {
    TComponent* other = FOwner->FindComponent(NewName);
    // Finding itself is allowed, so a rename that only changes what SameIdent ignores does not
    // clash.
    if (other != nullptr && other != this)
      throw EComponentError("A component named " + NewName + " already exists");
  }
  // Clears the owner's field under the old name before the rename, so that field never points at a
  // renamed component.
  SetReference(false);
  std::string oldName = FName;
  FName = NewName;
  try {
    SetReference(true);
  } catch (...) {
    FName = oldName;
    SetReference(true);
    throw;
  }
}

void TComponent::SetComponentState(TComponentStateFlag Flag, bool On) {
  if (On)
    FComponentState |= Flag;
  else
    FComponentState &= ~static_cast<TComponentState>(Flag);
}

void TComponent::SetDesigning(bool Value) {
  SetComponentState(csDesigning, Value);
  // Recursion reaches every depth of the owned tree.
  for (TComponent* owned : FComponents) owned->SetDesigning(Value);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Inserting into the current owner again changes nothing and sends no notification.
  if (AComponent->FOwner == this) return;
  if (!AComponent->FName.empty()) {
    TComponent* other = FindComponent(AComponent->FName);
    // The name clash is checked before detaching from the old owner, so a failure leaves
    // AComponent where it was.
    if (other != nullptr)
      throw EComponentError("A component named " + AComponent->FName + " already exists");
  }
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  AComponent->SetReference(true);
  NotifyAll(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  // Notifies while AComponent is still listed and referenced, so handlers see it as it was; only
  // then are its field and list entry removed.
  NotifyAll(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  // FOwner is cleared even when AComponent was not in the list.
  AComponent->FOwner = nullptr;
}

void TComponent::NotifyAll(TComponent* AComponent, TOperation Operation) {
  // Notification passes the event down the owned tree itself, so a single call reaches every
  // component below this one.
  Notification(AComponent, Operation);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // A removed component is dropped from the free-notification lists in both directions, so nothing
  // keeps a pointer to it.
  if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
  // Owned components hear of every insertion and removal in their owner.
  if (!HasState(csDestroying)) {
    // Copy: a handler may free components while we iterate.
    std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned)
      if (std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
        c->Notification(AComponent, Operation);
  }
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // Remove runs before delete, so the child's destructor sees no owner and skips RemoveComponent
    // and its notification.
    TComponent* last = FComponents.back();
    Remove(last);
    delete last;
  }
}

void TComponent::Destroying() {
  // Returns early on repeat calls, so a subtree already marked is not walked again.
  if (HasState(csDestroying)) return;
  SetComponentState(csDestroying, true);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  // Null and self are ignored. The membership checks keep both lists free of duplicates however
  // often this is called.
  if (AComponent == nullptr || AComponent == this) return;
  // A component owned by the same owner is told anyway; the platform still records it both ways.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& back = AComponent->FFreeNotifies;
  if (std::find(back.begin(), back.end(), this) == back.end()) back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  RemoveNotification(AComponent);
  // Removes the link from both sides, undoing FreeNotification's two entries.
  if (AComponent != nullptr) AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

std::string TComponent::GetNamePath() const { return FName; }

void TComponent::Loaded() { SetComponentState(csLoading, false); }

void TComponent::SetReference(bool Enable) {
  // Does nothing without an owner or a name, and while the owner is being destroyed, so a dying
  // owner's fields are not written during teardown.
  if (FOwner == nullptr || FName.empty() || FOwner->HasState(csDestroying)) return;
  classes::SetFieldReference(FOwner, FName, Enable ? this : nullptr);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Only the root lists children. Components that have a parent are left out, because their parent
  // writes them.
  if (Root != this) return;
  for (TComponent* c : FComponents)
    if (!c->HasParent()) Proc(c);
}

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }
