/*
 * Gives the runtime the offsets of the node's references, its two links and its game; a new
 * reference field needs an entry too.
 */
#include "game/world/objects/cGame_AStarNode.h"

#include <iterator>

#include "runtime/ObjectRuntime.h"

ReferenceFieldTable cGame_AStarNode::referenceFields() {
    static constexpr uint32_t offsets[] = {
        MANAGED_FIELD_OFFSET(cGame_AStarNode, next),
        MANAGED_FIELD_OFFSET(cGame_AStarNode, parent),
        MANAGED_FIELD_OFFSET(cGame_AStarNode, game),
    };
    return {offsets, std::size(offsets)};
}

cGame_AStarNode::cGame_AStarNode(cGame* owner) {
    game = owner;
}
