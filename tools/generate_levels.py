#!/usr/bin/env python3
"""Writes the cell prefabs (Assets/Archetypes/) and, asked with --scenes, the levels built from
them (Assets/Scene/), as the engine's scene writer lays them out. Every component is written
with all its saved members, in their saved order, so that a file reads the same as one the
editor saved. Run from the repository root:

    python3 tools/generate_levels.py            # the prefabs
    python3 tools/generate_levels.py --scenes   # the prefabs and the level files, replaced

The builders below (entity, transform, render, body, ...) take the values that differ from a
component's defaults; a level is a function returning its entities. A later section of a level
adds its entities to that function, with ids from the range the level leaves free. A level
edited in the editor (or by hand) since it was written here loses those edits when --scenes
writes it again."""

import argparse
import json
import math
import os
import struct
import sys

# The tool runs from the source tree (also under the tests): no bytecode is left beside it.
sys.dont_write_bytecode = True
import level_overlay  # noqa: E402  (it builds on this module's helpers)

ARCHETYPES = os.path.join("Assets", "Archetypes")
SCENES = os.path.join("Assets", "Scene")

MODELS = "Assets\\GameAssets\\Models\\"
MATERIALS = "Assets\\GameAssets\\Materials\\"
SOUNDS = "Assets\\GameAssets\\Sounds\\"

# The built-in models are normalised: the cube's edge and the cylinder's height are 2 / sqrt(3)
# and a ball's radius is 1 / sqrt(3). A body shaped like its model uses these half sizes.
UNIT = 1.0 / math.sqrt(3.0)
EDGE = 2.0 * UNIT

TAGS = ["None", "Camera", "RBC", "Platelet", "WBC", "Floor", "Slope", "Player"]
SHAPES = {"Box": 0, "Sphere": 1, "Capsule": 2, "Cone": 3, "Cylinder": 4}
SOUND_TYPES = {"Music": 0, "SFX": 1, "AMBIENCE": 2, "2DSFX": 3}
LIGHT_TYPES = {"Point_Light": 0, "Directional_Light": 1, "Spot_Light": 2}


# --- values ----------------------------------------------------------------------------------

def f32(value):
    """A float member: the 32-bit float the engine holds, widened to double."""
    return struct.unpack("<f", struct.pack("<f", float(value)))[0]


def vec(*values):
    return {k: f32(v) for k, v in zip("xyzw", values)}


def option(index):
    return {"selectedIndex": index}


# --- components, each with all its saved members in saved order ------------------------------

def name(text):
    return {"mName": text}


def transform(position, rotation=(0, 0, 0), scale=(1, 1, 1)):
    return {"mPosition": vec(*position), "mRotation": vec(*rotation), "mScale": vec(*scale)}


def render(model, material):
    return {"mName": model, "mRenderTypeEnum": option(0), "mMaterialName": material,
            "mIsAdditive": False, "mIsAffectedByLight": True, "mForceNotActive": False,
            "mAlpha": f32(1.0)}


def body(shape, mass=0.0, offset=(0, 0, 0), radius=0.0, height=0.0,
         half_extent=(0.5, 0.5, 0.5), damping=0.0, restitution=0.0, kinematic=False):
    return {"mOffset": vec(*offset), "mMass": f32(mass), "mDamping": f32(damping),
            "mRestitution": f32(restitution), "mShapeType": option(SHAPES[shape]),
            "mRadius": f32(radius), "mHeight": f32(height), "mHalfExtent": vec(*half_extent),
            "mGravity": True, "mIsKinematic": kinematic, "mInvisWall": False}


def ghost(shape, half_extent=(0.5, 0.5, 0.5), offset=(0, 0, 0), radius=0.0, height=0.0):
    return {"OffSet": vec(*offset), "ShapeType": option(SHAPES[shape]), "Radius": f32(radius),
            "Height": f32(height), "HalfExtent": vec(*half_extent)}


def tags(tag):
    return {"mTag": option(TAGS.index(tag)), "mName": tag}


def light(kind, direction=(0, -1, -1), color=(1, 1, 1), intensity=50.0, ambient=0.1,
          diffuse=0.1, specular=0.1, max_dist=100.0):
    return {"color": vec(*color), "maxDist": f32(max_dist),
            "lightTypeEnum": option(LIGHT_TYPES[kind]), "isActive": True,
            "ambient": f32(ambient), "diffuse": f32(diffuse), "specular": f32(specular),
            "intensity": f32(intensity), "direction": vec(*direction),
            "cutOffDegree": f32(25.0), "generateShadow": False}


def camera(active, follow, pitch, front, fov=45.0, min_pitch=-90.0, max_pitch=90.0,
           angle=0.0):
    return {"mWorldUp": option(0), "mFollowDist": f32(follow), "mIsActive": active,
            "mSensitivity": f32(1.0), "mFov": f32(fov), "mNear": f32(0.1), "mFar": f32(1000.0),
            "mFogDensity": f32(0.01), "mFogColor": vec(0, 1, 1, 1), "mFogIsActive": False,
            "mFogIsCalcPerVertex": False, "mUseMainScreen": True, "mMinX": 0, "mMinY": 0,
            "mMaxX": 1920, "mMaxY": 1080, "mPitch": f32(pitch), "mMinPitch": f32(min_pitch),
            "mMaxPitch": f32(max_pitch), "mAngleAroundPlayer": f32(angle),
            "mMinAngle": f32(-180.0), "mMaxAngle": f32(180.0), "mFront": vec(*front)}


def audio(slots, loops=()):
    """slots: one (file name below the sounds folder, sound type) per slot in use; None leaves
    a slot empty. loops: the slots that loop."""
    files, types = [], []
    for slot in slots:
        files.append(SOUNDS + slot[0] if slot else "")
        types.append(option(SOUND_TYPES[slot[1]] if slot else 0))
    pad = 10 - len(slots)
    return {"mAudioUsed": len(slots),
            "mSoundType": types + [option(0)] * pad,
            "mPersonalVol": [f32(1.0)] * 10,
            "mLoop": [i in loops for i in range(10)],
            "mSounds": files + [""] * pad,
            "mPitch": [f32(1.0)] * 10,
            "mMin": [f32(2.0)] * 10,
            "mMax": [f32(40.0)] * 10,
            "mFrequency": [f32(0.0)] * 10,
            "mReverb": [f32(0.0)] * 10}


def ai_state():
    return {"mAIState": option(0), "mAIPrevState": option(0), "mDeployedSwitchID": -1}


# The order in which the registry lists its component types, which the writer follows.
COMPONENT_ORDER = ["EntityNameComponent", "Transform", "RenderComponent", "Render2DComponent",
                   "AnimationComponent", "SkeletalAnimationComponent", "RigidBody",
                   "GhostObject", "EmitterComponent", "ParticleComponent", "Tags",
                   "LightComponent", "CameraComponent", "InstanceMeshComponent",
                   "TextComponent", "NavMeshBoxVolume", "Audio", "ButtonComponent",
                   "AIStateComponent", "Flock", "SelectedEntityComponent", "PickingComponent"]


def entity(eid, components, scripts=None, prefab=None, children=None, root=True):
    """An entity record: components by type name (any order here; written in the registry's),
    scripts by class name. Every entity gets a PickingComponent, as the post-load set-up gives
    one to every entity anyway."""
    components = dict(components)
    components.setdefault("PickingComponent", {})
    unknown = set(components) - set(COMPONENT_ORDER)
    assert not unknown, unknown
    record = {"eId": eid}
    for key in COMPONENT_ORDER:
        if key in components:
            record[key] = components[key]
    record["EntityScripts"] = scripts or {}
    if prefab:
        record["PrefabName"] = prefab
    if root or children:
        record["Child"] = children or []
    return record


# --- the cells -------------------------------------------------------------------------------

# The cells rest on a ball-shaped body. Sizes are world sizes: the body's radius, the model's
# scale. A red cell is a disc lying flat (its model 1.37 across and 0.51 thick before scaling);
# its ball is raised by mOffset so that the disc rests on the ground.
RBC_SCALE = 0.7
RBC_RADIUS = 0.4
RBC_HALF_THICKNESS = 0.256307 * RBC_SCALE
WBC_RADIUS = 0.6
PLATELET_RADIUS = 0.3

CELL_RUN = ("Cell_Run.wav", "SFX")
CELL_LAND = ("Cell_Land.wav", "SFX")


def cell_kinds():
    """name -> (model, material, tag, scale, body, sounds, resting height of the Transform)."""
    rbc_offset = RBC_RADIUS - RBC_HALF_THICKNESS
    return {
        "RBC_Baby": ("Vox_RedBloodCell", "RED_PBR", "RBC", RBC_SCALE,
                     body("Sphere", mass=1.0, radius=RBC_RADIUS / RBC_SCALE,
                          offset=(0, rbc_offset, 0)),
                     [CELL_RUN, CELL_LAND], RBC_HALF_THICKNESS),
        "WBC": ("Vox_Sphere", "WHITE_PBR", "WBC", WBC_RADIUS / UNIT,
                body("Sphere", mass=1.0, radius=UNIT),
                [CELL_RUN, CELL_LAND, ("WBC_Voice1.wav", "SFX"), ("WBC_Voice2.wav", "SFX")],
                WBC_RADIUS),
        "Platelets": ("Vox_Sphere", "PURPLE_PBR", "Platelet", PLATELET_RADIUS / UNIT,
                      body("Sphere", mass=1.0, radius=UNIT),
                      [CELL_RUN, CELL_LAND], PLATELET_RADIUS),
    }


def cell_entity(eid, kind, entity_name, position_xz=(0, 0), floor_y=0.0, root=True, prefab=None):
    model, material, tag, scale, rigid, sounds, rest = cell_kinds()[kind]
    # A hair above the ground, so that the first step finds no overlap to push out of.
    position = (position_xz[0], floor_y + rest + 0.01, position_xz[1])
    return entity(eid, {
        "EntityNameComponent": name(entity_name),
        "Transform": transform(position, scale=(scale, scale, scale)),
        "RenderComponent": render(model, material),
        "RigidBody": rigid,
        "Tags": tags(tag),
        "Audio": audio(sounds),
        "AIStateComponent": ai_state(),
        "Flock": {},
    }, scripts={"CellBehaviourScript": {"Speed": f32(5.0), "SprintSpeed": f32(10.0)}},
        prefab=prefab, root=root)


def model_entry(model_id):
    return {"modelId": model_id, "modelPath": MODELS + model_id + ".model"}


def material_entry(material_id):
    return {"materialId": material_id, "materialPath": MATERIALS + material_id + ".material"}


def write_prefabs():
    os.makedirs(ARCHETYPES, exist_ok=True)
    for kind, (model, material, *_rest) in cell_kinds().items():
        prefab = {"Models": [model_entry(model)], "Materials": [material_entry(material)],
                  "Animators": [], "ArcheActor": cell_entity(0, kind, kind)}
        write_json(os.path.join(ARCHETYPES, kind + ".prefab"), prefab)


# --- the level pieces ------------------------------------------------------------------------

def block(eid, entity_name, low, high, material):
    """A static box from corner low to corner high, drawn with the cube model."""
    centre = tuple((a + b) / 2 for a, b in zip(low, high))
    scale = tuple((b - a) / EDGE for a, b in zip(low, high))
    return entity(eid, {
        "EntityNameComponent": name(entity_name),
        "Transform": transform(centre, scale=scale),
        "RenderComponent": render("cube", material),
        "RigidBody": body("Box", half_extent=(UNIT, UNIT, UNIT)),
    })


def nav_volume(eid, entity_name, low, high):
    centre = tuple((a + b) / 2 for a, b in zip(low, high))
    half = tuple((b - a) / 2 for a, b in zip(low, high))
    return entity(eid, {
        "EntityNameComponent": name(entity_name),
        "Transform": transform(centre),
        "GhostObject": ghost("Box", half_extent=half),
        "NavMeshBoxVolume": {"mNumberOfWalkableAreas": 0},
    })


def orbit(target, yaw, pitch, distance):
    """Where the camera script puts an orbiting camera, and the Transform angles that point a
    camera's front at the target until a script takes the camera over."""
    p, y = math.radians(pitch), math.radians(yaw)
    horizontal = math.cos(p) * distance
    position = (target[0] - math.sin(y) * horizontal, target[1] + math.sin(p) * distance,
                target[2] - math.cos(y) * horizontal)
    front = tuple(t - c for t, c in zip(target, position))
    length = math.sqrt(sum(c * c for c in front))
    front = tuple(c / length for c in front)
    # The front a camera takes from its Transform: (cos y cos x, sin x, sin y cos x).
    angles = (math.degrees(math.asin(front[1])), math.degrees(math.atan2(front[2], front[0])), 0)
    return position, angles, front


PLAYER_SOUNDS = [("Player_Aim.wav", "2DSFX"), ("Player_Airborne.wav", "2DSFX"),
                 ("Player_Steps.wav", "2DSFX"), ("Player_Throw.wav", "2DSFX"), None,
                 ("Player_Voice1.wav", "2DSFX"), ("Player_Voice2.wav", "2DSFX"),
                 ("Player_Voice3.wav", "2DSFX"), ("Player_Voice4.wav", "2DSFX"),
                 ("Player_Voice5.wav", "2DSFX")]

# The player stands 2 high on a capsule of radius 0.5, drawn with the cylinder model.
PLAYER_SCALE = (0.5 / UNIT, 2.0 / EDGE, 0.5 / UNIT)


def step_dust():
    """Small floor-coloured puffs at the player's feet. The controller switches it on while the
    player walks and off when it stops; it never runs out (a finite emitter would end and take
    the player with it)."""
    return {"offset": vec(0, -0.9, 0), "lifeTime": f32(1.0), "lifeRemaining": f32(1.0),
            "particleDist": f32(1.0), "particleLifeTimeLow": f32(0.3),
            "particleLifeTimeHigh": f32(0.5), "particleScaleStart": f32(0.15),
            "particleScaleEnd": f32(0.02), "spawnInterval": f32(0.1), "spawnOffsetY": f32(0.0),
            "particleName": "cube", "particleMaterialName": "FLOOR_PBR",
            "startSpawnRadius": f32(0.2), "endSpawnRadius": f32(0.5),
            "numOfParticlesPerInterval": 2, "forceStr": f32(1.0), "gravity": False,
            "isActive": False, "isStatic": True, "isSphere": True,
            "destroyWhenLifeTimeIsUp": True, "infiniteLifeTime": True,
            "typeEnum": option(0), "spawnWidth": f32(1.0), "spawnLength": f32(1.0)}


def player_and_cameras(ids, position, gui=-1):
    player_id, wide_id, aim_id, main_id = ids
    wide = orbit(position, 0.0, 25.0, 12.0)
    aim = orbit(position, 0.0, 20.0, 7.0)
    player = entity(player_id, {
        "EntityNameComponent": name("Player"),
        "Transform": transform(position, scale=PLAYER_SCALE),
        "RenderComponent": render("cylinder", "PLAYER_PBR"),
        # Scaled with the Transform: radius 0.5, a cylinder part of 1.
        "RigidBody": body("Capsule", mass=10.0, radius=0.5 / PLAYER_SCALE[0],
                          height=1.0 / PLAYER_SCALE[1]),
        # Cells inside this box are touched (recruited) by the player.
        "GhostObject": ghost("Box", half_extent=(1.0, 1.2, 1.0)),
        "EmitterComponent": step_dust(),
        "Tags": tags("Player"),
        "Audio": audio(PLAYER_SOUNDS),
    }, scripts={"PlayerControllerScript": {
        "wideCamera": wide_id, "aimCamera": aim_id, "mainCamera": main_id,
        "mouseMvmtSensitivity": vec(1, 1), "lerpMaxDist": f32(3.0), "guiMain": gui,
        "playerSpeed": f32(8.0), "minAimDist": f32(5.0), "maxAimDist": f32(20.0),
        "minAimAngle": f32(-30.0), "maxAimAngle": f32(30.0)}})

    def camera_entity(eid, entity_name, placed, active, follow, pitch, scripts=None):
        where, angles, front = placed
        return entity(eid, {
            "EntityNameComponent": name(entity_name),
            "Transform": transform(where, rotation=angles),
            "CameraComponent": camera(active, follow, pitch, front, fov=60.0, min_pitch=5.0,
                                      max_pitch=60.0),
        }, scripts=scripts)

    return [player,
            camera_entity(wide_id, "WideCamera", wide, True, 12.0, 25.0),
            camera_entity(aim_id, "AimCamera", aim, False, 7.0, 20.0),
            # The main camera blends between the other two; it carries the listener.
            camera_entity(main_id, "MainCamera", wide, False, 12.0, 25.0,
                          scripts={"PlayerCameraScript": {}})]


# --- the levels ------------------------------------------------------------------------------

def tutorial():
    """The first level. The floor runs from x -12 to 12 and z -14 to 38 at height 0 (on south
    to z -50 for the annex of the body's parts), every edge open over the void. A step 2 high
    stands on it east of the start; a wall across z 14 to 15
    has a doorway from x -2 to 2 (room for a gate). The area past the wall (z 15 to 38) is left
    clear for the later sections: switches, a platform, a vent. Ids 0 to 14 are used; the HUD
    takes 20 to 26, the mechanisms past the start 30 to 40, the way out 60 to 69, the annex
    of the body's parts 70 to 119, the opening cutscene 120 to 139 and the pause overlay 200
    to 259."""
    start = (0.0, 1.01, -8.0)
    entities = [
        block(0, "Floor", (-12, -1, ANNEX_SOUTH), (12, 0, 38), "FLOOR_PBR"),
        block(1, "Step", (4, 0, -5), (12, 2, 5), "WALL_PBR"),
        block(2, "Wall_West", (-12, 0, 14), (-2, 4, 15), "WALL_PBR"),
        block(3, "Wall_East", (2, 0, 14), (12, 4, 15), "WALL_PBR"),
        nav_volume(4, "NavVolume", (-12.5, -1, -14.5), (12.5, 5, 38.5)),
        entity(5, {"EntityNameComponent": name("Light"),
                   "Transform": transform((0, 20, 0)),
                   "LightComponent": light("Directional_Light", direction=(0.35, -1.0, 0.55),
                                           intensity=40.0, ambient=0.02, diffuse=0.2,
                                           specular=0.05)}),
    ]
    entities += player_and_cameras((6, 7, 8, 9), start, gui=20)
    cells = [(10, "RBC_Baby", "RBC_1", (-3.0, -2.0)),
             (11, "RBC_Baby", "RBC_2", (-1.5, -0.5)),
             (12, "RBC_Baby", "RBC_3", (0.0, -2.5)),
             (13, "WBC", "WBC_1", (2.5, -1.0)),
             (14, "Platelets", "Platelet_1", (-4.5, 0.5))]
    for eid, kind, entity_name, xz in cells:
        entities.append(cell_entity(eid, kind, entity_name, xz, prefab=kind + ".prefab"))
    entities += hud(20)
    entities += tutorial_mechanisms(30)
    entities += tutorial_end(player_id=6)
    entities += tutorial_body_parts(70)
    entities += tutorial_opening(first=120)
    entities += level_overlay.pause_overlay(200, hud_id=20)
    return entities


# --- the HUD and the level mechanisms --------------------------------------------------------

ANCHORS = ["BOT_LEFT", "TOP_LEFT", "CENTER", "BOT_RIGHT", "TOP_RIGHT", "BOT_MID", "TOP_MID",
           "MID_LEFT", "MID_RIGHT"]


def image_2d(material, anchor, position, size):
    """A sprite placed and sized in shares of the window (x of its width, y of its height)."""
    return {"mMaterialName": material, "mAlpha": f32(1.0), "mIsActive": True,
            "mCenterEnum": option(ANCHORS.index(anchor)), "mUsePosPercentage": True,
            "mPosOverride": vec(*position), "mMaxImgAndMaintainAspectRatio": False,
            "mUseScalePercentage": True, "mScaleOverride": vec(*size)}


def text_2d(text, anchor, position, color=(1, 1, 1)):
    """A text placed in shares of the window, at the font's own size."""
    return {"isActive": True, "text": text, "color": vec(*color), "alpha": f32(1.0),
            "mSpacing": f32(1.5), "mStart": 0, "mEnd": -1,
            "mCenterEnum": option(ANCHORS.index(anchor)), "mUsePosPercentage": True,
            "mPosOverride": vec(*position), "mUseScalePercentage": False,
            "mScaleOverride": vec(1, 1, 1)}


# The HUD's counters, left to right: red cells, platelets, white cells (the order of the
# player's selection keys).
HUD_COUNTERS = [("RBC", "HUD_RBC_counter_unselected"), ("Platelet", "HUD_platelet_counter_selected"),
                ("WBC", "HUD_WBC_counter_selected")]


def hud(first_id):
    """The HUD entity (first_id) with its three counter images and texts along the window's
    lower edge."""
    ids = {}
    entities = []
    for k, (cell, material) in enumerate(HUD_COUNTERS):
        image_id, text_id = first_id + 1 + 2 * k, first_id + 2 + 2 * k
        ids[cell] = (image_id, text_id)
        # Shares of the window: an icon about a fourteenth of its width across, on 16:9 square.
        x = 0.06 + 0.16 * k
        # Depth -1 (kept by a placement in shares of the window): the 2D pass draws only what
        # lies in front of -0.5.
        entities.append(entity(image_id, {
            "EntityNameComponent": name("HUD_%s_Image" % cell),
            "Transform": transform((0, 0, -1)),
            "Render2DComponent": image_2d(material, "BOT_LEFT", (x, 0.1, -1), (0.07, 0.125, 1)),
        }))
        entities.append(entity(text_id, {
            "EntityNameComponent": name("HUD_%s_Text" % cell),
            "Transform": transform((0, 0, -1)),
            "TextComponent": text_2d("00", "BOT_LEFT", (x + 0.05, 0.06, -1)),
        }))
    scripts = {"GUIScript": {
        "mRBCTextIndex": ids["RBC"][1], "mWBCTextIndex": ids["WBC"][1],
        "mPlateletTextIndex": ids["Platelet"][1], "mTextAnimationTarget": vec(1.3, 1.6, 1),
        "mTextAnimationSpeed": f32(4.0), "mRBCImgIndex": ids["RBC"][0],
        "mWBCImgIndex": ids["WBC"][0], "mPlateletImgIndex": ids["Platelet"][0],
        "mScaleRatio": f32(1.1), "mTextOffset": vec(1.5, 1.0), "miscImg1": -1, "miscImg2": -1,
        "miscImg3": -1, "miscImg4": -1, "miscImg5": -1, "miscText1": -1, "miscText2": -1,
        "miscText3": -1}}
    return [entity(first_id, {"EntityNameComponent": name("HUD"),
                              "Transform": transform((0, 0, 0))}, scripts=scripts)] + entities


def switch(eid, entity_name, position, quota, target, target_type, activation_delay=0.0,
           deactivation_delay=0.0):
    """A floor switch: a thin red plate, a volume 2 high over it that holds the ring of places
    (radius 3) its cells stand on, its chime and its digit."""
    return entity(eid, {
        "EntityNameComponent": name(entity_name),
        "Transform": transform(position, scale=(7.0 / EDGE, 0.1 / EDGE, 7.0 / EDGE)),
        "RenderComponent": render("cube", "RED_PBR"),
        "GhostObject": ghost("Box", half_extent=(3.5, 1.0, 3.5), offset=(0, 1.0, 0)),
        "Audio": audio([("Switch_Activate.wav", "SFX")]),
    }, scripts={
        "NumberScript": {"mNumber": quota, "mSpeed": f32(45.0), "mOffset": vec(0, 2.5, 0),
                         "mScale": vec(0.6, 0.6, 0.6), "mMaterial": "RED_PBR"},
        "SwitchScript": {"SwitchTether": target, "RBCQuota": quota, "IsLocked": False,
                         "ActivationDelay": f32(activation_delay),
                         "DeactivationDelay": f32(deactivation_delay),
                         "TargetType": option(["UNASSIGNED", "PLATFORM", "GATE",
                                               "AIRVENT"].index(target_type))}})


def gate_panel(eid, entity_name, low, high, scripts=None):
    centre = tuple((a + b) / 2 for a, b in zip(low, high))
    scale = tuple((b - a) / EDGE for a, b in zip(low, high))
    components = {
        "EntityNameComponent": name(entity_name),
        "Transform": transform(centre, scale=scale),
        "RenderComponent": render("cube", "PURPLE_PBR"),
        "RigidBody": body("Box", half_extent=(UNIT, UNIT, UNIT)),
    }
    if scripts:
        components["Audio"] = audio([("Gate_Slide.wav", "SFX")])
    return entity(eid, components, scripts=scripts)


LEDGE_1 = 4.0
LEDGE_2 = 12.0


def tutorial_mechanisms(first):
    """Past the start: a gate in the wall's doorway behind switch A (two red cells); beyond it a
    platform raised by switch B (one red cell) to ledge 1 (z 24 to 38, 4 high); there a vent,
    started a second after the level begins by switch C (no cells), lifting to ledge 2 (z 33 to
    38, 12 high) and the end point."""
    gate_a, gate_b, switch_a = first, first + 1, first + 2
    platform, switch_b = first + 3, first + 4
    ledge_1, vent, vent_top, switch_c, ledge_2, end = range(first + 5, first + 11)
    return [
        gate_panel(gate_a, "Gate_A", (-2, 0, 14), (0, 4, 15), scripts={"GateScript": {
            "mDoorPartner": gate_b, "mDistance": f32(2.0), "mSpeed": f32(2.0),
            "mDirection": option(0)}}),
        gate_panel(gate_b, "Gate_B", (0, 0, 14), (2, 4, 15)),
        switch(switch_a, "Switch_A", (-6, 0.05, 6), 2, gate_a, "GATE"),
        # Flush with the floor at rest; it rises by 4, to the top of ledge 1.
        entity(platform, {
            "EntityNameComponent": name("Platform"),
            "Transform": transform((0, -0.25, 22), scale=(4 / EDGE, 0.5 / EDGE, 4 / EDGE)),
            "RenderComponent": render("cube", "WHITE_PBR"),
            "RigidBody": body("Box", half_extent=(UNIT, UNIT, UNIT), kinematic=True),
            "GhostObject": ghost("Box", half_extent=(2.0, 1.0, 2.0), offset=(0, 1.25, 0)),
            "Audio": audio([("Platform_Motion.wav", "SFX")], loops=(0,)),
        }, scripts={"PlatformScript": {
            "movementspeed": vec(0, 2, 0), "startpos": vec(0, -0.25, 22),
            "minMovementThreshold": f32(0.0), "maxMovementThreshold": f32(LEDGE_1),
            "delayTime": f32(3.0)}}),
        switch(switch_b, "Switch_B", (-6, 0.05, 21), 1, platform, "PLATFORM"),
        block(ledge_1, "Ledge_1", (-12, 0, 24), (12, LEDGE_1, 38), "WALL_PBR"),
        # The column reaches from ledge 1 to 2.5 above ledge 2, where the top holds what it
        # lifted: a player floating there stands clear of ledge 2's edge.
        entity(vent, {
            "EntityNameComponent": name("Airvent"),
            "Transform": transform((0, LEDGE_1, 29)),
            "GhostObject": ghost("Box", half_extent=(2.0, 5.25, 2.0), offset=(0, 5.25, 0)),
            "Audio": audio([("Airvent_Loop1.wav", "AMBIENCE"), ("Airvent_Loop2.wav", "AMBIENCE"),
                            ("Airvent_Gust.wav", "SFX")], loops=(0, 1)),
        }, scripts={"AirventScript": {"speed": f32(10.0), "airventTop": vent_top,
                                      "emitter": -1}}),
        entity(vent_top, {
            "EntityNameComponent": name("Airvent_Top"),
            "Transform": transform((0, LEDGE_1 + 11.0, 29)),
            "GhostObject": ghost("Box", half_extent=(2.0, 0.5, 2.0)),
        }),
        switch(switch_c, "Switch_C", (6, LEDGE_1 + 0.05, 29), 0, vent, "AIRVENT",
               activation_delay=1.0),
        block(ledge_2, "Ledge_2", (-12, LEDGE_1, 33), (12, LEDGE_2, 38), "WALL_PBR"),
        entity(end, {"EntityNameComponent": name("EndPoint"),
                     "Transform": transform((0, LEDGE_2 + 1.0, 36))}),
    ]


def window_text(content, anchor, position, scale, color=(1, 1, 1), active=True):
    """A text placed in shares of the window, scaled from the font's own size."""
    record = text_2d(content, anchor, position, color)
    record["isActive"] = active
    record["mScaleOverride"] = vec(scale, scale, 1)
    return record


def trigger_volume(eid, entity_name, low, high, scripts):
    centre = tuple((a + b) / 2 for a, b in zip(low, high))
    half = tuple((b - a) / 2 for a, b in zip(low, high))
    return entity(eid, {"EntityNameComponent": name(entity_name),
                        "Transform": transform(centre),
                        "GhostObject": ghost("Box", half_extent=half)}, scripts=scripts)


def tutorial_end(player_id):
    """The tutorial's way out and its edges, ids 60 on: the end volume on ledge 2 around the
    end point, fading out into the next intermission; invisible barriers along the east,
    south and north edges of the floor, up past ledge 2 (the west edge stays open: cells pushed
    over it are lost); a hint that types itself out when the player first walks forward; and
    the fade-in."""
    barrier = {"InvisibleBarrierScript": {}}
    top = LEDGE_2 + 6
    hint_box = {"mNextEntity": -1, "mBackgroundEntity": -1, "mTooltip": 66,
                "mControllerTooltip": 67, "mSpeed": f32(60.0), "mNoDelay": True,
                "mCountdown": f32(4.0)}
    return [
        trigger_volume(60, "LevelEnd", (-4, LEDGE_2, 35), (4, LEDGE_2 + 4, 37.5),
                       {"Checkpoint": {"mNextScene": "intermission_3_toLungs.scene"}}),
        entity(61, {"EntityNameComponent": name("LevelEndMarker"),
                    "Transform": transform((0, LEDGE_2 + 0.05, 36.25),
                                           scale=(8 / EDGE, 0.1 / EDGE, 2.5 / EDGE)),
                    "RenderComponent": render("cube", "PURPLE_PBR")}),
        # Each barrier straddles its edge, so a body is held while still over the floor.
        trigger_volume(62, "Barrier_East", (11.5, 0, ANNEX_SOUTH - 0.5), (12.5, top, 38.5),
                       barrier),
        trigger_volume(63, "Barrier_South", (-12.5, 0, ANNEX_SOUTH - 0.5),
                       (12.5, top, ANNEX_SOUTH + 0.5), barrier),
        trigger_volume(64, "Barrier_North", (-12.5, 0, 37.5), (12.5, top, 38.5), barrier),
        entity(65, {"EntityNameComponent": name("HintBox"),
                    "Transform": transform((0, 0, 0)),
                    "TextComponent": window_text("Walk into the cells to gather them, then lead "
                                                 "them to the far end.", "BOT_MID",
                                                 (-0.4, 0.2, 0), 0.6, active=False),
                    "Audio": audio([("Player_Voice4.wav", "2DSFX")])},
               scripts={"DialogueScript": hint_box}),
        entity(66, {"EntityNameComponent": name("HintKeyPrompt"),
                    "Transform": transform((0, 0, 0)),
                    "TextComponent": window_text("Space", "BOT_MID", (0.3, 0.08, 0), 0.4,
                                                 color=(0.8, 0.8, 0.8), active=False)}),
        entity(67, {"EntityNameComponent": name("HintPadPrompt"),
                    "Transform": transform((0, 0, 0)),
                    "TextComponent": window_text("A", "BOT_MID", (0.3, 0.08, 0), 0.4,
                                                 color=(0.8, 0.8, 0.8), active=False)}),
        trigger_volume(68, "HintTrigger", (-6, 0, -6), (6, 3, -3),
                       {"TriggerDialogueScript": {"mDialogueEntity": 65,
                                                  "mEntitiesString": str(player_id)}}),
        # The level is entered behind a fade-out, which stays on until a transition starts;
        # a short fade-in (20 frames) hands the view over before the player sets off.
        entity(69, {"EntityNameComponent": name("FadeIn"), "Transform": transform((0, 0, 0))},
               scripts={"TransitionOnInitScript": {
                   "activateTransition": True, "transitionIndex": 2,
                   "transitionTime": f32(2.0), "activateBorder": False, "borderIndex": 4,
                   "borderTime": f32(0.001)}}),
    ]


def tutorial_opening(first=120):
    """The first level's opening cutscene, ids first to first + 19: three shots from
    "Tutorial.csl" (tools/generate_cutscenes.py), then the player (6) fired from a cannon in the
    south-west corner of the floor to its start, where the goal volume hands control back (the
    player's spawn point is the start, which the cannon takes as its target). A follow camera
    watches the flight; the wide camera (7) is the player's camera afterwards, and the HUD (20)
    is hidden meanwhile."""
    import generate_cutscenes as shots
    player, wide, hud = 6, 7, 20
    cannon_id, follow_id, cutscene_id = first, first + 1, first + 2
    shot_ids = [first + 3 + i for i in range(len(shots.tutorial()))]
    start = shots.TUTORIAL_START
    muzzle = (shots.TUTORIAL_CANNON[0], start[1], shots.TUTORIAL_CANNON[2])

    def angles(front):
        # The Transform angles whose front (cos y cos x, sin x, sin y cos x) is the given one.
        return (math.degrees(math.asin(front[1])), math.degrees(math.atan2(front[2], front[0])), 0)

    def still_camera(eid, entity_name, position, front, scripts=None):
        return entity(eid, {
            "EntityNameComponent": name(entity_name),
            "Transform": transform(position, rotation=angles(front)),
            "CameraComponent": camera(False, 0.0, 0.0, front, fov=60.0),
        }, scripts=scripts)

    # The barrel leans toward the start at 45 degrees, the player hidden in it until it fires.
    heading = math.degrees(math.atan2(start[0] - muzzle[0], start[2] - muzzle[2]))
    entities = [entity(cannon_id, {
        "EntityNameComponent": name("Cannon"),
        "Transform": transform((muzzle[0], 1.2, muzzle[2]), rotation=(45.0, heading, 0.0),
                               scale=(1.6 / EDGE, 2.6 / EDGE, 1.6 / EDGE)),
        "RenderComponent": render("cylinder", "WALL_PBR"),
    }, scripts={"CannonScript": {"Enable": True, "StartPos": vec(*muzzle),
                                 "TargetPos": vec(0, 0, 0), "EntityToLaunch": player}})]
    follow_at = (-3.0, 4.0, -2.0)
    entities.append(still_camera(follow_id, "FollowCamera", follow_at,
                                 shots.look_at(follow_at, muzzle)))
    script = {"cutsceneFile": "Tutorial.csl"}
    for i in range(9):
        script["camIndex%d" % (i + 1)] = shot_ids[i] if i < len(shot_ids) else -1
    script.update({"camFollowIndex": follow_id, "playerIndex": player, "camPlayerIndex": wide,
                   "camFinalIndex": -1, "cannonIndex": cannon_id, "hudIndex": hud})
    entities.append(entity(cutscene_id, {
        "EntityNameComponent": name("TutorialCutscene"),
        "Transform": transform(start),
        # The goal: the player lands inside it at the start.
        "GhostObject": ghost("Box", half_extent=(1.0, 0.5, 1.0)),
    }, scripts={"TutorialCameraScript": script}))
    for i, (eid, path) in enumerate(zip(shot_ids, shots.tutorial())):
        position, look, _ = path[0]
        entities.append(still_camera(eid, "TutorialShot%d" % (i + 1), position, look,
                                     scripts={"CameraMovementScript": {"pathIndex": i,
                                                                       "dialogueEntity": -1}}))
    return entities


# --- the body's parts, in the annex south of the start ---------------------------------------

# The floor runs on south of the start (z -14) to here: the annex beside the way, where the
# pipe, the clot, the bridge and the bacterium's arena stand off the route to the end.
ANNEX_SOUTH = -50.0
# The wall across the annex, between the pipe's half and the arena.
ANNEX_WALL = (-31.0, -30.0)


def tutorial_body_parts(first=70):
    """The annex south of the start (ids first to first + 49), off the way to the end: a pipe
    by the west edge, where cells lost over it come back, with a path mover patrolling before
    it and five idle cells (four platelets, two red cells) to pick up; a bridge of three parts
    from the west edge to an island with the beating heart, restored by three platelets; a
    wall across the annex at z -31 to -30 whose one opening a blood clot (3 hit points) stops
    up, inside the annex's own navigation volume, and whose gated doorway a broken switch
    (two platelets, then one red cell) opens; behind it the bacterium's arena, with its music
    (a calm and a fight track) and three white cells to throw at it."""
    ids = iter(range(first, first + 50))
    pipe, mouth, tube = next(ids), next(ids), next(ids)
    patroller = next(ids)
    bridge = next(ids)
    parts = [next(ids) for _ in range(3)]
    island, heart = next(ids), next(ids)
    wall_west, wall_mid, wall_east, gate_left, gate_right = (next(ids) for _ in range(5))
    clot, annex_volume = next(ids), next(ids)
    arena, music, bacterium, broken_switch, post = (next(ids) for _ in range(5))
    cells = [next(ids) for _ in range(9)]
    low, high = ANNEX_WALL
    wall_top = 4.0

    # A pipe lying along x out of the west edge, its mouth at x -9; the player standing in the
    # mouth has the pipe collect lost cells and push them out, one a frame, eastward (away
    # from the edge).
    pipe_z = -20.0
    flash = light("Point_Light", color=(0.3, 0.9, 1.0), intensity=100.0, ambient=0.0,
                  diffuse=0.8, specular=0.2, max_dist=10.0)
    pipe_parts = [
        entity(pipe, {
            "EntityNameComponent": name("Pipe"),
            "Transform": transform((-9.0, 1.0, pipe_z)),
            "GhostObject": ghost("Box", half_extent=(1.5, 1.0, 1.5)),
            "LightComponent": flash,
            "Audio": audio([("Pipe_Flow.wav", "SFX")], loops=(0,)),
        }, scripts={"PipeScript": {"SpawnPointEntity": mouth, "ForwardVec": vec(1, 0, 0)}}),
        entity(mouth, {"EntityNameComponent": name("PipeMouth"),
                       "Transform": transform((-7.0, 1.0, pipe_z))}),
        entity(tube, {
            "EntityNameComponent": name("PipeTube"),
            "Transform": transform((-10.5, 1.0, pipe_z), rotation=(0, 0, 90),
                                   scale=(1.0 / UNIT, 3.0 / EDGE, 1.0 / UNIT)),
            "RenderComponent": render("cylinder", "cyanDecos"),
        }),
        # A drifting blob pushed along the navigation mesh between two points before the pipe.
        entity(patroller, {
            "EntityNameComponent": name("Patroller"),
            "Transform": transform((2.0, 0.51, -26.0), scale=(0.5 / UNIT,) * 3),
            "RenderComponent": render("sphere", "cyanDecos"),
            "RigidBody": body("Sphere", mass=1.0, radius=UNIT, damping=0.5),
        }, scripts={"PathfindingMoveScript": {"Point1": vec(2.0, 0.51, -26.0),
                                              "Point2": vec(10.0, 0.51, -26.0),
                                              "Speed": f32(8.0)}}),
    ]

    # The bridge: three parts from the west edge (x -12) to the island, hidden and open to
    # everything until platelets thrown into its volume restore them in order.
    bridge_z = (-27.0, -25.0)
    bridge_parts = [
        entity(bridge, {
            "EntityNameComponent": name("Bridge"),
            "Transform": transform((-15.0, 0.0, sum(bridge_z) / 2)),
            "GhostObject": ghost("Box", half_extent=(3.5, 2.0, 2.0)),
            "Audio": audio([("Bridge_Restore.wav", "SFX"), ("Bridge_Complete.wav", "SFX")],
                           loops=(0,)),
        }, scripts={
            "NumberScript": {"mNumber": 3, "mSpeed": f32(45.0), "mOffset": vec(0, 3.0, 0),
                             "mScale": vec(0.6, 0.6, 0.6), "mMaterial": "PURPLE_PBR"},
            "BrokenBridgeScript": dict(
                {"PlateletQuota": 3, "PrefabToSpawn": "Platelets.prefab", "broken": True},
                **{"part%d" % (i + 1): (parts[i] if i < 3 else -1) for i in range(8)})}),
    ]
    for i, part in enumerate(parts):
        bridge_parts.append(block(part, "Bridge_Part%d" % (i + 1), (-14 - 2 * i, -0.5, bridge_z[0]),
                                  (-12 - 2 * i, 0, bridge_z[1]), "PURPLE_PBR"))
    bridge_parts += [
        block(island, "Island", (-24, -1, -29), (-18, 0, -23), "FLOOR_PBR"),
        entity(heart, {
            "EntityNameComponent": name("Heart"),
            "Transform": transform((-21.0, 1.2, -26.0), scale=(1.2 / UNIT,) * 3),
            "RenderComponent": render("sphere", "RED_PBR"),
            "Audio": audio([("Heartbeat.wav", "AMBIENCE")], loops=(0,)),
        }, scripts={"HeartBeatScript": {}}),
    ]

    # The wall across the annex: an opening at x -4 to -0.6 that the clot fills, and a
    # doorway at x 6 to 10 closed by a gate.
    gap = (-4.0, -0.6)
    clot_radius = UNIT * 3.0
    wall = [
        block(wall_west, "Annex_Wall_West", (-12, 0, low), (gap[0], wall_top, high), "WALL_PBR"),
        block(wall_mid, "Annex_Wall_Mid", (gap[1], 0, low), (6, wall_top, high), "WALL_PBR"),
        block(wall_east, "Annex_Wall_East", (10, 0, low), (12, wall_top, high), "WALL_PBR"),
        gate_panel(gate_left, "Gate_D", (6, 0, low), (8, wall_top, high), scripts={"GateScript": {
            "mDoorPartner": gate_right, "mDistance": f32(2.0), "mSpeed": f32(2.0),
            "mDirection": option(0)}}),
        gate_panel(gate_right, "Gate_D_Partner", (8, 0, low), (10, wall_top, high)),
        # The body is a box as wide as the opening: a ball would leave a way under its sides.
        entity(clot, {
            "EntityNameComponent": name("Clot"),
            "Transform": transform((sum(gap) / 2, clot_radius, (low + high) / 2),
                                   scale=(3.0, 3.0, 3.0)),
            "RenderComponent": render("sphere", "CLOT_PBR"),
            "RigidBody": body("Box", half_extent=(UNIT, UNIT, UNIT)),
            "GhostObject": ghost("Box", half_extent=(2.5, 2.5, 2.5)),
            "Audio": audio([("Clot_Hit.wav", "SFX"), ("Clot_Burst.wav", "SFX"), CELL_LAND]),
        }, scripts={"BloodClotScript": {"mRBCSpawnCount": 3, "mHP": f32(3.0)}}),
        nav_volume(annex_volume, "NavVolume_Annex", (-26.5, -1, ANNEX_SOUTH - 0.5),
                   (12.5, 5, -13.5)),
    ]

    # The arena behind the wall: the bacterium walks between the broken switch and a post,
    # jumps and slams down beside each; the music turns to the fight track while the player
    # is inside.
    # The bacterium stops 3 from a switch's centre: its ball (2 across the middle at full
    # health) and the machine (0.87 from its centre to a side) must fit in that.
    machine_scale = 1.5
    switch_at = (7.0, UNIT * machine_scale, -40.0)
    arena_parts = [
        trigger_volume(arena, "Arena", (-12, 0, ANNEX_SOUTH), (12, 6, low), {}),
        entity(music, {
            "EntityNameComponent": name("Music"),
            "Transform": transform((0, 0, 0)),
            "Audio": audio([("Music_Normal.wav", "Music"), ("Music_Fight.wav", "Music")],
                           loops=(0, 1)),
        }, scripts={"BGMScript": {"mPlayRandom": False, "mCurrentlyPlaying": 0,
                                  "mCurrentlyPlaying2": 1}}),
        entity(bacterium, {
            "EntityNameComponent": name("Bacterium"),
            "Transform": transform((0.0, 2.0, -43.0), scale=(4.0, 4.0, 4.0)),
            "RenderComponent": render("sphere", "BACTERIA_PBR"),
            "RigidBody": body("Sphere", mass=2.0, radius=0.5),
            "GhostObject": ghost("Box", half_extent=(3.0, 3.0, 3.0)),
            "Audio": audio([("Bacteria_Hit1.wav", "SFX"), ("Bacteria_Hit2.wav", "SFX"),
                            ("Bacteria_Hit3.wav", "SFX"), ("Bacteria_Death.wav", "SFX"),
                            ("Bacteria_Slam.wav", "SFX"), ("Bacteria_Jump.wav", "SFX")]),
        }, scripts={"BacteriaScript": {
            "health": 3, "speed": f32(4.0), "switch1": broken_switch, "switch2": post,
            "delaytime": f32(3.0), "timebtwpulse": f32(1.0), "pulsetime": f32(0.05),
            "ghostobject_id": arena, "bgm_id": music}}),
        # The broken switch: a machine that two platelets mend; mended, one red cell on it
        # opens the gate in the wall. The bacterium landing beside it breaks it again.
        entity(broken_switch, {
            "EntityNameComponent": name("Switch_D"),
            "Transform": transform(switch_at, scale=(machine_scale,) * 3),
            "RenderComponent": render("Vox_Machine_Broken", "cyanDecos"),
            "RigidBody": body("Box", half_extent=(UNIT, UNIT, UNIT)),
            "GhostObject": ghost("Box", half_extent=(3.5, 1.5, 3.5),
                                 offset=(0, 1.5 - switch_at[1], 0)),
            "Audio": audio([("Switch_Activate.wav", "SFX"), CELL_LAND,
                            ("Machine_Break.wav", "SFX"), ("Machine_Repair.wav", "SFX")]),
        }, scripts={
            "NumberScript": {"mNumber": 2, "mSpeed": f32(45.0), "mOffset": vec(0, 3.0, 0),
                             "mScale": vec(0.6, 0.6, 0.6), "mMaterial": "RED_PBR"},
            "SwitchScript": {"SwitchTether": gate_left, "RBCQuota": 1, "IsLocked": False,
                             "ActivationDelay": f32(0.0), "DeactivationDelay": f32(0.0),
                             "TargetType": option(2)},
            "BrokenObjectScript": {"PlateletQuota": 2, "BrokenModel": "Vox_Machine_Broken",
                                   "FixedModel": "Vox_Machine_Fixed",
                                   "PrefabToSpawn": "Platelets.prefab", "broken": True}}),
        entity(post, {
            "EntityNameComponent": name("Arena_Post"),
            "Transform": transform((-7.0, 0.05, -46.0), scale=(3.0 / UNIT, 0.1 / EDGE, 3.0 / UNIT)),
            "RenderComponent": render("cylinder", "cyanDecos"),
        }),
    ]

    # Cells to pick up: platelets and red cells before the pipe, white cells in a corner of
    # the arena away from the bacterium's walk.
    placed = [("Platelets", "Platelet_%d", (3.0, -17.0)), ("Platelets", "Platelet_%d", (4.5, -17.5)),
              ("Platelets", "Platelet_%d", (3.5, -19.0)), ("Platelets", "Platelet_%d", (5.0, -19.5)),
              ("RBC_Baby", "RBC_%d", (-3.0, -18.0)), ("RBC_Baby", "RBC_%d", (-4.5, -18.5)),
              ("WBC", "WBC_%d", (-8.0, -34.0)), ("WBC", "WBC_%d", (-9.5, -35.5)),
              ("WBC", "WBC_%d", (-6.5, -35.5))]
    numbers = {"Platelets": 2, "RBC_Baby": 4, "WBC": 2}
    cell_records = []
    for eid, (kind, pattern, xz) in zip(cells, placed):
        cell_records.append(cell_entity(eid, kind, pattern % numbers[kind], xz,
                                        prefab=kind + ".prefab"))
        numbers[kind] += 1
    return pipe_parts + bridge_parts + wall + arena_parts + cell_records


# --- the two short levels --------------------------------------------------------------------

def level_opening(first, cutscene_file, player_id, camera_id, hud_id):
    """A two-shot opening, ids first to first + 2: the cutscene entity and the two shot cameras,
    each standing at its path's first key. The player is frozen while it plays; the player's
    camera, control and the HUD come back after the second shot (or the first skip input)."""
    import generate_cutscenes as shots
    paths = dict(shots.CUTSCENES)[cutscene_file]()
    cutscene_id, shot_ids = first, [first + 1 + i for i in range(len(paths))]
    script = {"cutsceneFile": cutscene_file}
    for i in range(9):
        script["camIndex%d" % (i + 1)] = shot_ids[i] if i < len(shot_ids) else -1
    script.update({"playerIndex": player_id, "camPlayerIndex": camera_id, "hudIndex": hud_id,
                   "transitionToNextScene": False, "transitionDelay": f32(5.0),
                   "mNextScene": "", "nextSceneShowMouse": False, "img2DIndex": -1,
                   "showing2DImg": False, "needsKeyPress": False})
    entities = [entity(cutscene_id, {"EntityNameComponent": name("OpeningCutscene"),
                                     "Transform": transform((0, 0, 0))},
                       scripts={"GenericCutsceneScript": script})]
    for i, (eid, path) in enumerate(zip(shot_ids, paths)):
        position, look, _ = path[0]
        angles = (math.degrees(math.asin(look[1])), math.degrees(math.atan2(look[2], look[0])), 0)
        entities.append(entity(eid, {
            "EntityNameComponent": name("OpeningShot%d" % (i + 1)),
            "Transform": transform(position, rotation=angles),
            "CameraComponent": camera(False, 0.0, 0.0, look, fov=60.0),
        }, scripts={"CameraMovementScript": {"pathIndex": i, "dialogueEntity": -1}}))
    return entities


def short_level(cutscene_file, next_scene, switch_at, materials, decor):
    """The layout the two short levels share. The floor runs from x -12 to 12 and z -14 to 22;
    a wall across z 14 to 15 has a doorway from x -2 to 2 closed by a gate, which the switch
    (two red cells) opens; past it the checkpoint (z 17 to 21) leads to next_scene. Three red
    cells wait between the start and the switch. Ids: 0 to 14 the floor, walls, light, player,
    cameras and cells; the HUD 20 to 26; the gate and switch 30 to 32; the way out and the
    edges 60 to 66; the decor 70 on; the opening 120 to 122; the pause overlay 200 to 259.
    materials: (floor, walls); decor: (name, low corner, high corner) blocks off the route."""
    import generate_cutscenes as shots
    floor, walls = materials
    start = shots.SHORT_LEVEL_START
    player_id = 6
    entities = [
        block(0, "Floor", (-12, -1, -14), (12, 0, 22), floor),
        block(2, "Wall_West", (-12, 0, 14), (-2, 4, 15), walls),
        block(3, "Wall_East", (2, 0, 14), (12, 4, 15), walls),
        nav_volume(4, "NavVolume", (-12.5, -1, -14.5), (12.5, 5, 22.5)),
        # No shadow: a frame stays cheap on a software rasteriser.
        entity(5, {"EntityNameComponent": name("Light"),
                   "Transform": transform((0, 20, 0)),
                   "LightComponent": light("Directional_Light", direction=(-0.3, -1.0, 0.5),
                                           intensity=40.0, ambient=0.02, diffuse=0.2,
                                           specular=0.05)}),
    ]
    entities += player_and_cameras((player_id, 7, 8, 9), start, gui=20)
    side = 1.0 if switch_at[0] > 0 else -1.0
    cells = [(10, "RBC_1", (side * 1.5, -5.0)), (11, "RBC_2", (side * 3.0, -3.5)),
             (12, "RBC_3", (side * 1.5, -2.0))]
    for eid, entity_name, xz in cells:
        entities.append(cell_entity(eid, "RBC_Baby", entity_name, xz, prefab="RBC_Baby.prefab"))
    entities += hud(20)
    entities += [
        gate_panel(30, "Gate_A", (-2, 0, 14), (0, 4, 15), scripts={"GateScript": {
            "mDoorPartner": 31, "mDistance": f32(2.0), "mSpeed": f32(2.0),
            "mDirection": option(0)}}),
        gate_panel(31, "Gate_B", (0, 0, 14), (2, 4, 15)),
        switch(32, "Switch_A", switch_at, 2, 30, "GATE"),
    ]
    barrier = {"InvisibleBarrierScript": {}}
    entities += [
        trigger_volume(60, "LevelEnd", (-4, 0, 17), (4, 4, 21),
                       {"Checkpoint": {"mNextScene": next_scene}}),
        entity(61, {"EntityNameComponent": name("LevelEndMarker"),
                    "Transform": transform((0, 0.05, 19), scale=(8 / EDGE, 0.1 / EDGE, 4 / EDGE)),
                    "RenderComponent": render("cube", "PURPLE_PBR")}),
        # Each barrier straddles its edge, so a body is held while still over the floor.
        trigger_volume(62, "Barrier_East", (11.5, 0, -14.5), (12.5, 8, 22.5), barrier),
        trigger_volume(63, "Barrier_West", (-12.5, 0, -14.5), (-11.5, 8, 22.5), barrier),
        trigger_volume(64, "Barrier_South", (-12.5, 0, -14.5), (12.5, 8, -13.5), barrier),
        trigger_volume(65, "Barrier_North", (-12.5, 0, 21.5), (12.5, 8, 22.5), barrier),
        entity(66, {"EntityNameComponent": name("FadeIn"), "Transform": transform((0, 0, 0))},
               scripts={"TransitionOnInitScript": {
                   "activateTransition": True, "transitionIndex": 2,
                   "transitionTime": f32(2.0), "activateBorder": False, "borderIndex": 4,
                   "borderTime": f32(0.001)}}),
    ]
    for k, (entity_name, low, high) in enumerate(decor):
        entities.append(block(70 + k, entity_name, low, high, walls))
    entities += level_opening(120, cutscene_file, player_id, camera_id=7, hud_id=20)
    entities += level_overlay.pause_overlay(200, hud_id=20)
    return entities


def lungs():
    """The second level, reached from intermission 3. Route: start (0, 1.01, -8); the red cells
    RBC_1 to RBC_3 at x -1.5 to -3, z -5 to -2; two of them thrown onto Switch_A at (-6, 0, 6),
    which opens the gate (Gate_A, Gate_B) in the doorway at x -2 to 2, z 14 to 15; through it
    to the checkpoint LevelEnd (x -4 to 4, z 17 to 21), which leads to intermission 4. Two
    air-sac mounds stand off the route in the east half."""
    return short_level("Lungs.csl", "intermission_4_toLevel2.scene", (-6.0, 0.05, 6.0),
                       ("WHITE_PBR", "RED_PBR"),
                       [("AirSac_1", (6, 0, -10), (10, 1.5, -6)),
                        ("AirSac_2", (7, 0, 4), (11, 2.5, 9))])


def level2():
    """The third and last level, reached from intermission 4. Route: start (0, 1.01, -8); the
    red cells RBC_1 to RBC_3 at x 1.5 to 3, z -5 to -2; two of them thrown onto Switch_A at
    (6, 0, 6), which opens the gate (Gate_A, Gate_B) in the doorway at x -2 to 2, z 14 to 15;
    through it to the checkpoint LevelEnd (x -4 to 4, z 17 to 21), which leads to the
    credits. A ridge stands off the route in the west half."""
    return short_level("Level2.csl", "Credits.scene", (6.0, 0.05, 6.0),
                       ("FLOOR_PBR", "WALL_PBR"),
                       [("Ridge", (-11, 0, -6), (-7, 2, 10))])


def scene(entities, background=(0.12, 0.02, 0.04, 1.0)):
    prefabs, models, materials = set(), set(), set()
    kinds = cell_kinds()
    builtin = {"cube", "cylinder", "sphere"}

    def walk(record):
        if "PrefabName" in record:
            prefabs.add(record["PrefabName"])
        if "RenderComponent" in record:
            model = record["RenderComponent"]["mName"]
            if model not in builtin:
                models.add(model)
            materials.add(record["RenderComponent"]["mMaterialName"])
        # A sprite finds its material among the scene's: the file lists it as well.
        if record.get("Render2DComponent", {}).get("mMaterialName"):
            materials.add(record["Render2DComponent"]["mMaterialName"])
        for child in record.get("Child", []):
            walk(child)

    for record in entities:
        walk(record)
    assert all(p[:-len(".prefab")] in kinds for p in prefabs)
    return {
        "Skybox": {"skyboxPath": "", "useSkybox": 0, "skyboxColor": vec(*background)},
        "Prefabs": [{"prefabName": p, "prefabPath": "Assets\\Archetypes\\" + p}
                    for p in sorted(prefabs)],
        "Materials": [material_entry(m) for m in sorted(materials)],
        "Models": [model_entry(m) for m in sorted(models)],
        "Instance_Models": [],
        "Animators": [],
        "ECS": {"AllEntities": entities},
    }


def write_json(path, document):
    with open(path, "w", newline="\n") as out:
        out.write(json.dumps(document, indent=4))


LEVELS = [("Tutorial.scene", tutorial), ("Lungs.scene", lungs), ("Level2.scene", level2)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenes", action="store_true",
                        help="also write the level files, replacing them")
    args = parser.parse_args()
    write_prefabs()
    if args.scenes:
        os.makedirs(SCENES, exist_ok=True)
        for file_name, level in LEVELS:
            write_json(os.path.join(SCENES, file_name), scene(level()))


if __name__ == "__main__":
    main()
