/*
 * Runs each transition as a chain of routines: a request starts CloseCourtains, which starts one
 * CourtineMovementManager to close and, after the action, another to open; each movement starts
 * one MoveCourtine per strip. They work together through shared fields: a finished strip raises
 * sharedCourtainsAnimationEnd, the movement waits for that count and then flips curtainsAreClosed,
 * which CloseCourtains waits for. openingCurtains covers the span from the request to the start of
 * the opening, movementRunning_ the slides themselves. A request is dropped under the first and
 * put aside when only the second is set.
 */
#include "shell/CurtainsManager.h"

#include <cstdlib>

#include "audio/AudioEffects.h"
#include "audio/AudioManager.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/core/OnePerProgram.h"
#include "platform/media/Sprite.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

// ---------------------------------------------------------------- one per program

void CurtainsManager::OnCreate() {
  // An object that does not get the claim stops here, and OnStart turns it away too by comparing
  // it with the instance.
  if (!ClaimOnePerProgram(this, s_curtainsManager, created_)) return;
  if (!loadingCanvas && owner()->childCount() > 0) loadingCanvas = owner()->child(0);
}

void CurtainsManager::OnDestroy() { ReleaseOnePerProgram(this, s_curtainsManager, created_); }

void CurtainsManager::OnStart() {
  // ActivateCurtainsAndDo calls this as well, so it can run more than once; started_ keeps a later
  // call from shrinking the offset again or resetting a running transition.
  if (s_curtainsManager.get() != this || started_) return;
  started_ = true;
  openingCurtains = false;
  // With the defaults this gives 0.35 * 0.35 = 0.1225. The movement compares it with timer /
  // inTime, so the next strip sets off after about 0.043 s.
  courtineOffset = courtineOffset * inTime;  // once for the life of the instance
  if (loadingCanvas) loadingCanvas->SetActive(false);
  const int n = StripCount();
  courtainsInitPos.assign(n, Vec2{});
  courtainsEndPos.assign(n, Vec2{});
  courtainWidth = courtainHeight = 0;
  sharedCourtainsAnimationEnd = 0;
  ComputeSizes(typeOfCourtains);
}

bool CurtainsManager::AreCurtainsCurrentlyActive() {
  CurtainsManager* m = Instance();
  if (!m) {
    Log::Info("CurtainManager: Instance is null");
    return false;
  }
  return m->loadingCanvas && m->loadingCanvas->activeSelf();
}

// ---------------------------------------------------------------- strips and layout

int CurtainsManager::StripCount() const { return loadingCanvas ? static_cast<int>(loadingCanvas->childCount()) : 0; }

SceneObject* CurtainsManager::Strip(int index) const { return loadingCanvas->child(static_cast<size_t>(index)); }

Rect CurtainsManager::CanvasRect() const { return loadingCanvas ? loadingCanvas->transform().rect() : Rect{}; }

void CurtainsManager::ComputeSizes(TypeOfCourtains type) {
  const int n = StripCount();
  if (n == 0) return;
  const Rect r = CanvasRect();
  if (type == TypeOfCourtains::LEFT_RIGHT || type == TypeOfCourtains::RIGHT_LEFT) {
    nCourtainsShowed = n;
    courtainWidth = 1.5f * r.width * 1.1f;
    courtainHeight = r.height / n * 1.1f;
  } else {
    // Strips past the fifth still move and are counted, but MoveCourtine switches their images
    // off.
    nCourtainsShowed = 5;
    courtainWidth = r.width / 5 * 1.1f;
    courtainHeight = 1.5f * r.height * 1.1f;
  }
  for (int i = 0; i < n; ++i) {
    Transform& t = Strip(i)->transform();
    // Parks the strips beyond the lower left corner, so none shows at an old place before its
    // slide begins.
    t.SetLocalPosition({r.xMin() - r.width, r.yMin() - r.height, 0});
    t.SetSize({courtainWidth, courtainHeight});
  }
}

// Needs the sizes from ComputeSizes. Start and end lie just outside opposite edges, so their
// midpoint is the covering position. Strips are spaced at 0.9 of their size and overlap by a
// tenth: seven of them reach 6 * 0.99 + 1.1 = 7.04 sevenths of the height, just enough to leave no
// gap.
void CurtainsManager::ComputePositions(TypeOfCourtains type) {
  const int n = StripCount();
  const Rect r = CanvasRect();
  const float cw = courtainWidth, ch = courtainHeight;
  courtainsInitPos.assign(n, Vec2{});
  courtainsEndPos.assign(n, Vec2{});
  for (int i = 0; i < n; ++i) {
    Vec2 start, end;
    switch (type) {
      case TypeOfCourtains::LEFT_RIGHT:
        start = {r.xMin() - cw / 2, r.yMax() - ch / 2 - 0.9f * ch * i};
        end = {r.xMax() + cw / 2, start.y};
        break;
      case TypeOfCourtains::RIGHT_LEFT:
        start = {r.xMax() + cw / 2, r.yMax() - ch / 2 - 0.9f * ch * i};
        end = {r.xMin() - cw / 2, start.y};
        break;
      case TypeOfCourtains::TOP_DOWN:
        start = {r.xMin() + cw / 2 + 0.9f * cw * i, r.yMax() + ch / 2};
        end = {start.x, r.yMin() - ch / 2};
        break;
      case TypeOfCourtains::DOWN_TOP:
        start = {r.xMin() + cw / 2 + 0.9f * cw * i, r.yMin() - ch / 2};
        end = {start.x, r.yMax() + ch / 2};
        break;
    }
    courtainsInitPos[i] = start;
    courtainsEndPos[i] = end;
    // Strip 0 stays parked: a closing starts with it, and MoveCourtine then places it from its
    // start position.
    if (i > 0) {
      Transform& t = Strip(i)->transform();
      t.SetLocalPosition({start.x, start.y, t.localPosition().z});
    }
  }
}

// ---------------------------------------------------------------- a transition

void CurtainsManager::BehindCurtains(ActionWhenClosedDelegate action, TypeOfCourtains type,
                                     const std::function<void()>& whenMissing) {
  // When a manager exists, whenMissing is not called, and the action is lost if the manager
  // refuses the request.
  if (CurtainsManager* c = Instance()) {
    c->ActivateCurtainsAndDo(std::move(action), type, 0.5f);
    return;
  }
  if (whenMissing) whenMissing();
  if (action) action();
}

void CurtainsManager::ActivateCurtainsAndDo(ActionWhenClosedDelegate action, TypeOfCourtains newCurtainType,
                                            float waitBeforeOpen) {
  // An action that itself asks for curtains is refused here too, because the flag stays set until
  // the opening has been started.
  if (openingCurtains) return;
  OnStart();  // a request in the frame the manager was made still sees a set-up manager
  if (movementRunning_) {
    // The strips are still opening: run this one once they are out.
    pending_.clear();
    pending_.push_back({std::move(action), newCurtainType, waitBeforeOpen});
    return;
  }
  // Not touched for a request that is put aside, since the running transition still lays out its
  // strips by the old type.
  typeOfCourtains = newCurtainType;
  StartRoutine(CloseCourtains(std::move(action), waitBeforeOpen));
}

void CurtainsManager::StartPendingIfAny() {
  if (pending_.empty()) return;
  // The entry is moved out and the list emptied before the new request is made, so it cannot start
  // twice.
  Pending p = std::move(pending_.front());
  pending_.clear();
  ActivateCurtainsAndDo(std::move(p.action), p.type, p.wait);
}

Routine CurtainsManager::CloseCourtains(ActionWhenClosedDelegate action, float waitBeforeOpen) {
  openingCurtains = true;
  // Must be false before the movement starts: the movement reads it to tell closing from opening.
  curtainsAreClosed = false;
  if (loadingCanvas) loadingCanvas->SetActive(true);
  if (curtainCloseSound) AudioManager::PlayEffect(curtainCloseSound);
  // Sizes come first because the positions are worked out from them. Both are redone for each
  // transition, to follow the requested direction and the current canvas.
  ComputeSizes(typeOfCourtains);
  ComputePositions(typeOfCourtains);
  StartRoutine(CourtineMovementManager(0, false));
  co_await Until([this] { return curtainsAreClosed; });
  const Rect closedOver = CanvasRect();
  if (action) action();
  if (waitBeforeOpen != 0) co_await Seconds(waitBeforeOpen);
  // The action may have turned the screen (the two-player race is upright):
  // lay the strips out again over the new screen so it stays covered.
  if (!(CanvasRect() == closedOver)) CoverScreenAgain();
  if (curtainOpenSound) AudioManager::PlayEffect(curtainOpenSound);
  // The opening runs from the last strip back to the first, the reverse of the closing order.
  StartRoutine(CourtineMovementManager(StripCount() - 1, true));
  // From here on a new request is put aside while movementRunning_ is set, no longer dropped.
  openingCurtains = false;
}

Routine CurtainsManager::CourtineMovementManager(int startCourtine, bool reverse) {
  const int n = StripCount();
  movementRunning_ = true;
  const int dir = reverse ? -1 : 1;
  // One step before the first strip, because the loop adds dir before using the index. With seven
  // strips, closing goes from -1 to 0, 1 ... 6 and opening from 7 to 6, 5 ... 0.
  int index = reverse ? startCourtine + 1 : startCourtine - 1;
  float timer = 0;
  int moved = 0;
  while (moved < n) {
    timer += Time::deltaTime();
    // At most one strip sets off per frame, so a slow frame delays the stagger but skips no strip.
    if (inTime > 0 ? timer / inTime > courtineOffset : true) {
      index = std::abs(index + dir) % n;
      timer = 0;
      const bool closing = !curtainsAreClosed;
      const Vec2 init = courtainsInitPos[index], end = courtainsEndPos[index];
      // Closing runs from the start to the midpoint. Opening goes on from wherever the strip
      // stands now, which also suits strips that CoverScreenAgain has moved, and leaves on the far
      // side.
      const Vec3 now = Strip(index)->transform().localPosition();
      const Vec2 from = closing ? init : Vec2{now.x, now.y};
      const Vec2 to = closing ? (init + end) * 0.5f : end;
      StartRoutine(MoveCourtine(index, from, to, reverse));
      ++moved;
    }
    co_await NextFrame();
  }
  // Every strip adds one to the count when it is done. With no strips there is nothing to wait
  // for, so the action still runs when the canvas is missing.
  co_await Until([this, n] { return sharedCourtainsAnimationEnd >= n; });
  sharedCourtainsAnimationEnd = 0;
  curtainsAreClosed = !curtainsAreClosed;
  // Stays active after a closing and is hidden after an opening, which is when
  // AreCurtainsCurrentlyActive turns false.
  if (loadingCanvas) loadingCanvas->SetActive(curtainsAreClosed);
  // Cleared before the waiting request is started, or ActivateCurtainsAndDo would only put it
  // aside again.
  movementRunning_ = false;
  if (!curtainsAreClosed) StartPendingIfAny();
}

Routine CurtainsManager::MoveCourtine(int index, Vec2 from, Vec2 to, bool reverse) {
  SceneObject* strip = Strip(index);
  Image* image = strip->GetComponent<Image>();
  if (image) image->SetEnabled(index < nCourtainsShowed);
  const Color color = image ? image->color : Color::White();
  const float a0 = reverse ? 1.0f : 0.0f, a1 = reverse ? 0.0f : 1.0f;
  float timer = 0;
  while (true) {
    // Tested before the step, so the final position is shown for a frame before the strip counts
    // as done. With 0.1 s frames and 0.35 s to go, the timer reaches 0.4, t is held at 1, and the
    // next pass ends the routine.
    if (timer >= inTime) {
      ++sharedCourtainsAnimationEnd;
      co_return;
    }
    timer += Time::deltaTime();
    const float t = inTime > 0 ? Clamp01(timer / inTime) : 1.0f;
    Transform& tr = strip->transform();
    tr.SetLocalPosition({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, tr.localPosition().z});
    if (image) image->color = color.WithAlpha(a0 + (a1 - a0) * t);
    co_await NextFrame();
  }
}

// Puts the strips at their midpoints in full colour at once, without a slide. The new end
// positions are then the ones the opening uses.
void CurtainsManager::CoverScreenAgain() {
  ComputeSizes(typeOfCourtains);
  ComputePositions(typeOfCourtains);
  for (int i = 0; i < StripCount(); ++i) {
    Transform& t = Strip(i)->transform();
    const Vec2 mid = (courtainsInitPos[i] + courtainsEndPos[i]) * 0.5f;
    t.SetLocalPosition({mid.x, mid.y, t.localPosition().z});
    if (Image* img = Strip(i)->GetComponent<Image>()) {
      img->SetEnabled(i < nCourtainsShowed);
      img->color = img->color.WithAlpha(1);
    }
  }
}

void CurtainsManager::animCurtainsAreClosed() { curtainsAreClosed = true; }

void CurtainsManager::animCurtainsAreOpened() {
  if (loadingCanvas) loadingCanvas->SetActive(false);
}

// ---------------------------------------------------------------- the persistent object

SceneObject* CurtainsManager::Spawn() {
  SceneObject* root = SceneObject::CreateUI("CurtainsManager");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = SortOrder::Curtains;
  SceneObject* loading = SceneObject::CreateUI("LoadingCanvas", root);
  loading->transform().SetStretch();
  static const Color colours[] = {Palette::Red, Palette::Orange, Palette::Yellow, Palette::Green,
                                  Palette::Sky, Palette::Blue,   Palette::Purple};
  const SpriteRef strip = LoadSprite("sprites/shell/curtain_strip.svg");
  int i = 0;
  for (const Color& c : colours) {
    SceneObject* s = SceneObject::CreateUI("Strip" + std::to_string(i++), loading);
    // The size is provisional, as ComputeSizes sets the real one. The centred anchor matters,
    // because the positions are reckoned with half a strip on either side.
    s->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* img = s->AddComponent<Image>();
    img->sprite = strip;  // stretched: the rounded ends become the strips' soft noses
    // Invisible until MoveCourtine fades it in.
    img->color = c.WithAlpha(0);
  }
  auto* m = root->AddComponent<CurtainsManager>();
  m->loadingCanvas = loading;
  m->curtainCloseSound = AudioEffects::Get("curtainClose");
  m->curtainOpenSound = AudioEffects::Get("curtainOpen");
  return root;
}
