#pragma once

#include <string>

namespace TolvekEditor
{

// One undo record: which entity was edited and where it stood in the editor's entity list.
struct ActionRecord
{
    // The only kind made: an edit of a component through the inspector.
    static constexpr int kComponentEdit = 2;

    int mEntity = -1;
    // Position in ECSEditorHandler::mEntities when recorded, -1 when the entity was not listed.
    int mListPosition = -1;
    int mKind = kComponentEdit;
    // Empty for component edits.
    std::string mText;

    friend bool operator==(const ActionRecord&, const ActionRecord&) = default;
};

} // namespace TolvekEditor
