/*
 * Checks the prize wheel twice over: first its static rules (price, prize, weight and draw)
 * against a table written out here, then the wheel itself, opened from the menu and tapped at
 * screen points. The scenarios set coins and spins made in the shared VariableBank before opening
 * the wheel, then compare the bank, the balance label, the flying coins and the recorded sounds as
 * time is run forward. A spin passes through three moments that the checks keep apart: paid at the
 * tap, prize banked when the wheel stops, prize shown once its coins land.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Common/CommonFunction.h"
#include "MenuDialogFixture.h"
#include "board/CoinSprite.h"
#include "board/GamePlayLayer.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/Widget.h"
#include "screens/MainMenu.h"
#include "screens/ShopLayer.h"
#include "screens/SpinLayer.h"
#include "state/VariableBank.h"

namespace {

// Seconds from an accepted tap until the wheel has stopped and a prize display is over.
constexpr float kSpinAndShowSeconds = 1 + SpinLayer::kTurnSeconds + 4.5f;

class SpinScenario : public MenuDialogScenario {
protected:
    // A failed ASSERT leaves only this helper, and the calling test runs on. The frame is run
    // before the wheel is looked up.
    void openWheel() {
        showMenu();
        menu()->menuSpinCallback(nullptr);
        harness_->runFrames(1);
        ASSERT_NE(wheel(), nullptr);
    }
    // Looked up afresh on each call, because the layer leaves the scene when it closes; the result
    // is then null.
    SpinLayer* wheel() const { return dynamic_cast<SpinLayer*>(dialog(SpinLayer::kTag)); }
    // Widget trees hang two levels below the layer, so the search starts from its grandchildren
    // and returns the first match by name.
    engine::Widget* widget(const char* name) const {
        for (const auto& child : wheel()->getChildren()) {
            for (const auto& tree : child->getChildren()) {
                if (auto* found =
                        engine::Widget::seekWidgetByName(dynamic_cast<engine::Widget*>(tree.get()), name)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    // The name only finds a point on the wheel; the tap goes to whatever lies on top there, which
    // the shop test relies on.
    void tapWidget(const char* name) { harness_->tap(centreOf(widget(name))); }
    // Gives -1 when the label is not found, a value no balance in these tests has.
    int balanceShown() const {
        auto* label = dynamic_cast<engine::LabelBMFontWidget*>(widget("blCoins"));
        return label ? std::stoi(label->getStringValue()) : -1;
    }
    // Coins in flight are direct children of the wheel's layer, so counting that type there is
    // enough.
    int flyingCoins() const {
        return static_cast<int>(
            std::count_if(wheel()->getChildren().begin(), wheel()->getChildren().end(),
                          [](const auto& child) { return dynamic_cast<CoinSprite*>(child.get()); }));
    }
    int timesPlayed(const std::string& effect) const {
        const auto played = harness_->effectsPlayed();
        return static_cast<int>(std::count(played.begin(), played.end(), effect));
    }
};

// The argument is the number of spins already made: the first is free, the price doubles from 100
// to 800, and from there it rises by 400 a spin.
TEST(SpinRules, CostsOfTheDaysSpins) {
    const int costs[] = {0, 100, 200, 400, 800, 1200, 1600, 2000, 2400};
    for (int t = 0; t < 9; ++t) {
        EXPECT_EQ(SpinLayer::spinCost(t), costs[t]) << t << " spins made";
    }
}

// The wheel's table, segment by segment: its prize and its weights out of 1200 on the day's 1st to 6th
// spin and on every later one.
struct SegmentRow {
    int prize;
    int weights[7];
};
constexpr SegmentRow kWheel[SpinLayer::kSegments] = {
    {10000, {20, 20, 25, 25, 30, 30, 40}},    {0, {100, 100, 125, 125, 100, 100, 100}},
    {3000, {40, 40, 50, 50, 65, 65, 75}},     {500, {120, 120, 130, 130, 140, 140, 140}},
    {0, {100, 100, 125, 125, 100, 100, 100}}, {50, {200, 200, 100, 100, 150, 150, 150}},
    {50000, {10, 10, 15, 15, 25, 25, 30}},    {0, {100, 100, 125, 125, 100, 100, 100}},
    {1000, {60, 60, 80, 80, 100, 100, 115}},  {100, {150, 150, 150, 150, 140, 140, 150}},
    {0, {100, 100, 125, 125, 100, 100, 100}}, {10, {200, 200, 150, 150, 150, 150, 100}},
};

// Segments and spins both count from 1, and spins past the seventh share the last column: spin 9
// becomes 7 and reads index 6.
int literalWeight(int segment, int spin) {
    return kWheel[segment - 1].weights[std::min(spin, 7) - 1];
}

TEST(SpinRules, TheTableHoldsItsPrizesAndWeights) {
    for (int segment = 1; segment <= SpinLayer::kSegments; ++segment) {
        EXPECT_EQ(SpinLayer::prizeOf(segment), kWheel[segment - 1].prize) << "segment " << segment;
        // Going on to 9 checks two spins beyond the table's last column, which must repeat it.
        for (int spin = 1; spin <= 9; ++spin) {
            EXPECT_EQ(SpinLayer::weightOf(segment, spin), literalWeight(segment, spin))
                << "segment " << segment << " spin " << spin;
        }
    }
}

TEST(SpinRules, EachDrawFindsTheSegmentWhoseRangeHoldsIt) {
    // Both ends of every segment's range on every column, the later spins' shared column included.
    for (int spin = 1; spin <= 8; ++spin) {
        // Ranges follow each other without gaps, the upper end excluded: on spin 1, segment 1
        // weighs 20 and takes draws 0 to 19, segment 2 weighs 100 and takes 20 to 119. The sum at
        // the end must come to 1200, or some draws would have no segment.
        int from = 0;
        for (int segment = 1; segment <= SpinLayer::kSegments; ++segment) {
            const int upTo = from + literalWeight(segment, spin);
            EXPECT_EQ(SpinLayer::segmentForDraw(spin, from), segment) << "spin " << spin << " w " << from;
            EXPECT_EQ(SpinLayer::segmentForDraw(spin, upTo - 1), segment)
                << "spin " << spin << " w " << upTo - 1;
            from = upTo;
        }
        EXPECT_EQ(from, 1200) << "spin " << spin;
    }
    struct Case {
        int spin;
        int w;
        int segment;
    };
    // Literal draws that do not depend on the running sum above. Spin 9 reads the seventh column,
    // where segment 12 weighs 100 and therefore starts at 1100. A draw of 1200 lies past the last
    // range and must give segment 10, whose prize is 100.
    const Case cases[] = {
        {1, 0, 1},  {1, 19, 1}, {1, 20, 2},    {1, 119, 2},   {1, 120, 3},   {1, 1199, 12}, {2, 19, 1},
        {2, 20, 2}, {3, 24, 1}, {3, 25, 2},    {4, 149, 2},   {4, 150, 3},   {6, 29, 1},    {6, 30, 2},
        {7, 39, 1}, {7, 40, 2}, {9, 1099, 11}, {9, 1100, 12}, {1, 1200, 10},  // the draw helper's rare
                                                                              // rounding up to its bound
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpinLayer::segmentForDraw(c.spin, c.w), c.segment) << "spin " << c.spin << " w " << c.w;
    }
}

TEST(SpinRules, SeededDrawsComeUpInTheTablesShares) {
    constexpr int kDraws = 120000;
    srand48(20261224);
    for (int spin = 1; spin <= 7; ++spin) {
        // One slot more than there are segments, since they count from 1; slot 0 stays unused.
        int counts[SpinLayer::kSegments + 1] = {};
        for (int i = 0; i < kDraws; ++i) {
            ++counts[SpinLayer::segmentForDraw(spin, CommonFunction::random(0, 1200))];
        }
        for (int segment = 1; segment <= SpinLayer::kSegments; ++segment) {
            const double p = literalWeight(segment, spin) / 1200.0;
            const double expected = kDraws * p;
            // The spread of a binomial count. Segment 1 on spin 1 has p = 20/1200, so 2000 hits
            // are expected with a sigma of about 44, and the count may be off by about 222.
            const double sigma = std::sqrt(kDraws * p * (1 - p));
            EXPECT_NEAR(counts[segment], expected, 5 * sigma) << "spin " << spin << " segment " << segment;
        }
    }
}

TEST_F(SpinScenario, SixSpinsCostTheirPriceAndPayWhatTheWheelShows) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setCoins(100000);
    bank->setSpinTimes(0);
    openWheel();
    EXPECT_FALSE(menuTouchesOn());
    const int costs[] = {0, 100, 200, 400, 800, 1200};
    for (int spin = 1; spin <= 6; ++spin) {
        const int before = bank->getCoins();
        // Cleared for each spin, so the sound counts below belong to this spin alone.
        harness_->clearAudioRecord();
        tapWidget("btnStartSpin");
        EXPECT_TRUE(wheel()->getIsSpinning()) << spin;
        EXPECT_EQ(bank->getCoins(), before - costs[spin - 1]) << spin << ": paid at the tap";
        // One coin flies for each 100 paid, up to ten: the free spin sends none, the fourth (400)
        // sends 4 and the sixth (1200) sends 10.
        EXPECT_EQ(flyingCoins(), std::min(costs[spin - 1] / 100, 10)) << spin;
        // The balance would cover another spin, so the refusal comes from the wheel turning and
        // not from the price.
        tapWidget("btnStartSpin");
        EXPECT_EQ(timesPlayed("nocoins.mp3"), 1) << spin << ": a second tap while it turns is refused";

        // Stopped: a prize is paid at once, and seen to arrive: the balance shown takes it in as its coins
        // land there.
        harness_->runSeconds(1 + SpinLayer::kTurnSeconds + 0.2f);
        // Read 0.2 seconds after the stop, when the bank already holds the prize but the label
        // must still show the balance without it.
        const int result = wheel()->getSpinResult();
        EXPECT_EQ(bank->getCoins(), before - costs[spin - 1] + SpinLayer::prizeOf(result)) << spin;
        EXPECT_EQ(balanceShown(), before - costs[spin - 1]) << spin << ": the prize has not landed yet";
        // Runs the remaining 4.3 seconds of the prize display, counted from the check just made.
        harness_->runSeconds(kSpinAndShowSeconds - 1 - SpinLayer::kTurnSeconds - 0.2f);
        EXPECT_EQ(balanceShown(), bank->getCoins()) << spin;
        EXPECT_FALSE(wheel()->getIsSpinning()) << spin;
        EXPECT_EQ(bank->getSpinTimes(), spin);
        EXPECT_EQ(bank->getCoins(), before - costs[spin - 1] + SpinLayer::prizeOf(result)) << spin;
        // Whole turns drop out and only the resting angle is compared: segment 1 gives 3255 - 30,
        // which rests at 345 degrees, and segment 12 gives 3255 - 360, which rests at 15.
        const float rest = std::fmod(wheel()->wheel()->getRotation(), 360.0f);
        // Eight turns and a quarter, less a segment's 30 degrees for each segment before it: the drawn
        // segment's centre under the pointer.
        EXPECT_NEAR(rest, std::fmod(3255.0f - 30.0f * result, 360.0f), 0.01f) << spin;
        EXPECT_EQ(timesPlayed("spingo.wav"), 1) << spin;
        // The sound follows the prize: 3000 and more plays spinwin2, smaller prizes play spinwin1,
        // and a segment paying 0 plays spinlose.
        EXPECT_EQ(timesPlayed(SpinLayer::prizeOf(result)
                                  ? (SpinLayer::prizeOf(result) >= 3000 ? "spinwin2.wav" : "spinwin1.wav")
                                  : "spinlose.wav"),
                  1)
            << spin;
        EXPECT_EQ(flyingCoins(), 0) << spin << ": the coins have landed";
    }
    const int coins = bank->getCoins();
    EXPECT_EQ(reloadedBank()->getCoins(), coins) << "every spin's result is saved";
}

TEST_F(SpinScenario, APaidSpinSendsAtMostTenCoins) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setCoins(5000);
    // At one coin for each 100, a price of 1600 would send 16; the limit holds it to ten.
    bank->setSpinTimes(6);  // the seventh spin costs 1600
    openWheel();
    tapWidget("btnStartSpin");
    EXPECT_EQ(bank->getCoins(), 3400);
    EXPECT_EQ(flyingCoins(), 10);
}

TEST_F(SpinScenario, TooFewCoinsOnlySaysSo) {
    VariableBank* bank = VariableBank::sharedBank();
    // One coin short of the price: the refusal must leave coins and spin count as they were and
    // start no sound of a spin.
    bank->setCoins(399);
    bank->setSpinTimes(3);  // the fourth spin costs 400
    openWheel();
    harness_->clearAudioRecord();
    tapWidget("btnStartSpin");
    harness_->runSeconds(2);
    EXPECT_EQ(timesPlayed("nocoins.mp3"), 1);
    EXPECT_EQ(timesPlayed("spinstart.mp3"), 0);
    EXPECT_FALSE(wheel()->getIsSpinning());
    EXPECT_EQ(bank->getCoins(), 399);
    EXPECT_EQ(bank->getSpinTimes(), 3);
}

TEST_F(SpinScenario, ExactlyThePriceIsEnough) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setCoins(400);
    bank->setSpinTimes(3);  // the fourth spin costs 400
    openWheel();
    tapWidget("btnStartSpin");
    EXPECT_TRUE(wheel()->getIsSpinning());
    EXPECT_EQ(bank->getCoins(), 0);
    EXPECT_EQ(flyingCoins(), 4);
}

TEST_F(SpinScenario, APaidSpinTurnsToItsPrizeBeforeTheWheelClosesAndTheMenuAndMusicComeBack) {
    VariableBank* bank = VariableBank::sharedBank();
    // With music off there would be nothing to stop when the wheel opens or to start when it
    // closes.
    bank->setIsPlayMusic(true);
    bank->setCoins(1000);
    bank->setSpinTimes(1);
    showMenu();
    harness_->clearAudioRecord();
    // Both calls come before a frame has run, so the second must be turned away without waiting
    // for the first wheel to be drawn.
    menu()->menuSpinCallback(nullptr);
    menu()->menuSpinCallback(nullptr);
    harness_->runFrames(1);
    int wheels = 0;
    for (const auto& child : harness_->runningScene()->getChildren()) {
        wheels += dynamic_cast<SpinLayer*>(child.get()) != nullptr;
    }
    EXPECT_EQ(wheels, 1) << "a second tap on the wheel button opens no second wheel";
    bool musicStopped = false;
    for (const auto& entry : harness_->audioRecord()) {
        musicStopped |= entry.kind == engine::AudioRecordEntry::Kind::MusicStopped;
    }
    EXPECT_TRUE(musicStopped);

    tapWidget("btnStartSpin");
    harness_->runSeconds(3);
    ASSERT_TRUE(wheel()->getIsSpinning());
    // Tries both ways out, the back key and the close button, while the wheel is still turning;
    // neither may remove it, even after the ten seconds that follow.
    harness_->pressBack();
    tapWidget("btnClose");
    harness_->runSeconds(10);
    ASSERT_NE(wheel(), nullptr) << "a paid spin is not given up half way";
    EXPECT_FALSE(wheel()->getIsTurning());
    // The second spin of the day costs 100, which leaves 900 of the 1000 before the prize.
    EXPECT_EQ(bank->getCoins(), 900 + SpinLayer::prizeOf(wheel()->getSpinResult()));
    EXPECT_EQ(bank->getSpinTimes(), 2) << "the paid spin counts";
    // Drops the sounds so far, so the music start found below can only come from closing the
    // wheel.
    harness_->clearAudioRecord();
    harness_->pressBack();
    harness_->runFrames(1);
    EXPECT_EQ(wheel(), nullptr);
    EXPECT_TRUE(menuTouchesOn());
    bool musicStarted = false;
    for (const auto& entry : harness_->audioRecord()) {
        musicStarted |= entry.kind == engine::AudioRecordEntry::Kind::MusicStarted;
    }
    EXPECT_TRUE(musicStarted);
}

TEST_F(SpinScenario, TheShopButtonOpensTheShopOverTheWheel) {
    openWheel();
    tapWidget("btnShop");
    ASSERT_NE(dynamic_cast<ShopLayer*>(dialog(GamePlayLayer::kShopTag)), nullptr);
    // The point is that of the wheel's own shop button, now covered by the shop; a second shop
    // would show that the tap got through.
    tapWidget("btnShop");
    int shops = 0;
    for (const auto& child : harness_->runningScene()->getChildren()) {
        shops += dynamic_cast<ShopLayer*>(child.get()) != nullptr;
    }
    EXPECT_EQ(shops, 1);
    // No spin has been made, so the next one is free: a tap that reached the wheel would start it
    // whatever the balance.
    tapWidget("btnStartSpin");
    EXPECT_FALSE(wheel()->getIsSpinning()) << "the wheel's buttons wait under the shop";
    EXPECT_EQ(VariableBank::sharedBank()->getSpinTimes(), 0);
    // The shop's close button lies right over the wheel's: a tap there closes the shop alone.
    tapWidget("btnClose");
    EXPECT_EQ(dialog(GamePlayLayer::kShopTag), nullptr);
    EXPECT_NE(wheel(), nullptr) << "the wheel waits under the shop";
}

}  // namespace
