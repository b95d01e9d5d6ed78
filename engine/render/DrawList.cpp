/*
 * Records drawing as a flat list of commands over shared vertex and index arrays. Triangle calls
 * append their geometry and grow the last command through batchFor() while texture and blend
 * match; a target or clip command in between ends that batch, which keeps the drawing order.
 * Groups nest by a stack of alphas and clips by a counter, so a pop without its push is logged and
 * not recorded. punchOut() and append() replay another list into this one, renumbering its indices
 * for the vertices here.
 */
#include "engine/render/DrawList.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace tp {

// Only the last command may grow, because a batch's indices must be one unbroken run from
// firstIndex. The reference is good until the next command is pushed, so callers add no command
// while they fill the batch.
DrawCommand& DrawList::batchFor(const Texture* texture, BlendMode blend) {
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture && last.blend == blend)
            return last;
    }
    DrawCommand command;
    command.texture = texture;
    command.blend = blend;
    command.firstIndex = indices_.size();
    commands_.push_back(command);
    return commands_.back();
}

void DrawList::addQuad(const Texture* texture, const Vertex v[4], BlendMode blend) {
    // Both triangles share the diagonal from corner 0 to corner 2, so v must list the corners in
    // order around the edge.
    static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    addTriangles(texture, v, 4, kQuad, 6, blend);
}

void DrawList::addTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                            const uint32_t* indices, std::size_t indexCount, BlendMode blend) {
    if (!vertices || !indices || indexCount < 3) return;
    if (indexCount % 3 != 0) {
        logError("DrawList: %zu indices do not make whole triangles", indexCount);
        return;
    }
    // Every index is checked before anything is stored, so a rejected call leaves no empty batch
    // and no stray vertices.
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            logError("DrawList: index %u past the %zu vertices", indices[i], vertexCount);
            return;
        }
    }
    // A picture packed onto an atlas draws from the atlas, so its neighbours there join the batch.
    const Texture* drawn = texture ? texture->drawnTexture() : nullptr;
    DrawCommand& batch = batchFor(drawn, blend);
    // The caller's indices count from 0 and are shifted by the vertices already held: with 4
    // present, a quad's 0,1,2,0,2,3 is stored as 4,5,6,4,6,7.
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (drawn != texture) {
        for (std::size_t i = base; i < vertices_.size(); ++i)
            vertices_[i].texCoord = texture->toDrawnTexCoord(vertices_[i].texCoord);
    }
    for (std::size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    batch.indexCount += indexCount;
    batch.extendVertices(base, base + static_cast<uint32_t>(vertexCount));
}

void DrawList::pushTarget() { pushGroupAlpha(1); }

void DrawList::pushGroupAlpha(float alpha) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::PushTarget;
    commands_.push_back(command);
    // The alpha waits here until the group closes, since the pop command is the one that carries
    // it.
    groupAlphas_.push_back(alpha);
}

void DrawList::popGroupAlpha() {
    if (groupAlphas_.empty()) {
        logError("DrawList: a group was closed that was never opened");
        return;
    }
    DrawCommand command;
    command.kind = DrawCommand::Kind::PopTarget;
    const float alpha = groupAlphas_.back();
    // Clamped to 0..1: 1.5 becomes 1 and -0.2 becomes 0.
    command.alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
    groupAlphas_.pop_back();
    commands_.push_back(command);
}

void DrawList::popTarget(float alpha) {
    // Replaces the alpha given at the push. With no open group, popGroupAlpha() logs the mistake.
    if (!groupAlphas_.empty()) groupAlphas_.back() = alpha;
    popGroupAlpha();
}

void DrawList::pushClip(const Rect& designRect) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::PushClip;
    command.clip = designRect;
    commands_.push_back(command);
    ++openClips_;
}

void DrawList::popClip() {
    if (openClips_ == 0) {
        logError("DrawList: a clip was closed that was never opened");
        return;
    }
    DrawCommand command;
    command.kind = DrawCommand::Kind::PopClip;
    commands_.push_back(command);
    --openClips_;
}

void DrawList::punchOut(const DrawList& shapes) {
    // Replace with a transparent colour writes alpha 0, whatever was there.
    for (const DrawCommand& command : shapes.commands_) {
        // Target and clip commands in shapes are skipped, so its triangles count whole, without
        // its clips.
        if (command.kind != DrawCommand::Kind::Triangles || command.indexCount == 0) continue;
        DrawCommand& batch = batchFor(nullptr, BlendMode::Replace);
        for (std::size_t i = 0; i < command.indexCount; ++i) {
            // Each index gets its own copy of its vertex, so a quad of 4 vertices and 6 indices
            // adds 6 of each here.
            Vertex v = shapes.vertices_[shapes.indices_[command.firstIndex + i]];
            v.color = Color4B(0, 0, 0, 0);
            const auto at = static_cast<uint32_t>(vertices_.size());
            indices_.push_back(at);
            vertices_.push_back(v);
            batch.extendVertices(at, at + 1);
        }
        batch.indexCount += command.indexCount;
    }
}

void DrawList::append(const DrawList& other) {
    // Stays right through the loop because the vertices are only added after it. With 10 vertices
    // here, the other list's index 3 becomes 13.
    const auto vertexBase = static_cast<uint32_t>(vertices_.size());
    for (const DrawCommand& command : other.commands_) {
        switch (command.kind) {
            // The 1 is a placeholder; the matching PopTarget brings the recorded alpha and
            // popTarget() puts it in.
            case DrawCommand::Kind::PushTarget: pushGroupAlpha(1); continue;
            case DrawCommand::Kind::PopTarget: popTarget(command.alpha); continue;
            case DrawCommand::Kind::PushClip: pushClip(command.clip); continue;
            case DrawCommand::Kind::PopClip: popClip(); continue;
            case DrawCommand::Kind::Triangles: break;
        }
        // The other list's first batch may join this list's last one when texture and blend match.
        DrawCommand& batch = batchFor(command.texture, command.blend);
        for (std::size_t i = 0; i < command.indexCount; ++i)
            indices_.push_back(vertexBase + other.indices_[command.firstIndex + i]);
        batch.indexCount += command.indexCount;
        if (command.indexCount > 0)
            batch.extendVertices(vertexBase + command.firstVertex, vertexBase + command.endVertex);
    }
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
}

void DrawList::clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    // Groups and clips still open are forgotten too, so a pop after this counts as unmatched.
    groupAlphas_.clear();
    openClips_ = 0;
}

}  // namespace tp
