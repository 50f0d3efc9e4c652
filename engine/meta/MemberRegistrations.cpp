#include "engine/core/components/Components.h"
#include "engine/meta/ReflectedTypes.h"
#include "game/scripts/Scripts.h"

#include <cstddef>

// The member lists of every reflected struct. A member's name is its JSON key and its
// inspector label; the order of a list is the order of the keys in scene and prefab files,
// which is not always the order in which the struct declares the fields.

namespace TolvekMeta
{

namespace
{

template <typename T, typename M>
TypeDetail::Member MakeMember(const char* name, std::size_t offset, M T::*)
{
    return TypeDetail::Member{name, offset, GetTypeDetail<M>()};
}

} // namespace

#define TOLVEK_MEMBER(Type, field) MakeMember<Type>(#field, offsetof(Type, field), &Type::field)

template <> void RegisterMembers<Tags>(TypeDetail& record)
{
    record.mName = "Tags";
    record.mMembers = {
        TOLVEK_MEMBER(Tags, mTag),
        TOLVEK_MEMBER(Tags, mName),
    };
}

template <> void RegisterMembers<AIStateComponent>(TypeDetail& record)
{
    record.mName = "AIStateComponent";
    record.mMembers = {
        TOLVEK_MEMBER(AIStateComponent, mAIState),
        TOLVEK_MEMBER(AIStateComponent, mAIPrevState),
        TOLVEK_MEMBER(AIStateComponent, mDeployedSwitchID),
    };
}

template <> void RegisterMembers<Flock>(TypeDetail& record)
{
    record.mName = "Flock";
}

template <> void RegisterMembers<CellBehaviourScript>(TypeDetail& record)
{
    record.mName = "CellBehaviourScript";
    record.mMembers = {
        TOLVEK_MEMBER(CellBehaviourScript, Speed),
        TOLVEK_MEMBER(CellBehaviourScript, SprintSpeed),
    };
}

template <> void RegisterMembers<BloodClotScript>(TypeDetail& record)
{
    record.mName = "BloodClotScript";
    record.mMembers = {
        TOLVEK_MEMBER(BloodClotScript, mRBCSpawnCount),
        TOLVEK_MEMBER(BloodClotScript, mHP),
    };
}

template <> void RegisterMembers<NumberScript>(TypeDetail& record)
{
    record.mName = "NumberScript";
    record.mMembers = {
        TOLVEK_MEMBER(NumberScript, mNumber),   TOLVEK_MEMBER(NumberScript, mSpeed),
        TOLVEK_MEMBER(NumberScript, mOffset),   TOLVEK_MEMBER(NumberScript, mScale),
        TOLVEK_MEMBER(NumberScript, mMaterial),
    };
}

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

template <> void RegisterMembers<PlayerControllerScript>(TypeDetail& record)
{
    record.mName = "PlayerControllerScript";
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

template <> void RegisterMembers<AirventScript>(TypeDetail& record)
{
    record.mName = "AirventScript";
    record.mMembers = {
        TOLVEK_MEMBER(AirventScript, speed),
        TOLVEK_MEMBER(AirventScript, airventTop),
        TOLVEK_MEMBER(AirventScript, emitter),
    };
}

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

template <> void RegisterMembers<DoorSwitchScript>(TypeDetail& record)
{
    record.mName = "DoorSwitchScript";
    record.mMembers = {
        TOLVEK_MEMBER(DoorSwitchScript, mDoor0),
    };
}

template <> void RegisterMembers<InvisibleBarrierScript>(TypeDetail& record)
{
    record.mName = "InvisibleBarrierScript";
}

template <> void RegisterMembers<PathfindingMoveScript>(TypeDetail& record)
{
    record.mName = "PathfindingMoveScript";
    record.mMembers = {
        TOLVEK_MEMBER(PathfindingMoveScript, Point1),
        TOLVEK_MEMBER(PathfindingMoveScript, Point2),
        TOLVEK_MEMBER(PathfindingMoveScript, Speed),
    };
}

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

template <> void RegisterMembers<TestScript>(TypeDetail& record)
{
    record.mName = "TestScript";
    record.mMembers = {
        TOLVEK_MEMBER(TestScript, some_entity_i_might_need),
        TOLVEK_MEMBER(TestScript, like_settings_where_you_need_to_touch_some_volume_bar),
    };
}

template <> void RegisterMembers<PlayerCameraScript>(TypeDetail& record)
{
    record.mName = "PlayerCameraScript";
}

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

template <> void RegisterMembers<Checkpoint>(TypeDetail& record)
{
    record.mName = "Checkpoint";
    record.mMembers = {
        TOLVEK_MEMBER(Checkpoint, mNextScene),
    };
}

template <> void RegisterMembers<BGMScript>(TypeDetail& record)
{
    record.mName = "BGMScript";
    record.mMembers = {
        TOLVEK_MEMBER(BGMScript, mPlayRandom),
        TOLVEK_MEMBER(BGMScript, mCurrentlyPlaying),
        TOLVEK_MEMBER(BGMScript, mCurrentlyPlaying2),
    };
}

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

template <> void RegisterMembers<UI_MenuKeyboardControl>(TypeDetail& record)
{
    record.mName = "UI_MenuKeyboardControl";
    record.mMembers = {
        TOLVEK_MEMBER(UI_MenuKeyboardControl, mTotalMenuItems),
    };
}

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

template <> void RegisterMembers<UI_FollowMouse>(TypeDetail& record)
{
    record.mName = "UI_FollowMouse";
}

template <> void RegisterMembers<PreloadSceneScript>(TypeDetail& record)
{
    record.mName = "PreloadSceneScript";
    record.mMembers = {
        TOLVEK_MEMBER(PreloadSceneScript, mNextScene),
        TOLVEK_MEMBER(PreloadSceneScript, mLoadingEntity),
        TOLVEK_MEMBER(PreloadSceneScript, mSpeed),
    };
}

template <> void RegisterMembers<CreditScript>(TypeDetail& record)
{
    record.mName = "CreditScript";
    record.mMembers = {
        TOLVEK_MEMBER(CreditScript, mEndPoint), TOLVEK_MEMBER(CreditScript, mSpeed),
        TOLVEK_MEMBER(CreditScript, m2DSpeed),  TOLVEK_MEMBER(CreditScript, m2D),
        TOLVEK_MEMBER(CreditScript, mLast2D),
    };
}

template <> void RegisterMembers<Transform>(TypeDetail& record)
{
    record.mName = "Transform";
    record.mMembers = {
        TOLVEK_MEMBER(Transform, mPosition),
        TOLVEK_MEMBER(Transform, mRotation),
        TOLVEK_MEMBER(Transform, mScale),
    };
}

template <> void RegisterMembers<RigidBody>(TypeDetail& record)
{
    record.mName = "RigidBody";
    record.mMembers = {
        TOLVEK_MEMBER(RigidBody, mOffset),    TOLVEK_MEMBER(RigidBody, mMass),
        TOLVEK_MEMBER(RigidBody, mDamping),   TOLVEK_MEMBER(RigidBody, mRestitution),
        TOLVEK_MEMBER(RigidBody, mShapeType), TOLVEK_MEMBER(RigidBody, mRadius),
        TOLVEK_MEMBER(RigidBody, mHeight),    TOLVEK_MEMBER(RigidBody, mHalfExtent),
        TOLVEK_MEMBER(RigidBody, mGravity),   TOLVEK_MEMBER(RigidBody, mIsKinematic),
        TOLVEK_MEMBER(RigidBody, mInvisWall),
    };
}

template <> void RegisterMembers<SkeletalAnimationComponent>(TypeDetail& record)
{
    record.mName = "SkeletalAnimationComponent";
    record.mMembers = {
        TOLVEK_MEMBER(SkeletalAnimationComponent, mAnimator),
        TOLVEK_MEMBER(SkeletalAnimationComponent, mMaterial),
    };
}

template <> void RegisterMembers<Audio>(TypeDetail& record)
{
    record.mName = "Audio";
    record.mMembers = {
        TOLVEK_MEMBER(Audio, mAudioUsed),   TOLVEK_MEMBER(Audio, mSoundType),
        TOLVEK_MEMBER(Audio, mPersonalVol), TOLVEK_MEMBER(Audio, mLoop),
        TOLVEK_MEMBER(Audio, mSounds),      TOLVEK_MEMBER(Audio, mPitch),
        TOLVEK_MEMBER(Audio, mMin),         TOLVEK_MEMBER(Audio, mMax),
        TOLVEK_MEMBER(Audio, mFrequency),   TOLVEK_MEMBER(Audio, mReverb),
    };
}

template <> void RegisterMembers<GhostObject>(TypeDetail& record)
{
    record.mName = "GhostObject";
    record.mMembers = {
        TOLVEK_MEMBER(GhostObject, OffSet),     TOLVEK_MEMBER(GhostObject, ShapeType),
        TOLVEK_MEMBER(GhostObject, Radius),     TOLVEK_MEMBER(GhostObject, Height),
        TOLVEK_MEMBER(GhostObject, HalfExtent),
    };
}

template <> void RegisterMembers<PickingComponent>(TypeDetail& record)
{
    record.mName = "PickingComponent";
}

template <> void RegisterMembers<SelectedEntityComponent>(TypeDetail& record)
{
    record.mName = "SelectedEntityComponent";
}

template <> void RegisterMembers<EntityNameComponent>(TypeDetail& record)
{
    record.mName = "EntityNameComponent";
    record.mMembers = {
        TOLVEK_MEMBER(EntityNameComponent, mName),
    };
}

template <> void RegisterMembers<ButtonComponent>(TypeDetail& record)
{
    record.mName = "ButtonComponent";
    record.mMembers = {
        TOLVEK_MEMBER(ButtonComponent, mActive),
    };
}

template <> void RegisterMembers<NavMeshBoxVolume>(TypeDetail& record)
{
    record.mName = "NavMeshBoxVolume";
    record.mMembers = {
        TOLVEK_MEMBER(NavMeshBoxVolume, mNumberOfWalkableAreas),
    };
}

template <> void RegisterMembers<RenderComponent>(TypeDetail& record)
{
    record.mName = "RenderComponent";
    record.mMembers = {
        TOLVEK_MEMBER(RenderComponent, mName),
        TOLVEK_MEMBER(RenderComponent, mRenderTypeEnum),
        TOLVEK_MEMBER(RenderComponent, mMaterialName),
        TOLVEK_MEMBER(RenderComponent, mIsAdditive),
        TOLVEK_MEMBER(RenderComponent, mIsAffectedByLight),
        TOLVEK_MEMBER(RenderComponent, mForceNotActive),
        TOLVEK_MEMBER(RenderComponent, mAlpha),
    };
}

template <> void RegisterMembers<Render2DComponent>(TypeDetail& record)
{
    record.mName = "Render2DComponent";
    record.mMembers = {
        TOLVEK_MEMBER(Render2DComponent, mMaterialName),
        TOLVEK_MEMBER(Render2DComponent, mAlpha),
        TOLVEK_MEMBER(Render2DComponent, mIsActive),
        TOLVEK_MEMBER(Render2DComponent, mCenterEnum),
        TOLVEK_MEMBER(Render2DComponent, mUsePosPercentage),
        TOLVEK_MEMBER(Render2DComponent, mPosOverride),
        TOLVEK_MEMBER(Render2DComponent, mMaxImgAndMaintainAspectRatio),
        TOLVEK_MEMBER(Render2DComponent, mUseScalePercentage),
        TOLVEK_MEMBER(Render2DComponent, mScaleOverride),
    };
}

template <> void RegisterMembers<AnimationComponent>(TypeDetail& record)
{
    record.mName = "AnimationComponent";
    record.mMembers = {
        TOLVEK_MEMBER(AnimationComponent, mAnimator),
        TOLVEK_MEMBER(AnimationComponent, mMaterial),
    };
}

template <> void RegisterMembers<EmitterComponent>(TypeDetail& record)
{
    record.mName = "EmitterComponent";
    record.mMembers = {
        TOLVEK_MEMBER(EmitterComponent, offset),
        TOLVEK_MEMBER(EmitterComponent, lifeTime),
        TOLVEK_MEMBER(EmitterComponent, lifeRemaining),
        TOLVEK_MEMBER(EmitterComponent, particleDist),
        TOLVEK_MEMBER(EmitterComponent, particleLifeTimeLow),
        TOLVEK_MEMBER(EmitterComponent, particleLifeTimeHigh),
        TOLVEK_MEMBER(EmitterComponent, particleScaleStart),
        TOLVEK_MEMBER(EmitterComponent, particleScaleEnd),
        TOLVEK_MEMBER(EmitterComponent, spawnInterval),
        TOLVEK_MEMBER(EmitterComponent, spawnOffsetY),
        TOLVEK_MEMBER(EmitterComponent, particleName),
        TOLVEK_MEMBER(EmitterComponent, particleMaterialName),
        TOLVEK_MEMBER(EmitterComponent, startSpawnRadius),
        TOLVEK_MEMBER(EmitterComponent, endSpawnRadius),
        TOLVEK_MEMBER(EmitterComponent, numOfParticlesPerInterval),
        TOLVEK_MEMBER(EmitterComponent, forceStr),
        TOLVEK_MEMBER(EmitterComponent, gravity),
        TOLVEK_MEMBER(EmitterComponent, isActive),
        TOLVEK_MEMBER(EmitterComponent, isStatic),
        TOLVEK_MEMBER(EmitterComponent, isSphere),
        TOLVEK_MEMBER(EmitterComponent, destroyWhenLifeTimeIsUp),
        TOLVEK_MEMBER(EmitterComponent, infiniteLifeTime),
        TOLVEK_MEMBER(EmitterComponent, typeEnum),
        TOLVEK_MEMBER(EmitterComponent, spawnWidth),
        TOLVEK_MEMBER(EmitterComponent, spawnLength),
    };
}

template <> void RegisterMembers<ParticleComponent>(TypeDetail& record)
{
    record.mName = "ParticleComponent";
    record.mMembers = {
        TOLVEK_MEMBER(ParticleComponent, scaleBegin), TOLVEK_MEMBER(ParticleComponent, scaleEnd),
        TOLVEK_MEMBER(ParticleComponent, colorBegin), TOLVEK_MEMBER(ParticleComponent, colorEnd),
        TOLVEK_MEMBER(ParticleComponent, isActive),   TOLVEK_MEMBER(ParticleComponent, isAdditive),
    };
}

template <> void RegisterMembers<LightComponent>(TypeDetail& record)
{
    record.mName = "LightComponent";
    record.mMembers = {
        TOLVEK_MEMBER(LightComponent, color),          TOLVEK_MEMBER(LightComponent, maxDist),
        TOLVEK_MEMBER(LightComponent, lightTypeEnum),  TOLVEK_MEMBER(LightComponent, isActive),
        TOLVEK_MEMBER(LightComponent, ambient),        TOLVEK_MEMBER(LightComponent, diffuse),
        TOLVEK_MEMBER(LightComponent, specular),       TOLVEK_MEMBER(LightComponent, intensity),
        TOLVEK_MEMBER(LightComponent, direction),      TOLVEK_MEMBER(LightComponent, cutOffDegree),
        TOLVEK_MEMBER(LightComponent, generateShadow),
    };
}

template <> void RegisterMembers<CameraComponent>(TypeDetail& record)
{
    record.mName = "CameraComponent";
    record.mMembers = {
        TOLVEK_MEMBER(CameraComponent, mWorldUp),
        TOLVEK_MEMBER(CameraComponent, mFollowDist),
        TOLVEK_MEMBER(CameraComponent, mIsActive),
        TOLVEK_MEMBER(CameraComponent, mSensitivity),
        TOLVEK_MEMBER(CameraComponent, mFov),
        TOLVEK_MEMBER(CameraComponent, mNear),
        TOLVEK_MEMBER(CameraComponent, mFar),
        TOLVEK_MEMBER(CameraComponent, mFogDensity),
        TOLVEK_MEMBER(CameraComponent, mFogColor),
        TOLVEK_MEMBER(CameraComponent, mFogIsActive),
        TOLVEK_MEMBER(CameraComponent, mFogIsCalcPerVertex),
        TOLVEK_MEMBER(CameraComponent, mUseMainScreen),
        TOLVEK_MEMBER(CameraComponent, mMinX),
        TOLVEK_MEMBER(CameraComponent, mMinY),
        TOLVEK_MEMBER(CameraComponent, mMaxX),
        TOLVEK_MEMBER(CameraComponent, mMaxY),
        TOLVEK_MEMBER(CameraComponent, mPitch),
        TOLVEK_MEMBER(CameraComponent, mMinPitch),
        TOLVEK_MEMBER(CameraComponent, mMaxPitch),
        TOLVEK_MEMBER(CameraComponent, mAngleAroundPlayer),
        TOLVEK_MEMBER(CameraComponent, mMinAngle),
        TOLVEK_MEMBER(CameraComponent, mMaxAngle),
        TOLVEK_MEMBER(CameraComponent, mFront),
    };
}

template <> void RegisterMembers<InstanceMeshComponent>(TypeDetail& record)
{
    record.mName = "InstanceMeshComponent";
    record.mMembers = {
        TOLVEK_MEMBER(InstanceMeshComponent, mName),
        TOLVEK_MEMBER(InstanceMeshComponent, mRenderTypeEnum),
    };
}

template <> void RegisterMembers<TextComponent>(TypeDetail& record)
{
    record.mName = "TextComponent";
    record.mMembers = {
        TOLVEK_MEMBER(TextComponent, isActive),
        TOLVEK_MEMBER(TextComponent, text),
        TOLVEK_MEMBER(TextComponent, color),
        TOLVEK_MEMBER(TextComponent, alpha),
        TOLVEK_MEMBER(TextComponent, mSpacing),
        TOLVEK_MEMBER(TextComponent, mStart),
        TOLVEK_MEMBER(TextComponent, mEnd),
        TOLVEK_MEMBER(TextComponent, mCenterEnum),
        TOLVEK_MEMBER(TextComponent, mUsePosPercentage),
        TOLVEK_MEMBER(TextComponent, mPosOverride),
        TOLVEK_MEMBER(TextComponent, mUseScalePercentage),
        TOLVEK_MEMBER(TextComponent, mScaleOverride),
    };
}
#undef TOLVEK_MEMBER

// Each record takes its type id before its members are registered, so a primitive kind that
// a registration meets for the first time takes the id after the record's.
#define TOLVEK_DEFINE_RECORD(kind, keyword, name)                                                  \
    template <> const Base* DetailOf<::name>::Get()                                                \
    {                                                                                              \
        static const TypeDetail record = []                                                        \
        {                                                                                          \
            TypeDetail made(NextTypeId());                                                         \
            RegisterMembers<::name>(made);                                                         \
            return made;                                                                           \
        }();                                                                                       \
        return &record;                                                                            \
    }

TOLVEK_REFLECTED_TYPES(TOLVEK_DEFINE_RECORD)

#undef TOLVEK_DEFINE_RECORD

namespace
{

// The records are complete before the program's entry point and are set up in the order of
// the list, whatever the order in which other code first asks for them.
#define TOLVEK_TOUCH_RECORD(kind, keyword, name) (void)GetTypeDetail<::name>();

[[maybe_unused]] const bool sRecordsReady = []
{
    TOLVEK_REFLECTED_TYPES(TOLVEK_TOUCH_RECORD)
    return true;
}();

#undef TOLVEK_TOUCH_RECORD

} // namespace

} // namespace TolvekMeta
