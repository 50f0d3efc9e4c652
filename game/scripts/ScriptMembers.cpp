// The member lists of the game's script types. A member's name is its JSON key and its
// inspector label; the order of a list is the order of the keys in scene and prefab files,
// which is not always the order in which the type declares the fields.
#include "engine/meta/ReflectedTypes.h"
#include "game/scripts/Scripts.h"

namespace TolvekMeta
{

// Each specialization below fills the record of one script type. The compiler picks it by the
// template argument, so a list is bound to its type without any lookup by name at run time.
template <> void RegisterMembers<CellBehaviourScript>(TypeDetail& record)
{
    // The bare type name, without the class or struct keyword that kFullName in the script type
    // table puts in front. It is a plain string, so renaming the type means changing it here by
    // hand.
    record.mName = "CellBehaviourScript";
    // The list is assigned as a whole, not appended to, so running this again on the same record
    // would leave two entries and not four.
    record.mMembers = {
        TOLVEK_MEMBER(CellBehaviourScript, Speed),
        TOLVEK_MEMBER(CellBehaviourScript, SprintSpeed),
    };
}

// Swapping these two entries would load no differently by name, but it would change the order of
// the keys in files saved afterwards, and so their text.
template <> void RegisterMembers<BloodClotScript>(TypeDetail& record)
{
    record.mName = "BloodClotScript";
    record.mMembers = {
        TOLVEK_MEMBER(BloodClotScript, mRBCSpawnCount),
        TOLVEK_MEMBER(BloodClotScript, mHP),
    };
}

// Where two entries share a line, the order runs from left to right and then down: mNumber,
// mSpeed, mOffset, mScale, mMaterial.
template <> void RegisterMembers<NumberScript>(TypeDetail& record)
{
    record.mName = "NumberScript";
    record.mMembers = {
        TOLVEK_MEMBER(NumberScript, mNumber),   TOLVEK_MEMBER(NumberScript, mSpeed),
        TOLVEK_MEMBER(NumberScript, mOffset),   TOLVEK_MEMBER(NumberScript, mScale),
        TOLVEK_MEMBER(NumberScript, mMaterial),
    };
}

// The keys take the members' spelling as it is, capitals included: PlateletQuota starts with one
// and broken does not. Tidying a name in the class would also rename its key, and files saved
// before would still hold the old one.
template <> void RegisterMembers<BrokenObjectScript>(TypeDetail& record)
{
    record.mName = "BrokenObjectScript";
    record.mMembers = {
        TOLVEK_MEMBER(BrokenObjectScript, PlateletQuota),
        TOLVEK_MEMBER(BrokenObjectScript, BrokenModel),
        TOLVEK_MEMBER(BrokenObjectScript, FixedModel),
        TOLVEK_MEMBER(BrokenObjectScript, PrefabToSpawn),
        TOLVEK_MEMBER(BrokenObjectScript, broken),
    };
}

// miscImg1 to miscImg5 and miscText1 to miscText3 are separate members, not arrays. One more of
// either needs a field in the class and an entry here, placed where its key should stand in the
// files.
template <> void RegisterMembers<GUIScript>(TypeDetail& record)
{
    record.mName = "GUIScript";
    record.mMembers = {
        TOLVEK_MEMBER(GUIScript, mRBCTextIndex),
        TOLVEK_MEMBER(GUIScript, mWBCTextIndex),
        TOLVEK_MEMBER(GUIScript, mPlateletTextIndex),
        TOLVEK_MEMBER(GUIScript, mTextAnimationTarget),
        TOLVEK_MEMBER(GUIScript, mTextAnimationSpeed),
        TOLVEK_MEMBER(GUIScript, mRBCImgIndex),
        TOLVEK_MEMBER(GUIScript, mWBCImgIndex),
        TOLVEK_MEMBER(GUIScript, mPlateletImgIndex),
        TOLVEK_MEMBER(GUIScript, mScaleRatio),
        TOLVEK_MEMBER(GUIScript, mTextOffset),
        TOLVEK_MEMBER(GUIScript, miscImg1),
        TOLVEK_MEMBER(GUIScript, miscImg2),
        TOLVEK_MEMBER(GUIScript, miscImg3),
        TOLVEK_MEMBER(GUIScript, miscImg4),
        TOLVEK_MEMBER(GUIScript, miscImg5),
        TOLVEK_MEMBER(GUIScript, miscText1),
        TOLVEK_MEMBER(GUIScript, miscText2),
        TOLVEK_MEMBER(GUIScript, miscText3),
    };
}

// Only settings are listed. Running state such as mFollowers, mSpawnPoint, mHeldCell and mFrozen
// is left out, so it starts from the class defaults and is filled in during play, beginning with
// Init.
template <> void RegisterMembers<PlayerControllerScript>(TypeDetail& record)
{
    record.mName = "PlayerControllerScript";
    // guiMain comes after lerpMaxDist here, although the class declares it before mainCamera;
    // follow this order, not the class's, when comparing with a file. mouseMvmtSensitivity has no
    // part in the look speed, but taking it out would drop its key from files saved later.
    record.mMembers = {
        TOLVEK_MEMBER(PlayerControllerScript, wideCamera),
        TOLVEK_MEMBER(PlayerControllerScript, aimCamera),
        TOLVEK_MEMBER(PlayerControllerScript, mainCamera),
        TOLVEK_MEMBER(PlayerControllerScript, mouseMvmtSensitivity),
        TOLVEK_MEMBER(PlayerControllerScript, lerpMaxDist),
        TOLVEK_MEMBER(PlayerControllerScript, guiMain),
        TOLVEK_MEMBER(PlayerControllerScript, playerSpeed),
        TOLVEK_MEMBER(PlayerControllerScript, minAimDist),
        TOLVEK_MEMBER(PlayerControllerScript, maxAimDist),
        TOLVEK_MEMBER(PlayerControllerScript, minAimAngle),
        TOLVEK_MEMBER(PlayerControllerScript, maxAimAngle),
    };
}

// Where this function stands in the file has no effect. Records are set up in the row order of the
// script type table, and the place of registration is the number in the type's row, which is 3
// here.
template <> void RegisterMembers<AirventScript>(TypeDetail& record)
{
    record.mName = "AirventScript";
    record.mMembers = {
        TOLVEK_MEMBER(AirventScript, speed),
        TOLVEK_MEMBER(AirventScript, airventTop),
        TOLVEK_MEMBER(AirventScript, emitter),
    };
}

// The table builds the full name "class GateScript" from the keyword and name in its row, while
// this record holds only the part after the keyword.
template <> void RegisterMembers<GateScript>(TypeDetail& record)
{
    record.mName = "GateScript";
    record.mMembers = {
        TOLVEK_MEMBER(GateScript, mDoorPartner),
        TOLVEK_MEMBER(GateScript, mDistance),
        TOLVEK_MEMBER(GateScript, mSpeed),
        TOLVEK_MEMBER(GateScript, mDirection),
    };
}

// Ninth in this file but first in the order of registration, as its table row carries the number
// 1.
template <> void RegisterMembers<DoorSwitchScript>(TypeDetail& record)
{
    record.mName = "DoorSwitchScript";
    record.mMembers = {
        TOLVEK_MEMBER(DoorSwitchScript, mDoor0),
    };
}

// No list is assigned, so only the name is set and mMembers stays as the record had it. A field
// added to the class would not reach the files until it is listed here.
template <> void RegisterMembers<InvisibleBarrierScript>(TypeDetail& record)
{
    record.mName = "InvisibleBarrierScript";
}

// CellBehaviourScript has a member called Speed too. The two do not clash, because each list
// belongs to the record of its own type.
template <> void RegisterMembers<PathfindingMoveScript>(TypeDetail& record)
{
    record.mName = "PathfindingMoveScript";
    record.mMembers = {
        TOLVEK_MEMBER(PathfindingMoveScript, Point1),
        TOLVEK_MEMBER(PathfindingMoveScript, Point2),
        TOLVEK_MEMBER(PathfindingMoveScript, Speed),
    };
}

// delayTime here and delaytime in BacteriaScript differ in one capital, so they are two different
// keys; a value copied by hand from one type's block to the other's needs its key changed.
template <> void RegisterMembers<PlatformScript>(TypeDetail& record)
{
    record.mName = "PlatformScript";
    record.mMembers = {
        TOLVEK_MEMBER(PlatformScript, movementspeed),
        TOLVEK_MEMBER(PlatformScript, startpos),
        TOLVEK_MEMBER(PlatformScript, minMovementThreshold),
        TOLVEK_MEMBER(PlatformScript, maxMovementThreshold),
        TOLVEK_MEMBER(PlatformScript, delayTime),
    };
}

// ActivationDelay and DeactivationDelay are separate entries, so a scene can give a switch two
// different times.
template <> void RegisterMembers<SwitchScript>(TypeDetail& record)
{
    record.mName = "SwitchScript";
    record.mMembers = {
        TOLVEK_MEMBER(SwitchScript, SwitchTether),
        TOLVEK_MEMBER(SwitchScript, RBCQuota),
        TOLVEK_MEMBER(SwitchScript, IsLocked),
        TOLVEK_MEMBER(SwitchScript, ActivationDelay),
        TOLVEK_MEMBER(SwitchScript, DeactivationDelay),
        TOLVEK_MEMBER(SwitchScript, TargetType),
    };
}

// The long member names serve word for word as keys and inspector labels, so shortening one
// changes the files as well as the code.
template <> void RegisterMembers<TestScript>(TypeDetail& record)
{
    record.mName = "TestScript";
    record.mMembers = {
        TOLVEK_MEMBER(TestScript, some_entity_i_might_need),
        TOLVEK_MEMBER(TestScript, like_settings_where_you_need_to_touch_some_volume_bar),
    };
}

// As with InvisibleBarrierScript, only the name is set. The type has a row in the script type
// table, so its record is set up like the others.
template <> void RegisterMembers<PlayerCameraScript>(TypeDetail& record)
{
    record.mName = "PlayerCameraScript";
}

// The type is declared as a struct, so its full name in the table is "struct UI_ChangeScene". It
// is also the one type with the UI_ prefix whose row has an update switch.
template <> void RegisterMembers<UI_ChangeScene>(TypeDetail& record)
{
    record.mName = "UI_ChangeScene";
    record.mMembers = {
        TOLVEK_MEMBER(UI_ChangeScene, mKey),
        TOLVEK_MEMBER(UI_ChangeScene, mNextScene),
        TOLVEK_MEMBER(UI_ChangeScene, mShowNextCursor),
        TOLVEK_MEMBER(UI_ChangeScene, mAllowSkip),
        TOLVEK_MEMBER(UI_ChangeScene, mAutoChangeScene),
        TOLVEK_MEMBER(UI_ChangeScene, mDelayTime),
    };
}

// The key mNextScene also appears in UI_ChangeScene, GenericCutsceneScript and PreloadSceneScript.
// Each type has its own member of that name, so renaming this one leaves the other three as they
// are.
template <> void RegisterMembers<Checkpoint>(TypeDetail& record)
{
    record.mName = "Checkpoint";
    record.mMembers = {
        TOLVEK_MEMBER(Checkpoint, mNextScene),
    };
}

// mCurrentlyPlaying and mCurrentlyPlaying2 are listed beside the mPlayRandom setting, so their
// values at the time of saving go into the file as well.
template <> void RegisterMembers<BGMScript>(TypeDetail& record)
{
    record.mName = "BGMScript";
    record.mMembers = {
        TOLVEK_MEMBER(BGMScript, mPlayRandom),
        TOLVEK_MEMBER(BGMScript, mCurrentlyPlaying),
        TOLVEK_MEMBER(BGMScript, mCurrentlyPlaying2),
    };
}

// Read the pairs from left to right: switch1 and switch2 follow health and speed, and bgm_id is
// the last key.
template <> void RegisterMembers<BacteriaScript>(TypeDetail& record)
{
    record.mName = "BacteriaScript";
    record.mMembers = {
        TOLVEK_MEMBER(BacteriaScript, health),    TOLVEK_MEMBER(BacteriaScript, speed),
        TOLVEK_MEMBER(BacteriaScript, switch1),   TOLVEK_MEMBER(BacteriaScript, switch2),
        TOLVEK_MEMBER(BacteriaScript, delaytime), TOLVEK_MEMBER(BacteriaScript, timebtwpulse),
        TOLVEK_MEMBER(BacteriaScript, pulsetime), TOLVEK_MEMBER(BacteriaScript, ghostobject_id),
        TOLVEK_MEMBER(BacteriaScript, bgm_id),
    };
}

// PlateletQuota, PrefabToSpawn and broken are keys of BrokenObjectScript too, but this type has
// part1 to part8 in place of BrokenModel and FixedModel. The parts are eight single members, so a
// ninth needs its own field and entry.
template <> void RegisterMembers<BrokenBridgeScript>(TypeDetail& record)
{
    record.mName = "BrokenBridgeScript";
    record.mMembers = {
        TOLVEK_MEMBER(BrokenBridgeScript, PlateletQuota),
        TOLVEK_MEMBER(BrokenBridgeScript, PrefabToSpawn),
        TOLVEK_MEMBER(BrokenBridgeScript, broken),
        TOLVEK_MEMBER(BrokenBridgeScript, part1),
        TOLVEK_MEMBER(BrokenBridgeScript, part2),
        TOLVEK_MEMBER(BrokenBridgeScript, part3),
        TOLVEK_MEMBER(BrokenBridgeScript, part4),
        TOLVEK_MEMBER(BrokenBridgeScript, part5),
        TOLVEK_MEMBER(BrokenBridgeScript, part6),
        TOLVEK_MEMBER(BrokenBridgeScript, part7),
        TOLVEK_MEMBER(BrokenBridgeScript, part8),
    };
}

template <> void RegisterMembers<PipeScript>(TypeDetail& record)
{
    record.mName = "PipeScript";
    record.mMembers = {
        TOLVEK_MEMBER(PipeScript, SpawnPointEntity),
        TOLVEK_MEMBER(PipeScript, ForwardVec),
    };
}

// The table gives this type no update switch, so it keeps updating while the game is paused.
// mCurrent is saved along with mStart and mEnd.
template <> void RegisterMembers<UI_VolumeBar>(TypeDetail& record)
{
    record.mName = "UI_VolumeBar";
    record.mMembers = {
        TOLVEK_MEMBER(UI_VolumeBar, mVolumeBarType),
        TOLVEK_MEMBER(UI_VolumeBar, mStart),
        TOLVEK_MEMBER(UI_VolumeBar, mEnd),
        TOLVEK_MEMBER(UI_VolumeBar, mCurrent),
    };
}

template <> void RegisterMembers<UI_OptionsControl>(TypeDetail& record)
{
    record.mName = "UI_OptionsControl";
    record.mMembers = {
        TOLVEK_MEMBER(UI_OptionsControl, mBGMBar),
        TOLVEK_MEMBER(UI_OptionsControl, mSFXBar),
        TOLVEK_MEMBER(UI_OptionsControl, mAMBBar),
        TOLVEK_MEMBER(UI_OptionsControl, mFullscreenTick),
    };
}

// mCountdown is listed here, so it can be set in a scene file. PreloadSceneScript leaves its
// member of the same name out and sets it from mSpeed in Init.
template <> void RegisterMembers<DialogueScript>(TypeDetail& record)
{
    record.mName = "DialogueScript";
    record.mMembers = {
        TOLVEK_MEMBER(DialogueScript, mNextEntity),
        TOLVEK_MEMBER(DialogueScript, mBackgroundEntity),
        TOLVEK_MEMBER(DialogueScript, mTooltip),
        TOLVEK_MEMBER(DialogueScript, mControllerTooltip),
        TOLVEK_MEMBER(DialogueScript, mSpeed),
        TOLVEK_MEMBER(DialogueScript, mNoDelay),
        TOLVEK_MEMBER(DialogueScript, mCountdown),
    };
}

// The endings _BTM, _EXIT and _RESTART are part of the member names and so of the keys. They are
// all that tells the three mAreYouSureOverlay entries apart.
template <> void RegisterMembers<UI_PauseMenuManager>(TypeDetail& record)
{
    record.mName = "UI_PauseMenuManager";
    record.mMembers = {
        TOLVEK_MEMBER(UI_PauseMenuManager, mPauseMenuOverlay),
        TOLVEK_MEMBER(UI_PauseMenuManager, mAreYouSureOverlay_BTM),
        TOLVEK_MEMBER(UI_PauseMenuManager, mAreYouSureOverlay_EXIT),
        TOLVEK_MEMBER(UI_PauseMenuManager, mAreYouSureOverlay_RESTART),
        TOLVEK_MEMBER(UI_PauseMenuManager, mHowToPlayOverlay),
        TOLVEK_MEMBER(UI_PauseMenuManager, mOptionsOverlay),
        TOLVEK_MEMBER(UI_PauseMenuManager, mMainMenu),
        TOLVEK_MEMBER(UI_PauseMenuManager, mGui),
        TOLVEK_MEMBER(UI_PauseMenuManager, mIsLevel),
    };
}

// Its row stands in the middle of the table but holds place 37, the last. A row can be put
// anywhere as long as the numbers still run from 1 without gaps, which a static_assert in the
// table's header checks.
template <> void RegisterMembers<UI_MenuKeyboardControl>(TypeDetail& record)
{
    record.mName = "UI_MenuKeyboardControl";
    record.mMembers = {
        TOLVEK_MEMBER(UI_MenuKeyboardControl, mTotalMenuItems),
    };
}

// The scene is kept under mSceneToChangeTo, not under mNextScene as in UI_ChangeScene, so the two
// types' blocks in a file are not interchangeable.
template <> void RegisterMembers<UI_ButtonChangeScene>(TypeDetail& record)
{
    record.mName = "UI_ButtonChangeScene";
    record.mMembers = {
        TOLVEK_MEMBER(UI_ButtonChangeScene, mButtonType),
        TOLVEK_MEMBER(UI_ButtonChangeScene, mSceneToChangeTo),
        TOLVEK_MEMBER(UI_ButtonChangeScene, mShowMouseNextScene),
        TOLVEK_MEMBER(UI_ButtonChangeScene, mButtonIndex),
    };
}

template <> void RegisterMembers<TriggerDialogueScript>(TypeDetail& record)
{
    record.mName = "TriggerDialogueScript";
    record.mMembers = {
        TOLVEK_MEMBER(TriggerDialogueScript, mDialogueEntity),
        TOLVEK_MEMBER(TriggerDialogueScript, mEntitiesString),
    };
}

template <> void RegisterMembers<CameraMovementScript>(TypeDetail& record)
{
    record.mName = "CameraMovementScript";
    record.mMembers = {
        TOLVEK_MEMBER(CameraMovementScript, pathIndex),
        TOLVEK_MEMBER(CameraMovementScript, dialogueEntity),
    };
}

template <> void RegisterMembers<CannonScript>(TypeDetail& record)
{
    record.mName = "CannonScript";
    record.mMembers = {
        TOLVEK_MEMBER(CannonScript, Enable),
        TOLVEK_MEMBER(CannonScript, StartPos),
        TOLVEK_MEMBER(CannonScript, TargetPos),
        TOLVEK_MEMBER(CannonScript, EntityToLaunch),
    };
}

// camIndex1 to camIndex9 are nine single members in number order. The cameras with a role of their
// own, such as camFollowIndex and camFinalIndex, come after them under separate keys.
template <> void RegisterMembers<TutorialCameraScript>(TypeDetail& record)
{
    record.mName = "TutorialCameraScript";
    record.mMembers = {
        TOLVEK_MEMBER(TutorialCameraScript, cutsceneFile),
        TOLVEK_MEMBER(TutorialCameraScript, camIndex1),
        TOLVEK_MEMBER(TutorialCameraScript, camIndex2),
        TOLVEK_MEMBER(TutorialCameraScript, camIndex3),
        TOLVEK_MEMBER(TutorialCameraScript, camIndex4),
        TOLVEK_MEMBER(TutorialCameraScript, camIndex5),
        TOLVEK_MEMBER(TutorialCameraScript, camIndex6),
        TOLVEK_MEMBER(TutorialCameraScript, camIndex7),
        TOLVEK_MEMBER(TutorialCameraScript, camIndex8),
        TOLVEK_MEMBER(TutorialCameraScript, camIndex9),
        TOLVEK_MEMBER(TutorialCameraScript, camFollowIndex),
        TOLVEK_MEMBER(TutorialCameraScript, playerIndex),
        TOLVEK_MEMBER(TutorialCameraScript, camPlayerIndex),
        TOLVEK_MEMBER(TutorialCameraScript, camFinalIndex),
        TOLVEK_MEMBER(TutorialCameraScript, cannonIndex),
        TOLVEK_MEMBER(TutorialCameraScript, hudIndex),
    };
}

// Two groups of three in the same pattern, first for the transition and then for the border: an
// activate member, an index and a time.
template <> void RegisterMembers<TransitionOnInitScript>(TypeDetail& record)
{
    record.mName = "TransitionOnInitScript";
    record.mMembers = {
        TOLVEK_MEMBER(TransitionOnInitScript, activateTransition),
        TOLVEK_MEMBER(TransitionOnInitScript, transitionIndex),
        TOLVEK_MEMBER(TransitionOnInitScript, transitionTime),
        TOLVEK_MEMBER(TransitionOnInitScript, activateBorder),
        TOLVEK_MEMBER(TransitionOnInitScript, borderIndex),
        TOLVEK_MEMBER(TransitionOnInitScript, borderTime),
    };
}

// The first ten keys, cutsceneFile and camIndex1 to camIndex9, are the same as in
// TutorialCameraScript, but the lists are independent. A change meant for both types has to be
// made in both functions.
template <> void RegisterMembers<GenericCutsceneScript>(TypeDetail& record)
{
    record.mName = "GenericCutsceneScript";
    record.mMembers = {
        TOLVEK_MEMBER(GenericCutsceneScript, cutsceneFile),
        TOLVEK_MEMBER(GenericCutsceneScript, camIndex1),
        TOLVEK_MEMBER(GenericCutsceneScript, camIndex2),
        TOLVEK_MEMBER(GenericCutsceneScript, camIndex3),
        TOLVEK_MEMBER(GenericCutsceneScript, camIndex4),
        TOLVEK_MEMBER(GenericCutsceneScript, camIndex5),
        TOLVEK_MEMBER(GenericCutsceneScript, camIndex6),
        TOLVEK_MEMBER(GenericCutsceneScript, camIndex7),
        TOLVEK_MEMBER(GenericCutsceneScript, camIndex8),
        TOLVEK_MEMBER(GenericCutsceneScript, camIndex9),
        TOLVEK_MEMBER(GenericCutsceneScript, playerIndex),
        TOLVEK_MEMBER(GenericCutsceneScript, camPlayerIndex),
        TOLVEK_MEMBER(GenericCutsceneScript, hudIndex),
        TOLVEK_MEMBER(GenericCutsceneScript, transitionToNextScene),
        TOLVEK_MEMBER(GenericCutsceneScript, transitionDelay),
        TOLVEK_MEMBER(GenericCutsceneScript, mNextScene),
        TOLVEK_MEMBER(GenericCutsceneScript, nextSceneShowMouse),
        TOLVEK_MEMBER(GenericCutsceneScript, img2DIndex),
        TOLVEK_MEMBER(GenericCutsceneScript, showing2DImg),
        TOLVEK_MEMBER(GenericCutsceneScript, needsKeyPress),
    };
}

template <> void RegisterMembers<HeartBeatScript>(TypeDetail& record)
{
    record.mName = "HeartBeatScript";
}

// Nothing but the name is set, so the files hold no member values for this type.
template <> void RegisterMembers<UI_FollowMouse>(TypeDetail& record)
{
    record.mName = "UI_FollowMouse";
}

// mCountdown is left out because Init restarts it from mSpeed whenever there is a loading text,
// and without one Update returns before reading it.
template <> void RegisterMembers<PreloadSceneScript>(TypeDetail& record)
{
    record.mName = "PreloadSceneScript";
    record.mMembers = {
        TOLVEK_MEMBER(PreloadSceneScript, mNextScene),
        TOLVEK_MEMBER(PreloadSceneScript, mLoadingEntity),
        TOLVEK_MEMBER(PreloadSceneScript, mSpeed),
    };
}

// This is the last row of the script type table, yet its place of registration is 36, since
// UI_MenuKeyboardControl holds 37.
template <> void RegisterMembers<CreditScript>(TypeDetail& record)
{
    record.mName = "CreditScript";
    record.mMembers = {
        TOLVEK_MEMBER(CreditScript, mEndPoint), TOLVEK_MEMBER(CreditScript, mSpeed),
        TOLVEK_MEMBER(CreditScript, m2DSpeed),  TOLVEK_MEMBER(CreditScript, m2D),
        TOLVEK_MEMBER(CreditScript, mLast2D),
    };
}

} // namespace TolvekMeta
