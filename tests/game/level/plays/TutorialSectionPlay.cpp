// The tutorial played through its mechanisms as a user plays it: recruit the three red cells,
// throw two onto switch A and walk through the gate it opens, throw the third onto switch B
// from the platform and ride it up to ledge 1, walk into the air vent and reach the end point
// on ledge 2. Input goes through the platform layer only; places are found by entity name.

#include "tests/game/support/GameHarness.h"
#include "tests/game/support/LevelRoute.h"

#include <memory>

namespace TolvekTest
{
namespace
{

class TutorialSection : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        H().FreeMouseAtCentre();
        ASSERT_TRUE(H().StartLevel("Tutorial"));
        mRoute = std::make_unique<LevelRoute>(H());
        ASSERT_FALSE(HasFailure());
    }

    void TearDown() override
    {
        if (mRoute)
            mRoute->ReleaseInput();
        GameTest::TearDown();
    }

    std::unique_ptr<LevelRoute> mRoute;
};

TEST_F(TutorialSection, FromTheStartThroughTheGateUpThePlatformAndTheVentToTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(mRoute->GatherRedCells());
    ASSERT_NO_FATAL_FAILURE(mRoute->OpenGateA());
    ASSERT_NO_FATAL_FAILURE(mRoute->ThroughTheGate());
    ASSERT_NO_FATAL_FAILURE(mRoute->RideThePlatform());
    ASSERT_NO_FATAL_FAILURE(mRoute->VentToTheEnd());
    ExpectNoProblems();
}

} // namespace
} // namespace TolvekTest
