// One ActionManager::update over 300 nodes, each running for ever a Spawn of
// eased moves, scales and fades in Sequences: the load of a busy board.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace {

tp::ActionInterval* busyLoop(int i) {
    using namespace tp;
    // Ranges from 0.20 to 0.36 s and repeats every 17 nodes (i = 16 gives 0.36, i = 17 gives 0.20
    // again), so the nodes' moves do not all end in the same frame.
    const float phase = 0.2f + 0.01f * static_cast<float>(i % 17);
    // The moves cancel out (-76, then 76) and scale ends at 1.0, so endless repeats do not drift;
    // moves last 0.4 to 0.72 s, the other two branches 1.0 s.
    return RepeatForever::create(Spawn::create(
        Sequence::create(EaseInOut::create(MoveBy::create(phase, Vec2(0, -76)), 2),
                         MoveBy::create(phase, Vec2(0, 76))),
        Sequence::create(ScaleTo::create(0.4f, 1.2f), ScaleTo::create(0.4f, 1.0f), DelayTime::create(0.2f)),
        Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
}

void BM_ActionManagerUpdate(benchmark::State& state) {
    tp::Director* director = tp::Director::getInstance();
    director->reset();
    const int count = static_cast<int>(state.range(0));
    std::vector<tp::Node*> nodes;
    for (int i = 0; i < count; ++i) {
        tp::Node* node = tp::Node::create();
        // The vector holds bare pointers and no parent owns the node, so this reference keeps it
        // alive past the drain below.
        node->retain();
        node->onEnter();
        node->runAction(busyLoop(i));
        nodes.push_back(node);
    }
    tp::AutoreleasePool::current().drain();
    tp::ActionManager* manager = director->getActionManager();
    // Calls the manager directly, leaving the rest of the frame out of the timing.
    for (auto _ : state) manager->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
    for (tp::Node* node : nodes) {
        node->onExit();
        node->cleanup();
        // Last, since the node may be gone afterwards.
        node->release();
    }
    director->reset();
}

}  // namespace

BENCHMARK(BM_ActionManagerUpdate)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
