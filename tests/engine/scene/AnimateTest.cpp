/*
 * Plays frame animations on a sprite and checks which picture shows at chosen moments. SetUp puts
 * the sprite into a running scene, runFrames advances time by 1/60 s per frame, and shownFrame
 * turns the sprite's current picture back into an index of frames_. The tests vary the loop count
 * and whether the original picture returns at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RecordingRenderer.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "support/DirectorFixture.h"

using namespace engine;

class AnimateTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        director().setRenderer(&renderer_);
        // A strip of five one-pixel pictures: frame 0 is the sprite's own, 1-4 the animation's.
        texture_ = Texture2D::createWithImage(Image(5, 1, std::vector<std::uint8_t>(5 * 4, 255)), "strip");
        ASSERT_NE(texture_, nullptr);
        for (int i = 0; i < 5; ++i) {
            frames_.emplace_back(SpriteFrame::create(texture_, Rect(static_cast<float>(i), 0, 1, 1)));
        }
        scene_ = Scene::create();
        sprite_ = Sprite::createWithSpriteFrame(frames_[0]);
        scene_->addChild(sprite_);
        runScene(scene_);
    }
    // Which of frames_ the sprite shows now (-1 for none of them).
    int shownFrame() const {
        // The frames share one texture and differ only in their rectangles, so the match depends
        // on those.
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (sprite_->isFrameDisplayed(frames_[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The null in the middle is dropped and takes up no time, so one loop lasts 4 x 0.1 = 0.4 s,
    // or 24 frames.
    Animation* makeAnimation(unsigned loops, bool restore) {
        Animation* animation = Animation::createWithSpriteFrames(
            {frames_[1].get(), frames_[2].get(), nullptr, frames_[3].get(), frames_[4].get()}, 0.1f, loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }

    RecordingRenderer renderer_{Size(320, 480)};
    RefPtr<Texture2D> texture_;
    std::vector<RefPtr<SpriteFrame>> frames_;
    RefPtr<Scene> scene_;
    // A plain pointer, used only while the sprite is a child of scene_.
    Sprite* sprite_ = nullptr;
};

TEST_F(AnimateTest, FramesChangeEveryDelayAndTheLastOneStays) {
    Animation* animation = makeAnimation(1, false);
    EXPECT_EQ(animation->getFrames().size(), 4u) << "null frames are skipped";
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    sprite_->runAction(Animate::create(animation));
    std::vector<int> shown;
    for (int frame = 1; frame <= 30; ++frame) {
        runFrames(1);
        // Frames 3, 9, 15 and 21 lie in the middle of the 6-frame delays, away from rounding at
        // their edges. Frames 27 and 30 come after the end at 24, when picture 4 must still show.
        if (frame % 6 == 3 || frame == 30) {
            shown.push_back(shownFrame());
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(sprite_->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsReplayAndTheOriginalFrameComesBackWhenAsked) {
    sprite_->runAction(Animate::create(makeAnimation(2, true)));
    runFrames(27);  // 0.45 s: the second loop's first frame
    EXPECT_EQ(shownFrame(), 1);
    runFrames(21);  // 0.8 s: done
    EXPECT_EQ(shownFrame(), 0);

    // Stopped early, too.
    sprite_->runAction(RepeatForever::create(Animate::create(makeAnimation(1, true))));
    runFrames(3);
    EXPECT_EQ(shownFrame(), 1);
    // RepeatForever does not finish by itself, so here only the stop can bring picture 0 back.
    sprite_->stopAllActions();
    EXPECT_EQ(shownFrame(), 0);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, AnAnimationOnANodeThatIsNotASpriteDoesNothing) {
    Node* plain = Node::create();
    scene_->addChild(plain);
    plain->runAction(Animate::create(makeAnimation(1, true)));
    // 30 frames outlast the animation's 24, so the action must have ended although there was no
    // sprite to change.
    runFrames(30);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
}
