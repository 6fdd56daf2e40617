#pragma once
// What the files of TControl, TWinControl and dragging share inside platform/controls (not
// for other folders).
#include <string>

#include "platform/controls/Controls.h"

namespace controls {

// "Control 'X' has no parent window" for Control.
std::string ParentRequiredMessage(const TControl* Control);
// The graphic control holding the mouse capture through its parent's window, or nullptr.
extern TControl* CaptureControl;
// A control that goes away while it takes part in the drag in progress.
void ForgetDragged(TControl* Control);
// A drag is in progress (keys go to it, not to the controls).
bool DragInProgress();
// A control going away leaves the site it is docked in; a site going away lets its clients go.
void ForgetDockClient(TControl* Control);
void ForgetDockSite(TWinControl* Site);
// Tells a docked control's site that its caption or visibility changed (CM_DOCKNOTIFICATION).
void NotifyDockHost(TControl* Control, UINT Msg);
// A CM_DRAG of a dock drag reaching a dock site.
void DockDragMessage(TWinControl* Site, TMessage& Message, const TDragRec& Rec);

}  // namespace controls
