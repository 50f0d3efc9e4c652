/*
 * Parses a list of entity ids at Init, then checks the owner's volume in each Update until one of
 * them is inside and the dialogue has been activated.
 */
#include "game/scripts/TriggerDialogueScript.h"

#include "engine/core/components/GhostObject.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "game/scripts/DialogueScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

void TriggerDialogueScript::ParseEntities()
{
    std::string_view rest(mEntitiesString.c_str(), mEntitiesString.size());
    while (!rest.empty())
    {
        const size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front())))
            piece.remove_prefix(1);
        // from_chars accepts a minus but no plus, so a plus before a digit is dropped. "
        // 12,+7x,abc,-3" yields 12, 7 and -3.
        if (piece.size() > 1 && piece.front() == '+' &&
            std::isdigit(static_cast<unsigned char>(piece[1])))
            piece.remove_prefix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (error == std::errc() && end != piece.data())
            mTriggerEntities.push_back(value);
    }
}

void TriggerDialogueScript::Update(TolvekEngine::EntityRegistry* registry)
{
    if (mTriggered || registry == nullptr || !registry->HasComponent<GhostObject>(mOwner))
        return;
    for (const int entity : registry->GetComponent<GhostObject>(mOwner).GetOverlappingEntities())
    {
        // A missing dialogue does not use up the trigger: mTriggered stays false and the next
        // Update tries again.
        if (std::find(mTriggerEntities.begin(), mTriggerEntities.end(), entity) ==
                mTriggerEntities.end() ||
            mDialogueEntity == -1 || !registry->HasScript<DialogueScript>(mDialogueEntity))
            continue;
        registry->GetScript<DialogueScript>(mDialogueEntity).SetActive(registry, true);
        mTriggered = true;
        return;
    }
}
