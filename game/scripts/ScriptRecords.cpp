// The records of the script types, and the set-up of every record before the program's entry
// point, in one fixed order whatever the order in which other code first asks for them.
#include "game/scripts/ScriptTypeTable.h"

namespace TolvekMeta
{

#define TOLVEK_DEFINE_SCRIPT_RECORD(keyword, name, order, switched) TOLVEK_DEFINE_RECORD(name)
TOLVEK_SCRIPT_TYPES(TOLVEK_DEFINE_SCRIPT_RECORD)
#undef TOLVEK_DEFINE_SCRIPT_RECORD

namespace
{

#define TOLVEK_TOUCH_RECORD(kind, keyword, name) (void)GetTypeDetail<::name>();

[[maybe_unused]] const bool sRecordsReady = []
{
    TOLVEK_REFLECTED_TYPES(TOLVEK_TOUCH_RECORD)
    return true;
}();

#undef TOLVEK_TOUCH_RECORD

} // namespace

} // namespace TolvekMeta
