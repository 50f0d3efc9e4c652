#pragma once

namespace TolvekEngine
{

// Registers the 37 script types with the world, in their fixed order (DoorSwitchScript first,
// UI_MenuKeyboardControl last): for each, its list in the script section, its update switch
// (all but the six menu types), its inspector adaptor and its serializer adaptor, all three
// on the one list. Called once at start-up, after the component registrations and before
// the first scene is requested.
void RegisterScripts();

} // namespace TolvekEngine
