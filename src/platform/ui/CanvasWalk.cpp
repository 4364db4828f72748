#include "platform/ui/CanvasWalk.h"

#include <algorithm>
#include <climits>

#include "platform/core/World.h"
#include "platform/media/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"

// One pass over every root collects the entries tagged with their layer; a
// counting sort by layer rank then puts them in draw order. Entries keep the
// traversal order inside a layer. All buffers are reused between frames.

namespace {

struct Layer {
  Canvas* canvas;  // null: the world layer
  int sortingOrder;
  uint64_t serial;
  size_t count;
  size_t start;
};

struct Context {
  int layer;      // index into layers
  bool inCanvas;  // below some canvas
  float alpha;
  bool blocks;
  bool hasClip;
  Rect clip;
};

Rect Intersect(Rect a, Rect b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

class Walker {
 public:
  std::vector<Layer> layers;
  std::vector<int> layerTag;  // per entry of `out`
  std::vector<size_t> rank;
  std::vector<GraphicEntry> scratch;

  void Run(std::vector<GraphicEntry>& out) {
    out.clear();
    layers.clear();
    layerTag.clear();
    layers.push_back({nullptr, INT_MIN, 0, 0, 0});
    for (const auto& root : World::Get().roots()) {
      if (root->pendingDestroy()) continue;
      Visit(root.get(), Context{0, false, 1, true, false, {}}, out);
    }
    if (layers.size() == 1) return;  // only the world layer: already in order

    // Rank the layers (few of them; the sort works on indices).
    rank.resize(layers.size());
    for (size_t i = 0; i < rank.size(); ++i) rank[i] = i;
    std::sort(rank.begin(), rank.end(), [&](size_t a, size_t b) {
      const Layer &la = layers[a], &lb = layers[b];
      if (la.sortingOrder != lb.sortingOrder) return la.sortingOrder < lb.sortingOrder;
      return la.serial < lb.serial;
    });
    size_t at = 0;
    for (size_t r : rank) {
      layers[r].start = at;
      at += layers[r].count;
    }
    scratch.resize(out.size());
    for (size_t i = 0; i < out.size(); ++i) scratch[layers[layerTag[i]].start++] = out[i];
    out.swap(scratch);
  }

 private:
  // The components of `obj` with the role, in order.
  template <class T, class F>
  static void Each(const SceneObject* obj, uint32_t role, F&& f) {
    for (const auto& c : obj->components())
      if (c->CanvasRoles() & role) f(static_cast<T*>(c.get()));
  }

  // A canvas of its own starts a layer (at the top, or when it sorts itself);
  // false when it is switched off and hides what is below it.
  bool EnterCanvas(const SceneObject* obj, Context& ctx) {
    Canvas* canvas = nullptr;
    Each<Canvas>(obj, Component::kCanvasRoot, [&](Canvas* c) { canvas = canvas ? canvas : c; });
    if (!canvas->enabled()) return false;
    if (!ctx.inCanvas || canvas->overrideSorting) {
      layers.push_back({canvas, canvas->sortingOrder, canvas->creationSerial(), 0, 0});
      ctx.layer = static_cast<int>(layers.size()) - 1;
    }
    ctx.inCanvas = true;
    return true;
  }

  // Groups on one object multiply together; one that ignores its parents
  // drops what came from above.
  static void ApplyGroups(const SceneObject* obj, Context& ctx) {
    float alphaHere = 1;
    bool blocksHere = true, ignoreAbove = false;
    Each<CanvasGroup>(obj, Component::kCanvasGroupRole, [&](CanvasGroup* g) {
      if (!g->enabled()) return;
      alphaHere *= g->alpha;
      blocksHere = blocksHere && g->blocksRaycasts;
      ignoreAbove = ignoreAbove || g->ignoreParentGroups;
    });
    ctx.alpha = ignoreAbove ? alphaHere : ctx.alpha * alphaHere;
    ctx.blocks = ignoreAbove ? blocksHere : ctx.blocks && blocksHere;
  }

  static void ApplyClips(const SceneObject* obj, Context& ctx) {
    Each<RectMask>(obj, Component::kClipRole, [&](RectMask* m) {
      if (!m->enabled()) return;
      const Rect r = m->WorldClipRect();
      ctx.clip = ctx.hasClip ? Intersect(ctx.clip, r) : r;
      ctx.hasClip = true;
    });
  }

  void AddGraphics(const SceneObject* obj, const Context& ctx, std::vector<GraphicEntry>& out) {
    Each<Graphic>(obj, Component::kGraphicRole, [&](Graphic* g) {
      if (!g->enabled()) return;
      Layer& layer = layers[ctx.layer];
      GraphicEntry e;
      e.graphic = g;
      e.canvas = layer.canvas;
      e.alpha = ctx.alpha;
      e.raycast = g->raycastTarget && ctx.blocks;
      e.hasClip = ctx.hasClip;
      e.clip = ctx.clip;
      e.sortingOrder = layer.sortingOrder;
      out.push_back(e);
      layerTag.push_back(ctx.layer);
      ++layer.count;
    });
  }

  void Visit(SceneObject* obj, Context ctx, std::vector<GraphicEntry>& out) {
    if (!obj->activeSelf() || obj->pendingDestroy()) return;
    uint32_t roles = 0;
    for (const auto& c : obj->components()) roles |= c->CanvasRoles();
    if ((roles & Component::kCanvasRoot) && !EnterCanvas(obj, ctx)) return;
    if (roles & Component::kCanvasGroupRole) ApplyGroups(obj, ctx);
    if (roles & Component::kClipRole) ApplyClips(obj, ctx);
    if (roles & Component::kGraphicRole) AddGraphics(obj, ctx, out);
    for (const auto& child : obj->children()) Visit(child.get(), ctx, out);
  }
};

}  // namespace

void CanvasWalk::Collect(std::vector<GraphicEntry>& out) {
  static Walker walker;
  walker.Run(out);
}

bool CanvasWalk::InsideClip(const GraphicEntry& e, Vec2 p) {
  if (!e.hasClip) return true;
  return e.clip.width > 0 && e.clip.height > 0 && e.clip.Contains(p);
}

void CanvasWalk::Record(DrawList& out) {
  static thread_local std::vector<GraphicEntry> entries;
  Collect(entries);
  bool clipped = false;
  Rect current;
  for (const GraphicEntry& e : entries) {
    if (!e.graphic->DrawsSomething()) continue;
    if (e.hasClip != clipped || (e.hasClip && !(e.clip == current))) {
      out.SetEntryClip(e.hasClip ? &e.clip : nullptr);
      clipped = e.hasClip;
      current = e.clip;
    }
    e.graphic->Populate(out, e.alpha);
  }
}
