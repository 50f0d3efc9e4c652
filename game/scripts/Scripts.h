#pragma once

// Every script type of the game: the type table includes each one's header.
#include "game/scripts/ScriptTypeTable.h"
