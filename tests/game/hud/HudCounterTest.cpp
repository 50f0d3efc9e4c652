// The HUD's counters: selection sizes, thrown cells, bounces, texts and visibility.

#include "game/scripts/GUIScript.h"
#include "tests/game/switches/LevelFixture.h"
#include "tests/support/ShellSupport.h"

#include <cmath>

namespace LevelTest
{
namespace
{

// These tests drive a GUIScript through its public fields: they set a requested selection, a count
// or pending throws, run Update and read back the transforms, texts and flags it leaves behind.
// Settings such as the animation speed or the scale ratio are set before Init, counts and requests
// after it, and each Update then turns the changes into scaling, shifts and bounces. kRatio is the
// size step the selection test expects without setting mScaleRatio itself.
constexpr float kRatio = 1.1f;

class HudCounters : public LevelFixture
{
protected:
    // In an empty folder: the counter materials' textures need a GL context this test has not
    // got, so none are found (their absence is only logged).
    void SetUp() override
    {
        LevelFixture::SetUp();
        mCwd = std::make_unique<TolvekTest::ScopedWorkingDirectory>(mDir.Path());
        mHud = Place(float3{});
        for (int counter = 0; counter < 3; ++counter)
        {
            // The x positions are 100 apart (images at 0, 100 and 200, texts at 20, 120 and 220),
            // so a counter wired to the wrong entity shows up as a wrong position.
            mImages[counter] =
                Place(float3{100.0f * counter, 50.0f, 0.0f}, float3{64.0f, 64.0f, 1.0f});
            Registry().AddComponent<Render2DComponent>(mImages[counter]);
            mTexts[counter] =
                Place(float3{100.0f * counter + 20.0f, 40.0f, 0.0f}, float3{2.0f, 2.0f, 1.0f});
            Registry().AddComponent<TextComponent>(mTexts[counter]);
        }
        GUIScript& hud = AddScript<GUIScript>(mHud);
        hud.mRBCImgIndex = mImages[GUIScript::kRedCounter];
        hud.mWBCImgIndex = mImages[GUIScript::kWhiteCounter];
        hud.mPlateletImgIndex = mImages[GUIScript::kPlateletCounter];
        hud.mRBCTextIndex = mTexts[GUIScript::kRedCounter];
        hud.mWBCTextIndex = mTexts[GUIScript::kWhiteCounter];
        hud.mPlateletTextIndex = mTexts[GUIScript::kPlateletCounter];
        // The y target is twice the texts' resting scale of 2, so the height of a bounce can be
        // read from mScale.y alone.
        hud.mTextAnimationTarget = float3{3.0f, 4.0f, 1.0f};
    }

    GUIScript& Hud() { return Script<GUIScript>(mHud); }
    void Update() { Hud().Update(World()); }
    // The pointer leads into the component's own string, so use it before another Update can
    // change the text.
    const char* Text(int counter)
    {
        return Registry().GetComponent<TextComponent>(mTexts[counter]).text.c_str();
    }

    TolvekTest::TempDir mDir;
    // Declared after mDir so that it is destroyed first: the working directory is let go before
    // the temporary folder is.
    std::unique_ptr<TolvekTest::ScopedWorkingDirectory> mCwd;
    int mHud = -1;
    int mImages[3] = {};
    int mTexts[3] = {};
};

void ExpectScale(const float3& scale, float x, float y, const char* what)
{
    EXPECT_NEAR(scale.x, x, 1e-4f) << what;
    EXPECT_NEAR(scale.y, y, 1e-4f) << what;
}

TEST_F(HudCounters, SelectionGrowsTheRequestedCounterAndShrinksThePreviousOne)
{
    Hud().Init(World());
    struct Case
    {
        int mRequest;
        // Scale factor of the red, white and platelet counters and their text shift in units of
        // mTextOffset afterwards.
        float mFactor[3];
        float mShift[3];
    };
    // The cases run in order on one HUD, each starting from the sizes the last one left. Request 1
    // takes the red image from 64 to 64 / 1.1 = 58.2 and the platelets' to 70.4. Request 7 matches
    // no counter: it still becomes mSelected and white shrinks back, but nothing grows, so the
    // following 0 has only red to restore.
    const Case cases[] = {
        {1, {1.0f / kRatio, 1.0f, kRatio}, {1.0f, 0.0f, -1.0f}},
        {0, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        {2, {1.0f / kRatio, kRatio, 1.0f}, {1.0f, -1.0f, 0.0f}},
        {7, {1.0f / kRatio, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
        {0, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        Hud().mRequestedSelection = c.mRequest;
        Update();
        EXPECT_EQ(Hud().mSelected, c.mRequest);
        for (int counter = 0; counter < 3; ++counter)
        {
            const std::string what =
                "request " + std::to_string(c.mRequest) + ", counter " + std::to_string(counter);
            ExpectScale(TransformOf(mImages[counter]).mScale, 64.0f * c.mFactor[counter],
                        64.0f * c.mFactor[counter], what.c_str());
            ExpectScale(TransformOf(mTexts[counter]).mScale, 2.0f * c.mFactor[counter],
                        2.0f * c.mFactor[counter], what.c_str());
            // The bounce's resting scale has to follow the selection, or the next bounce would
            // bring the text back to its old size.
            ExpectScale(Hud().mTextBounce[counter].mBaseScale, 2.0f * c.mFactor[counter],
                        2.0f * c.mFactor[counter], what.c_str());
            // A shift of 1 adds (1.5, 1.0) and -1 takes it away: after request 1 the red text
            // stands at (21.5, 41) and the platelets' at (218.5, 39).
            const float3& text = TransformOf(mTexts[counter]).mPosition;
            EXPECT_NEAR(text.x, 100.0f * counter + 20.0f + 1.5f * c.mShift[counter], 1e-4f) << what;
            EXPECT_NEAR(text.y, 40.0f + 1.0f * c.mShift[counter], 1e-4f) << what;
        }
    }
}

TEST_F(HudCounters, ThrownCellsComeOffTheSelectedCountAndBounceItsText)
{
    Hud().mTextAnimationSpeed = 2.0f;
    Hud().Init(World());
    Hud().mRBCCount = 5;
    // Going from 0 to 5 starts a bounce of its own; 120 frames let it end, so the one seen below
    // can only come from the throws.
    for (int frame = 0; frame < 120; ++frame)
        Update();
    ASSERT_STREQ(Text(GUIScript::kRedCounter), "05");
    ASSERT_FALSE(Hud().mTextBounce[GUIScript::kRedCounter].mAnimating);

    // Both throws are settled in one Update: 5 - 2 = 3, and the pending number goes back to 0 so
    // they are not charged again.
    Hud().mPendingThrows = 2;
    Update();
    EXPECT_EQ(Hud().mRBCCount, 3);
    EXPECT_EQ(Hud().mPendingThrows, 0);
    EXPECT_STREQ(Text(GUIScript::kRedCounter), "03");
    EXPECT_TRUE(Hud().mTextBounce[GUIScript::kRedCounter].mAnimating);
    EXPECT_FALSE(Hud().mTextBounce[GUIScript::kWhiteCounter].mAnimating);
    EXPECT_GT(TransformOf(mTexts[GUIScript::kRedCounter]).mScale.y, 2.0f);

    // With platelets selected a throw costs a platelet.
    Hud().mPlateletCount = 4;
    // Selection and throw arrive in the same Update, so the new selection must apply before the
    // throw is charged: platelets go from 4 to 3 and red stays at 3.
    Hud().mRequestedSelection = GUIScript::kPlatelets;
    Hud().mPendingThrows = 1;
    Update();
    EXPECT_EQ(Hud().mPlateletCount, 3);
    EXPECT_EQ(Hud().mRBCCount, 3);
}

TEST_F(HudCounters, ABounceAtSpeedTwoRisesToThePeakAndSettlesInAboutOneSecond)
{
    Hud().mTextAnimationSpeed = 2.0f;
    Hud().Init(World());
    Hud().mWBCCount = 1;
    float peak = 0.0f;
    int frames = 0;
    do
    {
        // The first Update notices the new count and starts the bounce, so mAnimating means
        // something only after it; hence the do-while. The cap of 600 ends the loop if the bounce
        // never settles.
        Update();
        peak = std::max(peak, TransformOf(mTexts[GUIScript::kWhiteCounter]).mScale.y);
        ++frames;
    } while (Hud().mTextBounce[GUIScript::kWhiteCounter].mAnimating && frames < 600);
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 62);
    // The peak is sampled once a frame and may fall between two frames, hence the wide tolerance
    // around the target of 4.
    EXPECT_NEAR(peak, 4.0f, 0.1f);
    ExpectScale(TransformOf(mTexts[GUIScript::kWhiteCounter]).mScale, 2.0f, 2.0f, "at rest");
    EXPECT_STREQ(Text(GUIScript::kWhiteCounter), "01");
}

TEST(HudCounterText, HasTwoDigitsAtLeast)
{
    // A lone digit gets a leading zero, three digits are kept whole, and -1 already fills two
    // places with its sign.
    const std::pair<int, const char*> cases[] = {{7, "07"},  {12, "12"},   {0, "00"}, {9, "09"},
                                                 {10, "10"}, {123, "123"}, {-1, "-1"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(GUIScript::CounterText(count), text) << count;
}

TEST_F(HudCounters, SetVisibleShowsEverythingButTheLastTwoMiscImages)
{
    int misc[8];
    for (int i = 0; i < 8; ++i)
    {
        misc[i] = Place(float3{});
        // Entities 0 to 2 carry texts and 3 to 7 images, matching the order in which the misc
        // fields are filled below.
        if (i < 3)
            Registry().AddComponent<TextComponent>(misc[i]);
        else
            Registry().AddComponent<Render2DComponent>(misc[i]);
    }
    GUIScript& hud = Hud();
    hud.miscText1 = misc[0];
    hud.miscText2 = misc[1];
    hud.miscText3 = misc[2];
    hud.miscImg1 = misc[3];
    hud.miscImg2 = misc[4];
    hud.miscImg3 = misc[5];
    hud.miscImg4 = misc[6];
    hud.miscImg5 = misc[7];
    const auto text = [&](int e) { return Registry().GetComponent<TextComponent>(e).isActive; };
    const auto image = [&](int e)
    { return Registry().GetComponent<Render2DComponent>(e).mIsActive; };
    // Alternating twice shows that hiding can be undone and repeated. The last two images must
    // stay off in both states.
    for (const bool visible : {false, true, false, true})
    {
        hud.SetVisible(World(), visible);
        for (int counter = 0; counter < 3; ++counter)
        {
            EXPECT_EQ(text(mTexts[counter]), visible);
            EXPECT_EQ(image(mImages[counter]), visible);
            EXPECT_EQ(text(misc[counter]), visible);
            EXPECT_EQ(image(misc[3 + counter]), visible);
        }
        EXPECT_FALSE(image(misc[6]));
        EXPECT_FALSE(image(misc[7]));
    }
}

TEST_F(HudCounters, IdsWithoutTheirComponentsAreReportedOnceAndLeftAlone)
{
    // This entity has a Transform but neither a text nor an image; id 4000, used below, is not
    // alive at all.
    const int bare = Place(float3{5.0f, 5.0f, 0.0f});
    GUIScript& hud = Hud();
    hud.mRBCTextIndex = bare;
    hud.mWBCImgIndex = 4000;
    hud.miscImg4 = bare;
    hud.mScaleRatio = 0.0f;
    // The capture must exist before Init, which is where the four warnings are raised.
    ClientLogCapture log;
    hud.Init(World());
    EXPECT_EQ(log.Warnings("mRBCTextIndex"), 1);
    EXPECT_EQ(log.Warnings("mWBCImgIndex"), 1);
    EXPECT_EQ(log.Warnings("miscImg4"), 1);
    EXPECT_EQ(log.Warnings("mScaleRatio"), 1);

    // The new count would write and bounce the missing red text, and the new selection would scale
    // the missing white image, so both gaps are exercised over the 200 frames.
    hud.mRBCCount = 3;
    hud.mRequestedSelection = GUIScript::kWhiteCells;
    for (int frame = 0; frame < 200; ++frame)
        hud.Update(World());
    hud.SetVisible(World(), false);
    // Handling a bad id must not add the missing component or bring the entity to life.
    EXPECT_FALSE(Registry().HasComponent<TextComponent>(bare));
    EXPECT_FALSE(Registry().HasComponent<Render2DComponent>(bare));
    EXPECT_FALSE(Registry().IsAlive(4000));
    ExpectScale(TransformOf(bare).mScale, 1.0f, 1.0f, "bare entity");
    // A ratio of 0 keeps sizes as they are instead of making them infinite.
    ExpectScale(TransformOf(mTexts[GUIScript::kWhiteCounter]).mScale, 2.0f, 2.0f, "white");
    // Still four after 200 updates and a SetVisible: a bad id is reported once, not on each use.
    EXPECT_EQ(log.WarningCount(), 4);
}

} // namespace
} // namespace LevelTest
