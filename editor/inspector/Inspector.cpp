/*
 * Draws the property window of the current selection and carries out the edits made in it. Update
 * chooses the path: two or more selected entities go to DrawMultiSelection, a newly selected one
 * is just noted, and a known one gets its panels in a fixed order. That order matters for the
 * Transform: a copy is taken before the component panels may edit it, and FollowTransform
 * afterwards syncs physics and passes the difference on to the children. InspectorDispatcher's two
 * generic walks are defined here as well and hand the drawing to the adaptor of the type.
 */
#include "editor/inspector/Inspector.h"

#include "editor/EditorOperations.h"
#include "editor/GizmoManager.h"
#include "editor/inspector/InspectorDispatcher.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/Flock.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/CreateEntityColliders.h"
#include "engine/systems/FlockingSystem.h"
#include "engine/systems/PhysicsSystem.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace TolvekEditor
{
namespace
{

using TolvekEngine::EntityRegistry;
namespace PlatformAudio = TolvekEngine::Platform::Audio;

// Text buffers of the panels: one copy for the whole program, as the widgets are.
char gRenameBuffer[Inspector::kRenameBytes] = {};
char gNewTagBuffer[Inspector::kNewTagBytes] = {};
// The tag the combo highlights: taken from the first entity whose combo opens, then the last
// tag picked.
int gComboTag = -1;
bool gComboTagTaken = false;

// Characters of a sound path that the text field can hold; its buffer adds one byte for the
// terminator.
constexpr std::size_t kSoundEditable = 64;
// The order is part of the meaning: the index picked in DrawAudioPanel is stored in the component
// and also indexes the audio system's channel groups. The loop there runs over exactly these four.
constexpr const char* kSoundTypes[] = {"Music", "SFX", "AMBIENCE", "2DSFX"};

EntityRegistry& Registry()
{
    return TolvekEngine::ECSWorld::GetInstance().mRegistry;
}

// Copies text into a buffer of the given size, cut to size - 1 characters.
void CopyCut(char* buffer, std::size_t size, std::string_view text)
{
    // The size must be at least 1, since size - 1 is unsigned and would wrap at 0. With a 64-byte
    // buffer and 70 characters, 63 are copied and the terminator goes to index 63.
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// Searches the name map backwards, from type to name, by walking its entries. A type without a
// name gives an empty view; otherwise the view points into the map's key and lasts as long as that
// entry.
std::string_view ComponentName(const EntityRegistry& registry, std::type_index type)
{
    for (const auto& [name, filed] : registry.mComponentNames)
    {
        if (filed == type)
            return name;
    }
    return {};
}

// Cuts everything up to and including the first blank, so "class Spinner" becomes "Spinner" and
// "Spinner" stays as it is. The result is a view into the argument, which has to outlive it.
std::string_view ScriptShortName(std::string_view fullName)
{
    const auto blank = fullName.find(' ');
    return blank == std::string_view::npos ? fullName : fullName.substr(blank + 1);
}

std::string_view ScriptName(const EntityRegistry& registry, std::type_index type)
{
    for (const auto& [name, filed] : registry.mScriptSection.mScriptNames)
    {
        if (filed == type)
            return ScriptShortName(name);
    }
    return {};
}

// Goes from name to type and from type to list, and gives null when either step finds nothing. The
// pointer is borrowed; the registry keeps owning the list.
TolvekEngine::IComponentList* ListOf(const EntityRegistry& registry, const std::string& name)
{
    const auto type = registry.mComponentNames.find(name);
    if (type == registry.mComponentNames.end())
        return nullptr;
    const auto list = registry.mComponentLists.find(type->second);
    return list == registry.mComponentLists.end() ? nullptr : list->second.get();
}

bool OneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A component just added through its list gets what the editor builds for it.
void BuildAdded(EntityRegistry& registry, int entity, const std::string& name)
{
    // Without a Transform there is no pose to build from, so the component stays as Add left it.
    // Callers add first, because the lookups below need the entity's own component and not the
    // list's shared default.
    if (!registry.HasComponent<Transform>(entity))
        return;
    const Transform& transform = registry.GetComponent<Transform>(entity);
    if (name == "RigidBody")
        registry.GetComponent<RigidBody>(entity).Create(transform, float3{}, float3{});
    else if (name == "GhostObject")
        registry.GetComponent<GhostObject>(entity).Create(transform);
}

// The channel of the component's selected sound, or null when its row does not exist.
PlatformAudio::Channel* SelectedChannel(Audio& audio)
{
    auto& channels = TolvekEngine::AudioSystem::GetInstance().mChannels;
    // The slot ID picks the row and is checked here, so a negative or too large ID gives null. The
    // selected sound is not checked: DrawAudioPanel clamps it before calling.
    if (audio.mChannelSlotID < 0 || audio.mChannelSlotID >= static_cast<int>(channels.size()))
        return nullptr;
    return &channels[audio.mChannelSlotID][audio.mSelectedSound];
}

} // namespace

void InspectorDispatcher::DrawComponents(EntityRegistry& registry, int entity) const
{
    // Held in a local vector, so the walk does not depend on what an adaptor does to the entity's
    // components while it draws.
    const std::vector<std::type_index> types = registry.GetComponentTypes(entity);
    for (std::size_t i = 0; i < types.size(); ++i)
    {
        if (IsSkipped(types[i]))
            continue;
        IInspectorHelper* helper = FindComponentHelper(types[i]);
        const std::string label(ComponentName(registry, types[i]));
        // The position goes into the ImGui id, so that fields with the same label in two
        // components do not share widget state. The skip test comes before it, which keeps push
        // and pop paired.
        ImGui::PushID(static_cast<int>(i));
        // The header is tested before the helper, so a type without an adaptor still shows its
        // header, with nothing inside.
        if (ImGui::CollapsingHeader(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen) && helper)
            helper->Inspect(entity, registry);
        ImGui::PopID();
    }
}

// Works like DrawComponents, but scripts have no skip list. A script type without an adaptor shows
// just its header.
void InspectorDispatcher::DrawScripts(EntityRegistry& registry, int entity) const
{
    for (const std::type_index type : registry.GetScriptTypes(entity))
    {
        IInspectorHelper* helper = FindScriptHelper(type);
        const std::string label(ScriptName(registry, type));
        if (ImGui::CollapsingHeader(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen) && helper)
            helper->Inspect(entity, registry);
    }
}

Inspector::Inspector(std::string title, int flags, bool open)
    : BaseWindow(std::move(title), flags, open)
{
}

void Inspector::Update()
{
    const std::vector<int> selected = GizmoManager::GetInstance().GetSelectedEntities();
    // Returns without touching mInspected, so going back from several entities to the one shown
    // before continues at once, without the draw spent on taking it over.
    if (selected.size() >= 2)
    {
        DrawMultiSelection(selected);
        return;
    }
    if (selected.empty())
    {
        // Forgetting the entity makes a later click on the same one count as a new selection,
        // which also closes a rename left open.
        mInspected = -1;
        return;
    }
    if (selected[0] != mInspected)
    {
        mInspected = selected[0];
        // A rename begun on the previous entity must not carry over to this one.
        mRenaming = 0;
        return;
    }

    EntityRegistry& registry = Registry();
    const int entity = mInspected;
    DrawName(entity);
    // This has to be a copy and has to be taken here: the Transform's adaptor edits the component
    // in place, and FollowTransform needs the old values to work out the change.
    const Transform before = registry.GetComponent<Transform>(entity);

    DrawTagPanel(entity);
    InspectorDispatcher::GetInstance().DrawComponents(registry, entity);
    DrawAudioPanel(entity);
    DrawFlockPanel(entity);
    // Runs after DrawComponents because it tests the changed flag that the Transform's adaptor
    // sets there.
    FollowTransform(entity, before);

    ImGui::NewLine();
    ImGui::Separator();
    ImGui::TextUnformatted("Scripts");
    InspectorDispatcher::GetInstance().DrawScripts(registry, entity);
    ImGui::Separator();
    // The adding and removing comes after the panels, so a component is not taken away while the
    // walk above is drawing it. One added here gets its panel at the next draw.
    DrawComponentButtons(entity);
    ImGui::Separator();
    DrawScriptButtons(entity);
    ImGui::Separator();
}

void Inspector::DrawName(int entity)
{
    EntityRegistry& registry = Registry();
    const bool named = registry.HasComponent<EntityNameComponent>(entity);
    EntityNameComponent& name = registry.GetComponent<EntityNameComponent>(entity);
    ImGui::TextUnformatted(name.mName.c_str());
    ImGui::SameLine();
    if (ImGui::Button("Rename##renameEntity"))
    {
        mRenaming = 1;
        CopyCut(gRenameBuffer, sizeof(gRenameBuffer), name.mName.View());
    }
    if (mRenaming != 1)
        return;
    // The buffer follows the name until the user types into it.
    if (!ImGui::IsAnyItemActive())
        CopyCut(gRenameBuffer, sizeof(gRenameBuffer), name.mName.View());
    // Without the Enter flag the input would report each keystroke and the name would be stored
    // half typed. The other flag keeps blanks and tabs out of the name.
    if (ImGui::InputText("##renameEntity", gRenameBuffer, sizeof(gRenameBuffer),
                         ImGuiInputTextFlags_CharsNoBlank | ImGuiInputTextFlags_EnterReturnsTrue))
    {
        // The shared default name of the list is never renamed.
        if (named)
            name.mName = std::string_view(gRenameBuffer);
        // Enter closes the input even when the entity has no name component and nothing was
        // stored.
        mRenaming = 0;
    }
    ImGui::SameLine();
    HelpMarker("Press enter on your keyboard to rename");
}

void Inspector::DrawTagPanel(int entity)
{
    EntityRegistry& registry = Registry();
    if (!registry.HasComponent<Tags>(entity) || !ImGui::CollapsingHeader("Tag##TAG"))
        return;
    TolvekEngine::TagManager& tags = registry.mTagManager;
    // The click is kept in a variable and judged together with Enter below, since the text input
    // has to be drawn whether or not the button was pressed.
    const bool add = ImGui::Button("Add##TAG");
    ImGui::SameLine();
    const bool entered = ImGui::InputText("New Tag", gNewTagBuffer, sizeof(gNewTagBuffer),
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    if ((add || entered) && gNewTagBuffer[0] != '\0')
    {
        // This makes the tag known to the manager and leaves the entity's own tag alone; the new
        // tag is then chosen in the combo below. An empty input is ignored.
        tags.GetOrCreateTagId(gNewTagBuffer);
        gNewTagBuffer[0] = '\0';
    }
    ImGui::NewLine();

    Tags& value = registry.GetComponent<Tags>(entity);
    // A tag id without a name is allowed and shows an empty preview.
    const auto current = tags.mNamesById.find(value.mTagId);
    const char* preview = current == tags.mNamesById.end() ? "" : current->second.c_str();
    // EndCombo may be called only when BeginCombo returned true, hence the early return.
    if (!ImGui::BeginCombo("Current Tag##TAG", preview))
        return;
    if (!gComboTagTaken)
    {
        gComboTag = value.mTagId;
        gComboTagTaken = true;
    }
    for (const auto& [id, tagName] : tags.mNamesById)
    {
        if (ImGui::Selectable(tagName.c_str(), id == gComboTag))
        {
            gComboTag = id;
            tags.SetTagById(value, id, entity);
        }
    }
    ImGui::EndCombo();
}

void Inspector::DrawAudioPanel(int entity)
{
    EntityRegistry& registry = Registry();
    if (!registry.HasComponent<Audio>(entity) || !ImGui::CollapsingHeader("Audio"))
        return;
    Audio& audio = registry.GetComponent<Audio>(entity);
    // Counts and indices from a file index the ten slots only once they are in range.
    audio.mAudioUsed = std::clamp(audio.mAudioUsed, 0, Audio::kSounds);
    // A count may equal kSounds but an index may not: with ten slots the count runs from 0 to 10
    // and the index from 0 to 9.
    audio.mSelectedSound = std::clamp(audio.mSelectedSound, 0, Audio::kSounds - 1);
    TolvekEngine::AudioSystem& system = TolvekEngine::AudioSystem::GetInstance();
    PlatformAudio::SoundSystem& sound = system.mSystem;

    // Taken before the button can raise the count, so the click that adds the first sound still
    // ends this draw here and the sound's fields appear at the next one.
    const bool none = audio.mAudioUsed == 0;
    if (ImGui::Button(" + Add Sound##Audio") && audio.mAudioUsed < Audio::kSounds)
        ++audio.mAudioUsed;
    if (none)
        return;
    ImGui::SameLine();
    // Removing lowers the count and nothing else. The slot keeps its values, and they come back
    // when the count is raised again.
    if (ImGui::Button("- Remove Sound##Audio") && audio.mAudioUsed > 0)
        --audio.mAudioUsed;

    const std::string shown = std::to_string(audio.mSelectedSound);
    if (ImGui::BeginCombo("Local Channels", shown.c_str()))
    {
        for (int i = 0; i < audio.mAudioUsed; ++i)
        {
            const std::string item = std::to_string(i);
            if (ImGui::Selectable(item.c_str(), i == 0))
                audio.mSelectedSound = i;
        }
        ImGui::EndCombo();
    }

    // Read after the combo, so that a slot picked in this draw already decides the channel and the
    // fields below.
    const int slot = audio.mSelectedSound;
    PlatformAudio::Channel* channel = SelectedChannel(audio);
    EnumString& type = audio.mSoundType[slot];
    if (ImGui::BeginCombo("Sound Type", type.GetSelectedString().c_str()))
    {
        for (int i = 0; i < 4; ++i)
        {
            if (ImGui::Selectable(kSoundTypes[i], type.GetSelectedIndex() == i))
            {
                // The component takes the new type in either case; the group is changed at once
                // only when there is a live channel. The later fields follow the same pattern of
                // storing first and then telling the channel.
                type.Select(static_cast<std::uint32_t>(i));
                if (channel)
                    sound.SetChannelGroup(*channel, system.mChannelGroups[i]);
            }
        }
        ImGui::EndCombo();
    }

    char path[kSoundEditable + 1];
    CopyCut(path, sizeof(path), audio.mSounds[slot].View());
    // Written back only on an edit, so that merely showing a path longer than the field does not
    // shorten the stored one.
    if (ImGui::InputText("Sound", path, sizeof(path)))
        audio.mSounds[slot] = std::string_view(path);
    if (ImGui::BeginDragDropTarget())
    {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("FILE"))
        {
            const char* text = static_cast<const char*>(payload->Data);
            // The scan is bounded by the payload's size, so text without a terminator is not read
            // past its end. Nine bytes holding "step.wav" and a zero give a length of 8.
            const std::size_t length = strnlen(text, static_cast<std::size_t>(payload->DataSize));
            audio.mSounds[slot] = std::string_view(text, length);
        }
        ImGui::EndDragDropTarget();
    }
    ImGui::NewLine();

    // The widget stands before the channel test in this and the following conditions. The other
    // way round, a missing channel would keep it from being drawn.
    if (ImGui::SliderFloat("Volume", &audio.mPersonalVol[slot], 0.0f, 1.0f) && channel)
        sound.SetVolume(*channel, audio.mPersonalVol[slot]);
    if (ImGui::DragFloat("Pitch##Audio", &audio.mPitch[slot], 0.01f, 0.5f, 10.0f, "%.3f") &&
        channel)
        sound.SetPitch(*channel, audio.mPitch[slot]);
    // A stored frequency below 10000 gives way to the one the channel reports: a stored 0 becomes
    // 44100 if that is the channel's answer. When the query fails, the stored value stays.
    if (audio.mFrequency[slot] < 10000.0f && channel)
    {
        float frequency = 0.0f;
        if (sound.GetFrequency(*channel, frequency))
            audio.mFrequency[slot] = frequency;
    }
    // Equal lower and upper bounds mean no limits for an ImGui drag, here and for the two
    // distances below.
    if (ImGui::DragFloat("Frequency##Audio", &audio.mFrequency[slot], 1000.0f, 0.0f, 0.0f,
                         "%.3f") &&
        channel)
        sound.SetFrequency(*channel, audio.mFrequency[slot]);
    // The drag's bounds hold for the mouse, but ImGui lets a value typed with Ctrl and a click go
    // beyond them. A negative one is therefore raised to 0 for the channel.
    if (ImGui::DragFloat("Reverb##Audio", &audio.mReverb[slot], 0.05f, 0.0f, 1.0f, "%.3f") &&
        channel)
        sound.SetReverbSend(*channel, std::max(0.0f, audio.mReverb[slot]));
    ImGui::Checkbox("Loop", &audio.mLoop[slot]);
    // Both results are stored before they are combined; a direct "or" would skip drawing the
    // second drag whenever the first one changed. The channel takes the two distances in one call.
    const bool minimum =
        ImGui::DragFloat("Minimum Distance", &audio.mMin[slot], 1.0f, 0.0f, 0.0f, "%.3f");
    const bool maximum =
        ImGui::DragFloat("Maximum Distance", &audio.mMax[slot], 1.0f, 0.0f, 0.0f, "%.3f");
    if ((minimum || maximum) && channel)
        sound.Set3DMinMaxDistance(*channel, audio.mMin[slot], audio.mMax[slot]);

    // The null test must come first, as IsPlaying needs the channel. This block returns, so the
    // code after it can rely on a channel that exists and was playing when asked.
    if (channel == nullptr || !sound.IsPlaying(*channel))
    {
        if (ImGui::Button("Play##Audio"))
            system.PlaySlot2D(audio, slot);
        ImGui::SameLine();
        if (ImGui::Button("PlayInGame##Audio"))
            system.PlaySlot(audio, slot);
        return;
    }
    if (ImGui::Button("Stop##Audio"))
        sound.Stop(*channel);
    ImGui::SameLine();
    bool paused = false;
    sound.GetPaused(*channel, paused);
    // One of the two buttons is drawn, named after the state it leads to, and a click sets that
    // opposite state.
    if (paused ? ImGui::Button("Unpause##Audio") : ImGui::Button("Pause##Audio"))
        sound.SetPaused(*channel, !paused);
}

void Inspector::DrawFlockPanel(int entity)
{
    if (!Registry().HasComponent<Flock>(entity) || !ImGui::CollapsingHeader("FlockSys"))
        return;
    // The weights belong to the flocking system and not to the entity, so a change made here acts
    // on the whole system. The table holds pointers to the live fields, and a drag writes straight
    // into them.
    TolvekEngine::FlockingSystem& flocking = TolvekEngine::FlockingSystem::GetInstance();
    const std::pair<const char*, float*> weights[] = {
        {"Cohesion Weight", &flocking.mCohesionWeight}, {"Align Weight", &flocking.mAlignWeight},
        {"Avoid Weight", &flocking.mAvoidWeight},       {"Bound Weight", &flocking.mBoundWeight},
        {"Move Speed", &flocking.mMoveSpeed},           {"Align Speed", &flocking.mAlignSpeed},
        {"Align Dist", &flocking.mAlignDist},           {"Avoid Dist", &flocking.mAvoidDist},
        {"Cohesion Dist", &flocking.mCohesionDist},     {"Bound Dist", &flocking.mBoundDist},
    };
    for (const auto& [label, value] : weights)
        ImGui::DragFloat(label, value, 1.0f, 0.0f, 0.0f, "%.3f");
}

void Inspector::FollowTransform(int entity, const Transform& before)
{
    EntityRegistry& registry = Registry();
    if (!registry.HasComponent<Transform>(entity))
        return;
    Transform& transform = registry.GetComponent<Transform>(entity);
    // The angles in degrees are what the panel edits, so the quaternion is rebuilt from them. This
    // happens at each draw, before the test for an edit.
    EulerDegreesToQuat(transform.mRotation, transform.mQuat);
    transform.mDirty = true;
    // Without an edit of the Transform, the physics objects and the children are left alone.
    if (!registry.IsDirty<Transform>(entity))
        return;

    TolvekEngine::PhysicsSystem& physics = TolvekEngine::PhysicsSystem::GetInstance();
    physics.SyncEntityToPhysics(entity);
    // The change since the copy was taken: an x that went from 2 to 5 gives 3, and a child at x 10
    // then moves to 13.
    const float3 moved{transform.mPosition.x - before.mPosition.x,
                       transform.mPosition.y - before.mPosition.y,
                       transform.mPosition.z - before.mPosition.z};
    const float3 turned{transform.mRotation.x - before.mRotation.x,
                        transform.mRotation.y - before.mRotation.y,
                        transform.mRotation.z - before.mRotation.z};
    Quaternion turn;
    EulerDegreesToQuat(turned, turn);
    // A copy: moving a child's physics objects must not be able to disturb the walk.
    const TolvekEngine::ChildSet children = registry.GetEntityRecord(entity).mChildren;
    for (int child : children)
    {
        // A child without a Transform would get the list's shared default from GetComponent, and
        // the additions below would change that default.
        if (!registry.HasComponent<Transform>(child))
            continue;
        Transform& childTransform = registry.GetComponent<Transform>(child);
        childTransform.mPosition.x += moved.x;
        childTransform.mPosition.y += moved.y;
        childTransform.mPosition.z += moved.z;
        childTransform.mRotation.x += turned.x;
        childTransform.mRotation.y += turned.y;
        childTransform.mRotation.z += turned.z;
        childTransform.mQuat *= turn;
        childTransform.mDirty = true;
        // Comes last for the child, once its position and both forms of its rotation hold their
        // new values.
        physics.SyncEntityToPhysics(child);
    }
}

void Inspector::DrawComponentButtons(int entity)
{
    EntityRegistry& registry = Registry();
    if (ImGui::Button("+ Add Component"))
        ImGui::OpenPopup("Add component");
    ImGui::SameLine();
    if (ImGui::Button("- Remove Component"))
        ImGui::OpenPopup("Remove component");

    // Stands outside the button's condition because the popup has to be drawn again at each frame
    // while it is open, long after the click.
    if (ImGui::BeginPopup("Add component"))
    {
        for (const std::string& name : registry.GetComponentNames())
        {
            TolvekEngine::IComponentList* list = ListOf(registry, name);
            // The menu offers what the entity does not have yet. The null test goes first, since
            // Has is asked on the list itself.
            if (list == nullptr || list->Has(entity) ||
                OneOf(name, {"PickingComponent", "ParticleComponent"}))
                continue;
            if (!ImGui::Selectable(name.c_str()))
                continue;
            // BuildAdded looks the component up on the entity, so the adding has to come first.
            list->Add(entity);
            BuildAdded(registry, entity, name);
            // 2D items are not picked in the scene view.
            if (name == "Render2DComponent")
                registry.RemoveComponentByName(entity, "PickingComponent");
        }
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopup("Remove component"))
    {
        for (const std::string& name : registry.GetComponentNames())
        {
            TolvekEngine::IComponentList* list = ListOf(registry, name);
            // The reverse of the adding menu: it offers what the entity has, except for four types
            // that cannot be removed here.
            if (list == nullptr || !list->Has(entity) ||
                OneOf(name, {"SelectedEntityComponent", "Transform", "EntityNameComponent",
                             "PickingComponent"}))
                continue;
            if (!ImGui::Selectable(name.c_str()))
                continue;
            registry.RemoveComponentByName(entity, name);
            // Back in the scene view: a picking box as the scene reader builds it.
            if (name == "Render2DComponent")
                TolvekEngine::CreateEntityColliders(registry, entity);
        }
        ImGui::EndPopup();
    }
}

void Inspector::DrawScriptButtons(int entity)
{
    EntityRegistry& registry = Registry();
    TolvekEngine::ScriptSection& scripts = registry.mScriptSection;
    if (ImGui::Button("+ Add Script"))
        ImGui::OpenPopup("Add script");
    ImGui::SameLine();
    if (ImGui::Button("- Remove Script"))
        ImGui::OpenPopup("Remove script");

    if (ImGui::BeginPopup("Add script"))
    {
        for (const auto& [fullName, type] : scripts.mScriptNames)
        {
            if (registry.HasScriptByName(entity, fullName))
                continue;
            // The short name is for display; the lookups go by the full name or the type.
            const std::string label(ScriptShortName(fullName));
            if (ImGui::Selectable(label.c_str()))
            {
                // For a script type without a list the click does nothing.
                if (TolvekEngine::IScriptList* list = scripts.FindList(type))
                    list->Add(entity);
            }
        }
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopup("Remove script"))
    {
        for (const auto& [fullName, type] : scripts.mScriptNames)
        {
            // The list is fetched before the entry is drawn because it answers whether the entity
            // has the script. The adding menu asks the registry by full name and needs the list
            // only after a click.
            TolvekEngine::IScriptList* list = scripts.FindList(type);
            if (list == nullptr || !list->Has(entity))
                continue;
            const std::string label(ScriptShortName(fullName));
            if (ImGui::Selectable(label.c_str()))
                list->RemoveDeferred(entity);
        }
        ImGui::EndPopup();
    }
}

void Inspector::DrawMultiSelection(const std::vector<int>& selected)
{
    EntityRegistry& registry = Registry();
    if (ImGui::Button("+ Add Component"))
        ImGui::OpenPopup("Add component");
    if (ImGui::BeginPopup("Add component"))
    {
        // The menu does not depend on what the selected entities already have, so a component that
        // some of them own is still offered.
        for (const std::string& name : registry.GetComponentNames())
        {
            TolvekEngine::IComponentList* list = ListOf(registry, name);
            if (list == nullptr || OneOf(name, {"Transform", "SelectedEntityComponent",
                                                "PickingComponent", "ParticleComponent"}))
                continue;
            if (!ImGui::Selectable(name.c_str()))
                continue;
            for (int entity : selected)
            {
                // An entity that has the component keeps it with its values. With three entities
                // selected and one owning it, two get a new one.
                if (list->Has(entity))
                    continue;
                list->Add(entity);
                BuildAdded(registry, entity, name);
            }
        }
        ImGui::EndPopup();
    }
    if (ImGui::Button("- Remove Component"))
        ImGui::OpenPopup("Remove component");
    if (ImGui::BeginPopup("Remove component"))
    {
        for (const std::string& name : registry.GetComponentNames())
        {
            if (OneOf(name, {"SelectedEntityComponent", "Transform", "EntityNameComponent",
                             "PickingComponent"}))
                continue;
            if (!ImGui::Selectable(name.c_str()))
                continue;
            // The call is made for each selected entity without asking first whether it has the
            // component.
            for (int entity : selected)
                registry.RemoveComponentByName(entity, name);
        }
        ImGui::EndPopup();
    }
}

} // namespace TolvekEditor
