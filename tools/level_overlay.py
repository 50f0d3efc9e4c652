"""The pause overlay every level carries, built from generate_levels' builders: the pause
manager, the pause menu (Resume, How to play, Options, Restart, Main menu, Exit), the three
confirmations, the how-to-play page and the options page (three volume bars and the fullscreen
tick). Each group is a root entity whose children are the group's images, texts and buttons;
the manager switches a group by its root. Everything starts hidden: the manager shows the
pause menu when the game pauses.

Places and sizes are shares of the window, as on the main menu: a button plate 0.3 by 0.09, its
label's left edge 0.0105 of the width per character left of the plate's centre."""

import generate_levels as levels

OVERLAY_SIZE = 60
MAIN_MENU_SCENE = "Kovra_MainMenu.scene"

# The options of UI_ButtonChangeScene's button type, in their index order.
BUTTON_TYPES = ["None", "ChangeScene", "Resume", "BackToMenuConfirmation", "ExitAppConfirmation",
                "RestartLevelConfirmation", "ExitApp", "HowToPlay", "PauseMenu", "Options",
                "MainMenu", "RestartLevel", "HowToPlay_MainMenu"]

LABEL_COLOUR = (0.35, 0.02, 0.08)
CHAR_SHARE = 0.0105
# Hover, press and activation.
BUTTON_SOUNDS = [("Cell_Land.wav", "2DSFX"), ("Switch_Activate.wav", "2DSFX"),
                 ("Gate_Slide.wav", "2DSFX")]

PAUSE_BUTTONS = [("Resume", "Resume"), ("HowToPlay", "How to play"), ("Options", "Options"),
                 ("RestartLevelConfirmation", "Restart"),
                 ("BackToMenuConfirmation", "Main menu"), ("ExitAppConfirmation", "Exit")]

HOW_TO_PLAY = ["Move with W A S D, look with the mouse.",
               "Hold the right button to aim, left to throw a cell.",
               "Cells on a switch open its gate."]

VOLUME_BARS = [("Music", 0.62), ("Effects", 0.50), ("Ambience", 0.38)]


def _plate(alpha, position, size):
    """A hidden MENU_PLATE sprite: centre and size in shares of the window."""
    record = levels.image_2d("MENU_PLATE", "BOT_LEFT", position + (-1,), size + (1,))
    record["mAlpha"] = levels.f32(alpha)
    record["mIsActive"] = False
    return record


def _text(content, position, colour=(1, 1, 1), scale=1.0):
    """A hidden text from its left end, in shares of the window."""
    return levels.window_text(content, "BOT_LEFT", position + (-1,), scale, colour, active=False)


def _centred_x(content, centre, scale=1.0):
    return centre - CHAR_SHARE * scale * len(content)


def _root(eid, entity_name, children, scripts=None):
    return levels.entity(eid, {"EntityNameComponent": levels.name(entity_name),
                               "Transform": levels.transform((0, 0, 0))},
                         scripts=scripts, children=children)


def _label(eid, entity_name, content, centre, colour=(1, 1, 1), scale=1.0):
    x, y = centre
    return levels.entity(eid, {
        "EntityNameComponent": levels.name(entity_name),
        "Transform": levels.transform((0, 0, -1)),
        "TextComponent": _text(content, (_centred_x(content, x, scale), y), colour, scale),
    }, root=False)


def _button(eid, entity_name, kind, index, centre, content, size=(0.3, 0.09), scene="",
            show_mouse=True):
    """A plate with a button and its label (eid + 1) as its child."""
    x, y = centre
    label = _label(eid + 1, entity_name + "Label", content, (x, y - 0.015), LABEL_COLOUR)
    return levels.entity(eid, {
        "EntityNameComponent": levels.name(entity_name),
        "Transform": levels.transform((0, 0, -1)),
        "Render2DComponent": _plate(0.85, centre, size),
        "ButtonComponent": {"mActive": False},
        "Audio": levels.audio(BUTTON_SOUNDS),
    }, scripts={"UI_ButtonChangeScene": {
        "mButtonType": levels.option(BUTTON_TYPES.index(kind)), "mSceneToChangeTo": scene,
        "mShowMouseNextScene": show_mouse, "mButtonIndex": index}},
        children=[label], root=False)


def _keyboard(count):
    return {"UI_MenuKeyboardControl": {"mTotalMenuItems": count}}


def _pause_menu(first):
    """first: the root; first + 1 the title; then each button and its label."""
    title = _label(first + 1, "PauseTitle", "Paused", (0.5, 0.8), scale=1.5)
    buttons = []
    for k, (kind, content) in enumerate(PAUSE_BUTTONS):
        entity_name = "Pause" + content.title().replace(" ", "") + "Button"
        # Resuming hands the cursor back to play.
        buttons.append(_button(first + 2 + 2 * k, entity_name, kind, k, (0.5, 0.70 - 0.11 * k),
                               content, show_mouse=kind != "Resume"))
    return _root(first, "PauseMenu", [title] + buttons, scripts=_keyboard(len(buttons)))


def _confirmation(first, prefix, question, yes_kind, yes_scene="", yes_shows_mouse=True):
    """Six entities: the root, the question, "Yes" and "No" (back to the pause menu) with their
    labels."""
    children = [
        _label(first + 1, prefix + "Question", question, (0.5, 0.5)),
        _button(first + 2, prefix + "YesButton", yes_kind, 0, (0.38, 0.35), "Yes",
                size=(0.18, 0.09), scene=yes_scene, show_mouse=yes_shows_mouse),
        _button(first + 4, prefix + "NoButton", "PauseMenu", 1, (0.62, 0.35), "No",
                size=(0.18, 0.09)),
    ]
    return _root(first, prefix + "Confirm", children, scripts=_keyboard(2))


def _how_to_play(first):
    # At six tenths of the font's size, the longest line fits a window 1024 pixels wide.
    lines = [_label(first + 1 + k, "HowToPlayLine%d" % k, text, (0.5, 0.62 - 0.08 * k),
                    scale=0.6)
             for k, text in enumerate(HOW_TO_PLAY)]
    back = _button(first + 1 + len(lines), "HowToPlayBackButton", "PauseMenu", 0, (0.5, 0.2),
                   "Back")
    return _root(first, "HowToPlay", lines + [back], scripts=_keyboard(1))


def _image(eid, entity_name, alpha, centre, size, button=False, sounds=False):
    components = {"EntityNameComponent": levels.name(entity_name),
                  "Transform": levels.transform((0, 0, -1)),
                  "Render2DComponent": _plate(alpha, centre, size)}
    if button:
        components["ButtonComponent"] = {"mActive": False}
    if sounds:
        components["Audio"] = levels.audio(BUTTON_SOUNDS)
    return levels.entity(eid, components, root=False)


def _options(first):
    """The root (with the options control); five entities per bar (the bar, its two ends, the
    handle and the label); the fullscreen label, tick and box; the back button and label."""
    children, bars = [], []
    for k, (channel, y) in enumerate(VOLUME_BARS):
        bar = first + 1 + 5 * k
        start, end, handle, label = bar + 1, bar + 2, bar + 3, bar + 4
        bars.append(bar)
        parts = [
            _image(start, "VolumeStart" + channel, 0.0, (0.35, y), (0.005, 0.005)),
            _image(end, "VolumeEnd" + channel, 0.0, (0.75, y), (0.005, 0.005)),
            # Its place along the bar follows the group's volume every update.
            _image(handle, "VolumeHandle" + channel, 1.0, (0.55, y), (0.02, 0.05), button=True,
                   sounds=True),
            levels.entity(label, {
                "EntityNameComponent": levels.name("VolumeLabel" + channel),
                "Transform": levels.transform((0, 0, -1)),
                "TextComponent": _text(channel, (0.05, y - 0.015)),
            }, root=False),
        ]
        record = levels.entity(bar, {
            "EntityNameComponent": levels.name("VolumeBar" + channel),
            "Transform": levels.transform((0, 0, -1)),
            "Render2DComponent": _plate(0.6, (0.55, y), (0.4, 0.015)),
        }, scripts={"UI_VolumeBar": {"mVolumeBarType": levels.option(k), "mStart": start,
                                     "mEnd": end, "mCurrent": handle}},
            children=parts, root=False)
        children.append(record)
    label, tick, box = first + 16, first + 17, first + 18
    children += [
        levels.entity(label, {"EntityNameComponent": levels.name("FullscreenLabel"),
                              "Transform": levels.transform((0, 0, -1)),
                              "TextComponent": _text("Fullscreen", (0.05, 0.245))}, root=False),
        # Its alpha shows the window's state: 1 in fullscreen, 0 in a window.
        _image(tick, "FullscreenTick", 0.0, (0.37, 0.26), (0.03, 0.05), button=True),
        _image(box, "FullscreenBox", 0.35, (0.37, 0.26), (0.04, 0.065)),
        _button(first + 19, "OptionsBackButton", "PauseMenu", 0, (0.5, 0.1), "Back"),
    ]
    scripts = {"UI_OptionsControl": {"mBGMBar": bars[0], "mSFXBar": bars[1], "mAMBBar": bars[2],
                                     "mFullscreenTick": tick}}
    scripts.update(_keyboard(1))
    return _root(first, "Options", children, scripts=scripts)


def pause_overlay(first, hud_id):
    """The overlay's entities, ids first to first + 59: the manager (first), the pause menu
    (first + 1 to + 14), the back-to-menu, exit and restart confirmations (+ 15, + 21, + 27,
    six each), the how-to-play page (+ 33 to + 38) and the options page (+ 39 to + 59).
    hud_id: the level's HUD entity, hidden while the game is paused."""
    pause, btm, leave, restart = first + 1, first + 15, first + 21, first + 27
    how_to_play, options = first + 33, first + 39
    manager = levels.entity(first, {
        "EntityNameComponent": levels.name("PauseManager"),
        "Transform": levels.transform((0, 0, 0)),
        "Tags": {"mTag": levels.option(0), "mName": "PauseMenuManager"},
    }, scripts={"UI_PauseMenuManager": {
        "mPauseMenuOverlay": pause, "mAreYouSureOverlay_BTM": btm,
        "mAreYouSureOverlay_EXIT": leave, "mAreYouSureOverlay_RESTART": restart,
        "mHowToPlayOverlay": how_to_play, "mOptionsOverlay": options, "mMainMenu": -1,
        "mGui": hud_id, "mIsLevel": True}})
    entities = [
        manager,
        _pause_menu(pause),
        _confirmation(btm, "BackToMenu", "Back to the main menu?", "ChangeScene",
                      yes_scene=MAIN_MENU_SCENE),
        _confirmation(leave, "Exit", "Leave the game?", "ExitApp"),
        # The level starts again from its file, the cursor hidden as in play.
        _confirmation(restart, "Restart", "Restart the level?", "RestartLevel",
                      yes_shows_mouse=False),
        _how_to_play(how_to_play),
        _options(options),
    ]
    ids = []

    def collect(record):
        ids.append(record["eId"])
        for child in record.get("Child", []):
            collect(child)

    for record in entities:
        collect(record)
    assert sorted(ids) == list(range(first, first + OVERLAY_SIZE)), sorted(ids)
    return entities
