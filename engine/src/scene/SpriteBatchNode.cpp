/*
 * Groups sprites that share one texture: the batch is created around that texture and accepts only
 * children that use it.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file) {
    return createWithTexture(TextureCache::getInstance()->addImage(file));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture) {
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithTexture(texture)) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture) {
    // A batch without a texture could accept no textured sprite, so a null one fails creation.
    if (!texture || !Node::init()) {
        return false;
    }
    texture_ = texture;
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // A null child is refused here too, since its cast yields null; the caller learns of a refusal
    // only from the log.
    if (!sprite || sprite->getTexture() != texture_.get()) {
        log("sprite batch: refusing a child that is not a sprite of the batch's texture");
        return;
    }
    Node::addChild(child, zOrder, tag);
}

}  // namespace engine
