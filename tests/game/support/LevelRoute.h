#pragma once

// The shipped levels' routes played as a user plays them, in sections a play strings together.
// Every level starts alike: recruit the three red cells, throw two onto switch A and walk through
// the gate it opens. The first level goes on: the third cell onto switch B from the platform,
// which rides up to ledge 1, then into the air vent and to the end point on ledge 2; the short
// levels end at the checkpoint past the gate. Input goes through the platform layer only; places
// are found by entity name. Each section ends its test (with a fatal failure) where the level
// does not go on, so a caller wraps it in ASSERT_NO_FATAL_FAILURE.

#include "tests/game/support/GameHarness.h"

#include <string>

struct PlayerControllerScript;

namespace TolvekTest
{

class LevelRoute
{
public:
    // On the level just started: its player and HUD found (a test failure when they are not).
    explicit LevelRoute(GameHarness& harness);

    // Walks into each red cell until all three follow; the HUD counts "03".
    void GatherRedCells();
    // From 8 in front of switch A, two cells onto it; the gate opens its doorway 6 wide.
    void OpenGateA();
    // Through the open gate's doorway, from 3 before it to 3 past it.
    void ThroughTheGate();
    // Onto the platform; from there the last cell onto switch B, which carries the player up
    // to ledge 1.
    void RideThePlatform();
    // Into the vent, up to ledge 2 and on to the end point, standing there.
    void VentToTheEnd();
    // Walks to the entity's place across the ground (into a checkpoint's volume, say).
    void WalkInto(const char* entity);

    // Aims at the target from where the player stands: faces it, holds the right button until
    // the aim camera is reached, sets the throw distance by mouse motion (10 pixels up a unit
    // further), throws one cell with a left click, lets the aim go and waits settle frames.
    void ThrowAt(const float3& target, int settle = 30);
    // Lets go of every key and button the route may hold (for a test's tear-down).
    void ReleaseInput();

    PlayerControllerScript* Controller() const;
    // The HUD's red cell count as it shows it, and the red cells following the player.
    std::string RedText() const;
    int RedFollowers() const;

private:
    float3 At(const char* entity) const;
    void Button(int virtualKey, bool down);
    void MoveMouse(int dx, int dy);
    // Where the three red cells are and what they do, for a failure's message.
    std::string Cells() const;

    GameHarness& mHarness;
    int mPlayer = -1;
    int mHud = -1;
};

} // namespace TolvekTest
