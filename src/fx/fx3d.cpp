/*
 * Builds short-lived effects out of particle emitters and pieces such as rings, flashes and
 * meshes, moves them along the game clock and draws them on one graphics item. An effect method
 * counts itself and plays its sound through _begin, creates its first parts, queues later ones
 * with _after, and lets the caller wait on the clock. Clock ticks reach step, which advances the
 * queue, then pieces, then emitters in small substeps, trims the particle count and prepares a
 * frame. That preparation projects particles into _dots, which paint merges with the pieces by
 * camera distance, so repaints between steps reuse the same dots.
 */
#include "fx/fx3d.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "fx/fx_ball.h"
#include "fx/fx_bolt.h"
#include "fx/fx_camera.h"
#include "fx/fx_column.h"
#include "fx/fx_flash.h"
#include "fx/fx_mesh.h"
#include "fx/fx_ring.h"
#include "services/audio.h"
#include "services/asset_table.h"
#include "services/picture_cache.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/time_scale.h"

namespace quorne {

namespace {

constexpr double CUBE = 0.11;  // a particle's edge in units, before its size
constexpr double SQUARE_BELOW = 3.0;  // half an edge, in pixels
constexpr double SUBSTEP = 1.0 / 30.0;
constexpr double MAX_CATCH_UP = 2.0;  // seconds; a longer stall is dropped

// The upper bound is excluded, as generateDouble returns values from 0 up to but not including 1.
// The two bounds may have any sign.
double fx3d_uniform(double lo, double hi) { return lo + QRandomGenerator::global()->generateDouble() * (hi - lo); }

QColor rgb(double r, double g, double b, double a = 1.0) { return fx_colour(r, g, b, a); }

const QColor ORANGE = rgb(1.0, 0.5, 0.12);
const QColor YELLOW = rgb(1.0, 0.85, 0.3);
const QColor VIOLET = rgb(0.72, 0.45, 1.0);
const QColor GREEN = rgb(0.35, 1.0, 0.45);
const QColor GOLD = rgb(1.0, 0.82, 0.3);
const QColor ICE = rgb(0.75, 0.92, 1.0);

// Spreads the colours evenly over a particle's life: three colours land at 0, 0.5 and 1. The empty
// and single cases are answered first, since one colour would make the divisor below zero; a lone
// colour gives a constant ramp and none gives white fading out.
QGradientStops ramp(const std::vector<QColor>& colours) {
  QGradientStops stops;
  if (colours.empty()) return {{0.0, Qt::white}, {1.0, QColor(255, 255, 255, 0)}};
  if (colours.size() == 1) return {{0.0, colours[0]}, {1.0, colours[0]}};
  for (size_t i = 0; i < colours.size(); ++i) stops.append({double(i) / double(colours.size() - 1), colours[i]});
  return stops;
}

// Changes only the alpha, so a ramp ending on it fades out in its own colour.
QColor clear(QColor c) { return with_alpha(c, 0.0); }

const QColor WHITE(255, 255, 255);

// The colour ramp of most bursts: a bright core, the effect's colour, then
// nothing.
std::vector<QColor> fading(QColor core, QColor colour) { return {core, colour, clear(colour)}; }

// A flight from a to b bowed by `lift` at its middle.
CurvedFlight arc(QVector3D a, QVector3D b, QVector3D lift = QVector3D()) { return {a, (a + b) / 2 + lift, b}; }

// The opaque areas, in scene coordinates, of the items drawn over `layer`
// within `area` (item coordinates): those that say what of them is opaque
// (QGraphicsItem::opaqueArea) and are shown whole, neither faded nor
// clipped.
std::vector<QPainterPath> opaque_above(const QGraphicsItem* layer, const QRectF& area) {
  std::vector<QPainterPath> out;
  QGraphicsScene* scene = layer->scene();
  if (!scene || area.isEmpty()) return out;
  // Descending order gives the topmost item first, which is what lets the loop stop when it meets
  // the layer itself.
  for (const QGraphicsItem* item :
       scene->items(layer->mapRectToScene(area), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
    if (item == layer) break;  // the rest lie under the layer
    // Something see-through or cut off by a clip could let embers show through or beside it, so it
    // must not count as a cover. effectiveOpacity includes the parents' opacity, which catches a
    // panel that is fading as a whole.
    if (!item->isVisible() || item->isClipped() || item->effectiveOpacity() < 1.0) continue;
    const QPainterPath opaque = item->opaqueArea();
    // The path is in the item's own coordinates, while the covers are compared with spots in scene
    // coordinates.
    if (!opaque.isEmpty()) out.push_back(item->sceneTransform().map(opaque));
  }
  return out;
}

// What of `r` (scene coordinates) no cover hides, in whole pixels: a spot
// across a cover's edge keeps only its part outside.
QRegion uncovered(const QRectF& r, const std::vector<QPainterPath>& covers) {
  QRegion out(r.toAlignedRect());
  for (const QPainterPath& c : covers) {
    // A hair in from its edges: a rectangle along the path's own edge is
    // not contained by QPainterPath's test.
    constexpr double HAIR = 1.0 / 64;
    // The overlap with the cover's bounding box must lie wholly within the path itself. A spot at
    // a rounded corner therefore fails the test and is repainted in full, which costs a little
    // drawing but loses no pixel.
    const QRectF hidden = c.boundingRect().intersected(r);
    if (hidden.width() <= 2 * HAIR || hidden.height() <= 2 * HAIR ||
        !c.contains(hidden.adjusted(HAIR, HAIR, -HAIR, -HAIR)))
      continue;
    // The pixels wholly inside it, so none partly outside is lost.
    const QPoint from(int(std::ceil(hidden.left())), int(std::ceil(hidden.top())));
    // QRect built from two points includes both, hence the minus one. A hidden span from 10.2 to
    // 20.7 gives pixels 11 to 19; pixels 10 and 20 are only partly covered and stay in the region.
    // A span holding no whole pixel leaves to before from and is skipped.
    const QPoint to(int(std::floor(hidden.right())) - 1, int(std::floor(hidden.bottom())) - 1);
    if (to.x() >= from.x() && to.y() >= from.y()) out -= QRect(from, to);
  }
  return out;
}

}  // namespace

Fx3D::Fx3D(QGraphicsItem* parent, TimeScale* clock) : QGraphicsObject(parent), _clock(clock) {
  // The layer lies over a whole screen, so it has to let clicks and hovers through to the items
  // beneath it.
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  // A clock passed in wins over the game's. With neither, nothing ticks the layer and it moves
  // only when step is called by hand.
  if (!_clock && Services::started()) _clock = Services::time_scale();
  if (_clock) {
    // Starting from the clock's present reading keeps the first tick from counting all the time
    // that passed before the layer existed.
    _last_clock = _clock->pausable_seconds();
    connect(_clock, &TimeScale::ticked, this, &Fx3D::_on_tick);
  }
  if (Services::started()) _drawing = !Services::settings()->flags().no_fx;
}

// Defined here and not in the header, where FxPiece is only declared: destroying the unique_ptrs
// needs the complete type.
Fx3D::~Fx3D() = default;

QVector3D Fx3D::to3d(QPointF p, double depth) { return FxCamera::to3d(p, depth); }

TimeScale* Fx3D::_time() const { return _clock.data(); }

// Both directions throw away what is in flight, including queued actions. Callers already waiting
// are not affected, as their waits hang on the clock and not on the queue. Pointers to pieces or
// to non-ambient emitters obtained earlier are dangling after a change.
void Fx3D::set_drawing(bool on) {
  if (on == _drawing) return;
  _drawing = on;
  _pieces.clear();
  _later.clear();
  _dots.clear();
  // The embers' emitters belong to their callers: they stay, emptied or
  // refilled.
  std::erase_if(_emitters, [this](const std::unique_ptr<ParticleEmitter>& e) {
    return std::find(_ambient.begin(), _ambient.end(), e.get()) == _ambient.end();
  });
  for (ParticleEmitter* e : _ambient) {
    e->reset();
    if (on) {
      e->start();
      // Runs the emitter through one full particle lifetime, so the embers come back spread over
      // the screen and not as a first row rising from below.
      e->prerun(e->config().lifetime);
    }
  }
  _repaint();
}

int Fx3D::live_particles() const {
  int n = 0;
  for (const auto& e : _emitters) n += e->alive();
  return n;
}

// Finds the cards among the pieces by type, then keeps those the camera can project. A card counts
// as landed once its flight progress reaches 1, though it may remain a piece for a while after
// that.
std::vector<Fx3D::CardShown> Fx3D::flying_cards() const {
  std::vector<CardShown> out;
  for (const auto& p : _pieces)
    if (const auto* m = dynamic_cast<const FxMesh*>(p.get()); m && m->is_card())
      if (const auto q = FxCamera::project(m->position())) out.push_back({q->at, m->progress() >= 1.0});
  return out;
}

// ---- the clock ----

void Fx3D::_on_tick(double real_ms) {
  TimeScale* clock = _time();
  if (!clock) return;
  const double now = clock->pausable_seconds();
  const double dt = now - _last_clock;
  // Stored before the early returns, so time passed in a tick that does nothing more is not handed
  // to a later one as a jump.
  _last_clock = now;
  // Written as a negation so that a NaN is turned away along with zero, which is what a paused
  // clock gives, and with a clock that went back.
  if (!(dt > 0)) return;
  if (_emitters.empty() && _pieces.empty() && _later.empty()) {
    if (!_drawn_area.isEmpty()) _repaint();  // wipes the last frame
    return;
  }
  // Collects the scaled time of ticks that draw no frame; the next step gets the whole sum, so the
  // throttled embers keep their true speed.
  _pending_dt += dt;
  if (_ambient_only()) {
    // Embers alone: a frame every 1/30 s is plenty, and the idle menu
    // stays cheap.
    _ambient_real_ms += real_ms;
    // The limit counts real milliseconds, because it bounds drawing cost and should not shift with
    // the game's speed. At 16 frames a second it is 62.5 ms: with ticks 16.7 ms apart, the fourth
    // one passes it at about 67 ms.
    if (_ambient_real_ms < 1000.0 / AMBIENT_FPS) return;
    _ambient_real_ms = 0;
  }
  // Time beyond the limit is lost and not carried over, as the pending sum is cleared right after.
  // A five-second stall thus moves the effects by two seconds, in about sixty substeps.
  const double catch_up = std::min(_pending_dt, MAX_CATCH_UP);
  _pending_dt = 0;
  step(catch_up);
}

bool Fx3D::_ambient_only() const {
  if (!_pieces.empty() || !_later.empty()) return false;
  for (const auto& e : _emitters)
    if (std::find(_ambient.begin(), _ambient.end(), e.get()) == _ambient.end()) return false;
  return true;
}

// Queues an action on the layer's own time, which moves only in _advance. A delay of zero or less
// runs at once, before this call returns, so the first item of a staggered series appears without
// waiting for a tick. Queued actions are dropped with the layer or by set_drawing, which is why
// they may capture `this`.
void Fx3D::_after(double seconds, std::function<void()> run) {
  if (seconds <= 0) {
    run();
    return;
  }
  _later.push_back({_now + seconds, std::move(run)});
}

void Fx3D::step(double dt) {
  if (!(dt > 0)) return;
  // In frame-sized steps, so a long frame moves the particles as the clock
  // moved and the scheduled parts keep time with the callers' waits.
  for (double done = 0; done < dt - 1e-12;) {
    // A dt of 0.05 becomes one step of 1/30 and one of about 0.0167. The loop's small tolerance
    // stops rounding from adding a last, vanishingly short step.
    const double d = std::min(SUBSTEP, dt - done);
    _advance(d);
    done += d;
  }
  // Trimming and repainting happen once after all substeps, so a long catch-up costs one frame of
  // drawing, though the count may pass the cap in between.
  _enforce_cap();
  _repaint();
}

void Fx3D::_advance(double dt) {
  _now += dt;
  // Due actions in the order of their times; one may schedule more.
  for (;;) {
    // min_element returns the first of equal times, so actions due together run in the order they
    // were queued. The margin of 1e-9 is there because _now is a sum of many small steps and could
    // otherwise miss an exact time by a rounding error and run the action a substep late.
    auto due = std::min_element(_later.begin(), _later.end(), [](const Later& a, const Later& b) { return a.at < b.at; });
    if (due == _later.end() || due->at > _now + 1e-9) break;
    // The action is moved out and its entry erased before it runs, because it may call _after, and
    // the growing vector would invalidate `due`.
    auto run = std::move(due->run);
    _later.erase(due);
    run();
  }
  // Actions have run by now, so a piece they added already takes this substep. A piece's own step
  // must not add pieces to the layer: this loop holds an iterator into _pieces.
  for (auto it = _pieces.begin(); it != _pieces.end();) {
    FxPiece* p = it->get();
    const bool alive = p->step(dt);
    // The trail follows after the piece has moved, so new particles come out at its present
    // position.
    if (p->trail) p->trail->set_position(p->position());
    if (alive) {
      ++it;
      continue;
    }
    if (p->trail) {
      // Stopping ends the emission and releasing gives the emitter up for removal, but its last
      // particles live on and fade where they are. Until the release the emitter cannot be erased
      // below, which keeps the piece's plain pointer to it valid.
      p->trail->stop();
      p->trail->release();
    }
    it = _pieces.erase(it);
  }
  for (auto& e : _emitters) e->step(dt);
  std::erase_if(_emitters, [](const std::unique_ptr<ParticleEmitter>& e) { return e->released() && e->finished(); });
}

// Finds the birth number that splits the surplus from the rest. With 3100 particles the excess is
// 100, births[100] is the 101st oldest, and dropping what was born before it leaves 3000. Partial
// ordering by nth_element is enough, as only that one value is needed. The index relies on alive()
// matching the size of particles().
void Fx3D::_enforce_cap() {
  const int total = live_particles();
  if (total <= MAX_PARTICLES) return;
  // The oldest go first, whichever emitter holds them.
  std::vector<uint64_t> births;
  births.reserve(total);
  for (const auto& e : _emitters)
    for (const auto& p : e->particles()) births.push_back(p.birth);
  const size_t excess = size_t(total - MAX_PARTICLES);
  std::nth_element(births.begin(), births.begin() + excess, births.end());
  const uint64_t keep_from = births[excess];
  for (auto& e : _emitters) e->drop_born_before(keep_from);
}

// ---- drawing ----

void Fx3D::_prepare() {
  _dots.clear();
  for (const auto& e : _emitters) {
    // The colour ramp sampled once per emitter and frame.
    QColor lut[33];
    for (int i = 0; i <= 32; ++i) lut[i] = e->color_at(i / 32.0);
    for (const auto& p : e->particles()) {
      const auto q = FxCamera::project(p.pos);
      if (!q) continue;
      // Half the edge in pixels: the world size times the camera's scale at that depth. Below 0.3,
      // which is an edge under 0.6 pixels, the particle is not drawn.
      const double half = CUBE * e->size_at(p) * q->scale / 2;
      if (half < 0.3) continue;
      // Rounds to the nearest of the 33 samples: a quarter of the way through its life, 0.25 * 32
      // + 0.5 is 8.5 and picks sample 8. The clamp holds the index in the table if the age runs
      // past the life.
      const QColor& c = lut[std::clamp(int(p.age / p.life * 32.0 + 0.5), 0, 32)];
      if (c.alpha() == 0) continue;
      Dot d;
      d.square = half < SQUARE_BELOW;
      if (d.square) {
        d.corners[0] = q->at - QPointF(half, half);
        d.corners[2] = q->at + QPointF(half, half);
        d.corners[1] = QPointF(d.corners[2].x(), d.corners[0].y());
        d.corners[3] = QPointF(d.corners[0].x(), d.corners[2].y());
        d.colour = c;
        d.distance = float(q->distance);
        d.birth = p.birth;
        _dots.push_back(d);
        continue;
      }
      // Turns the four corners (-half, -half), (half, -half), (half, half) and (-half, half) by
      // the particle's angle about its projected centre. They go round in order, as
      // drawConvexPolygon needs.
      const double a = p.angle * M_PI / 180.0;
      const double cx = half * std::cos(a), sx = half * std::sin(a);
      d.corners[0] = q->at + QPointF(-cx + sx, -sx - cx);
      d.corners[1] = q->at + QPointF(cx + sx, sx - cx);
      d.corners[2] = q->at + QPointF(cx - sx, sx + cx);
      d.corners[3] = q->at + QPointF(-cx - sx, -sx + cx);
      d.colour = c;
      d.distance = float(q->distance);
      d.birth = p.birth;
      _dots.push_back(d);
    }
  }
}

void Fx3D::_repaint() {
  ++_frames;
  const QRectF before = _drawn_area;
  _prepare();
  QRectF area;
  const bool ambient = _ambient_only();
  std::vector<Spot> spots;
  for (const Dot& d : _dots) {
    // The pixels it touches, and no more: these spots are all the idle menu repaints.
    const QRectF r = QRectF(QPolygonF({d.corners[0], d.corners[1], d.corners[2], d.corners[3]}).boundingRect().toAlignedRect());
    area = area.united(r);
    if (ambient) spots.push_back({d.birth, r});
  }
  for (const auto& p : _pieces) area = area.united(p->bounds());
  _drawn_area = area;
  if (!ambient) {
    _last_spots.clear();
    update(before.united(area));
    return;
  }
  // Embers alone: only their own spots are repainted, where each was and
  // where it is now in one rectangle. They go to the scene: an item's own
  // updates within a frame are merged into one rectangle, here nearly the
  // whole screen. A spot wholly under something opaque above the layer (a
  // panel over the menu) shows nothing new and is left out: repainting it
  // would draw the panel and its contents again at every frame.
  QGraphicsScene* into = scene();
  // Gathered once per frame over both the old and the new area, because the spots to be marked
  // come from both frames.
  const std::vector<QPainterPath> covers = opaque_above(this, before.united(area));
  auto mark = [this, into, &covers](const QRectF& r) {
    if (!into) {
      update(r);
      return;
    }
    for (const QRect& part : uncovered(mapRectToScene(r), covers)) into->update(part);
  };
  // Sorting by birth allows one merge pass against the last frame's list, which was left in the
  // same order. If the last frame had births 3, 5 and 8 and this one has 5, 8 and 9, then 3 is
  // marked as gone, 5 and 8 join their old and new places, and 9 is marked alone.
  std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.birth < b.birth; });
  size_t j = 0;
  for (const Spot& s : spots) {
    while (j < _last_spots.size() && _last_spots[j].birth < s.birth) mark(_last_spots[j++].rect);  // gone
    QRectF r = s.rect;
    if (j < _last_spots.size() && _last_spots[j].birth == s.birth) r = r.united(_last_spots[j++].rect);
    mark(r);
  }
  for (; j < _last_spots.size(); ++j) mark(_last_spots[j].rect);
  _last_spots = std::move(spots);
}

QRectF Fx3D::boundingRect() const { return QRectF(0, 0, FxCamera::WIDTH, FxCamera::HEIGHT); }

void Fx3D::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (!_drawing || (_dots.empty() && _pieces.empty())) return;
  // Back to front: particles and pieces in one order by camera distance.
  struct Item {
    float distance;
    int index;  // >= 0: a dot; < 0: piece -index - 1
  };
  std::vector<Item> items;
  items.reserve(_dots.size() + _pieces.size());
  for (size_t i = 0; i < _dots.size(); ++i) items.push_back({_dots[i].distance, int(i)});
  for (size_t i = 0; i < _pieces.size(); ++i) {
    // A negative distance keeps a piece out of this frame.
    const double d = _pieces[i]->distance();
    // The extra minus one keeps piece 0 apart from dot 0: piece 2 is stored as -3 and read back as
    // 3 - 1.
    if (d >= 0) items.push_back({float(d), -int(i) - 1});
  }
  // Farthest first. At equal distance the sort keeps the order of insertion, so dots come before
  // pieces and do not swap places from frame to frame.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  painter->save();
  painter->setPen(Qt::NoPen);
  bool smooth = false;
  painter->setRenderHint(QPainter::Antialiasing, false);
  for (const Item& it : items) {
    if (it.index >= 0) {
      // The painter's state changes only when the kind of item does, since long runs of dots are
      // common. The pen is set again because a piece may have left its own behind.
      if (smooth) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        smooth = false;
      }
      const Dot& d = _dots[size_t(it.index)];
      if (d.square) {
        // Too small for its turn to show: the raster engine's rectangle
        // fill is several times cheaper than a polygon.
        painter->fillRect(QRectF(d.corners[0], d.corners[2]), d.colour);
      } else {
        painter->setBrush(d.colour);
        painter->drawConvexPolygon(d.corners, 4);
      }
      continue;
    }
    if (!smooth) {
      painter->setRenderHint(QPainter::Antialiasing, true);
      smooth = true;
    }
    _pieces[size_t(-it.index - 1)]->paint(*painter, _sprites);
  }
  painter->restore();
}

// ---- building blocks ----

void Fx3D::_sound(const char* name) const {
  if (name && Services::started()) Services::audio()->play_sfx(QString::fromLatin1(name));
}

// Counts the effect and plays its sound even with drawing off, and returns whether the caller
// should create anything. Call it exactly once per effect, or started() and the sounds go wrong.
bool Fx3D::_begin(const char* sound) {
  ++_started;
  _sound(sound);
  return _drawing;
}

// Turns a look into an emitter and starts it. A one-shot burst is released at once and removes
// itself when its particles are gone, so its pointer should not be kept. A continuous one stays
// until someone stops and releases it. The pointer survives the growth of _emitters, as the vector
// holds only unique_ptrs.
ParticleEmitter* Fx3D::burst(QVector3D at, const BurstLook& s) {
  ParticleEmitter::Config c;
  c.amount = std::max(1, s.amount);
  c.lifetime = s.life;
  c.one_shot = s.one_shot;
  c.explosiveness = s.explosiveness;
  c.emission_radius = s.radius;
  c.emission_box = s.box;
  c.direction = s.direction;
  c.spread = s.spread;
  c.speed_min = s.speed_min;
  c.speed_max = s.speed_max;
  c.gravity = s.gravity;
  c.damping_min = 1;
  c.damping_max = 3;
  c.size_min = 0.5 * s.size;
  c.size_max = 1.2 * s.size;
  c.shrink_tail = true;
  c.spin_max = 540;
  c.colors = ramp(s.colours);
  auto e = std::make_unique<ParticleEmitter>(c, at);
  e->start();
  if (s.one_shot) e->release();
  _emitters.push_back(std::move(e));
  return _emitters.back().get();
}

// Takes ownership of the piece. The returned pointer is good only until the piece's step returns
// false or drawing is switched, so code that keeps it must look it up in _pieces before use, as
// frost does.
FxPiece* Fx3D::add(FxPiece* piece) {
  _pieces.emplace_back(piece);
  return piece;
}

void Fx3D::ring(QVector3D centre, QColor colour, double tilt, double from, double to, double duration, double rise,
                 double turns, double thickness) {
  FxRing::Look s;
  s.centre = centre;
  s.colour = colour;
  s.tilt = tilt;
  s.from = from;
  s.to = to;
  s.duration = duration;
  s.rise = rise;
  s.turns = turns;
  s.thickness = thickness;
  add(new FxRing(s));
}

void Fx3D::flash(QVector3D at, QColor colour, double energy, double duration) {
  add(new FxFlash(at, colour, energy, duration));
}

void Fx3D::projectile(QPointF from, QPointF to, double radius, QColor colour, double seconds, double arc_depth) {
  // The lift is added to the control point, and the curve passes only halfway towards it. An
  // arc_depth of 2.5 therefore brings the ball 1.25 units nearer at mid-flight, and the 0.8 raises
  // it by 0.4.
  const QVector3D a = to3d(from, 0.5), b = to3d(to, 0.3);
  _trailed(new FxBall(arc(a, b, QVector3D(0, 0.8f, float(arc_depth))), radius, colour, seconds), a,
           {.amount = 90, .life = 0.4, .size = radius / 0.28 * 0.9, .radius = radius * 0.6, .speed_min = 0.1,
            .speed_max = 0.6, .gravity = {0, 0.6f, 0}, .colours = fading(rgb(1, 1, 0.85), colour)});
}

FxPiece* Fx3D::_trailed(FxPiece* piece, QVector3D at, BurstLook trail) {
  // A trail has to go on emitting for as long as its piece flies, whatever the look says; _advance
  // ends it together with the piece.
  trail.one_shot = false;
  piece->trail = burst(at, trail);
  return add(piece);
}

void Fx3D::_hit(QVector3D at, const BurstLook& sparks, QColor colour, double tilt, double reach, double duration) {
  burst(at, sparks);
  ring(at, colour, tilt, 0.2, reach, duration);
}

void Fx3D::_impact_now(QPointF at, QColor colour) {
  _hit(to3d(at, 0.3), {.amount = 26, .life = 0.5, .size = 0.8, .gravity = {0, -8, 0}, .colours = fading(WHITE, colour)},
       colour, 70, 1.6, 0.3);
}

void Fx3D::_explosion_now(QPointF at, const std::vector<QColor>& given, double scale) {
  std::vector<QColor> colours = given.empty() ? std::vector<QColor>{YELLOW, ORANGE} : given;
  // The rings and the flash below read colours[0] and colours[1], so a single given colour is
  // doubled.
  if (colours.size() < 2) colours.push_back(colours.front());
  const QVector3D p = to3d(at, 0.4);
  std::vector<QColor> fire = colours;
  fire.push_back(clear(colours.back()));
  // The scale drives the count as well as size and speed: 1.2 gives 84 sparks and 0.6 gives 42.
  // The grey smoke after it is sparser, slower and drifts upwards.
  burst(p, {.amount = int(std::lround(70 * scale)), .life = 0.9, .size = 1.3 * scale, .radius = 0.2,
            .speed_min = 3 * scale, .speed_max = 8 * scale, .gravity = {0, -7, 0}, .colours = fire});
  burst(p, {.amount = int(std::lround(20 * scale)), .life = 1.2, .size = 2 * scale, .radius = 0.25 * scale,
            .spread = 35, .speed_min = 0.6, .speed_max = 1.6, .gravity = {0, 1.2f, 0},
            .colours = {rgb(0.45, 0.45, 0.45, 0.7), rgb(0.3, 0.3, 0.3, 0.4), rgb(0.2, 0.2, 0.2, 0)}});
  ring(p, colours[1], 75, 0.3, 3.2 * scale, 0.45);
  ring(p, colours[0], 20, 0.2, 2.2 * scale, 0.35);
  flash(p, colours[1], 8, 0.5);
}

void Fx3D::_firework_now() {
  // A random point in reference pixels that stays clear of the screen's edges, in its upper part.
  const QPointF at(fx3d_uniform(250, 1030), fx3d_uniform(120, 420));
  const QColor hue = QColor::fromHsvF(float(fx3d_uniform(0, 1)), 0.6f, 1.0f);
  _hit(to3d(at, fx3d_uniform(-1, 1)), {.amount = 90, .life = 1.1, .size = 1.0, .colours = fading(WHITE, hue)}, hue,
       fx3d_uniform(40, 80), 3.0, 0.6);
}

// ---- the effects ----

QCoro::Task<> Fx3D::impact(QPointF at, QColor colour) {
  // There is no wait: the task is finished when the call returns, and the sparks and the ring go
  // on by themselves.
  if (_begin()) _impact_now(at, colour);
  co_return;
}

QCoro::Task<> Fx3D::explosion(QPointF at, std::vector<QColor> colours, double scale) {
  if (_begin()) _explosion_now(at, colours, scale);
  co_return;
}

QCoro::Task<> Fx3D::fireball(QPointF from, QPointF to) {
  constexpr double FLIGHT = 0.6;
  if (_begin("fire")) {
    projectile(from, to, 0.28, ORANGE, FLIGHT, 2.5);
    // Due at the moment the ball's flight ends, which is also when the caller's wait runs out, so
    // damage shown after the wait meets the blast.
    _after(FLIGHT, [this, to] { _explosion_now(to, {YELLOW, ORANGE}, 1.2); });
  }
  co_await ScaledWait::seconds(FLIGHT, _time());
}

QCoro::Task<> Fx3D::lightning(QPointF from, QPointF to) {
  constexpr int FLICKERS = 4;
  constexpr double FLICKER = 0.07;
  if (_begin("lightning")) {
    const QVector3D a = to3d(from, 0.5), b = to3d(to, 0.2);
    // Four bolts at 0, 0.07, 0.14 and 0.21 s, each lasting until the next begins. The zigzag is
    // built inside the action, so each flicker has a new call to shape it. The sparks follow at
    // 0.28 s, when the caller goes on.
    for (int i = 0; i < FLICKERS; ++i)
      _after(i * FLICKER, [this, a, b, to] {
        add(new FxBolt(FxBolt::zigzag(a, b, 9, 0.35, 1.2), {0.045, 0.03}, VIOLET, FLICKER));
        flash(to3d(to, 0.2), VIOLET, 5, 0.12);
      });
    _after(FLICKERS * FLICKER, [this, to] {
      _hit(to3d(to, 0.3), {.amount = 50, .life = 0.6, .size = 0.8, .colours = fading(WHITE, VIOLET)}, VIOLET, 70, 1.8,
           0.35);
    });
  }
  co_await ScaledWait::seconds(FLICKERS * FLICKER, _time());
}

QCoro::Task<> Fx3D::heal(QPointF at) {
  if (_begin("heal")) {
    const QVector3D p = to3d(at, 0.3);
    burst(p, {.amount = 70, .life = 1.2, .size = 0.9, .radius = 0.7, .spread = 25, .speed_min = 0.3, .speed_max = 1.2,
              .gravity = {0, 2.5f, 0}, .colours = fading(rgb(0.8, 1, 0.8), GREEN)});
    // Rings start at 0, 0.18 and 0.36 s, each lasting 1.1 s, so the last outlives the caller's
    // wait of 0.84 s.
    for (int i = 0; i < 3; ++i)
      _after(0.18 * i, [this, p] { ring(p, GREEN, 70, 1.4, 0.9, 1.1, 0.9); });
  }
  co_await ScaledWait::seconds(0.84, _time());
}

QCoro::Task<> Fx3D::buff(QPointF at) {
  if (_begin("buff")) {
    const QVector3D p = to3d(at, 0.2);
    add(new FxColumn(p, GOLD, 0.55, 6.0, 0.25, 0.35, 0.3));
    ring(p, GOLD, 65, 1.6, 1.2, 0.9, 0, 1);
    burst(p, {.amount = 50, .life = 1.0, .size = 0.8, .radius = 0.45, .spread = 20, .speed_min = 1.0, .speed_max = 2.5,
              .gravity = {0, 1.0f, 0}, .colours = fading(rgb(1, 1, 0.85), GOLD)});
  }
  co_await ScaledWait::seconds(0.6, _time());
}

QCoro::Task<> Fx3D::frost(std::vector<QPointF> targets) {
  constexpr double APART = 0.06, DROP = 0.4;
  const int n = int(targets.size());
  if (_begin("frost")) {
    // Snow over a wide area, from above the top centre of the screen; a
    // fall that goes on, not a single puff.
    burst(to3d(QPointF(640, -40), 0.5),
          {.amount = 120, .life = 2.4, .size = 0.7, .spread = 20, .speed_min = 1.5, .speed_max = 3.0,
           .direction = {0.1f, -1, 0}, .gravity = {0, -1.0f, 0}, .colours = fading(WHITE, ICE), .explosiveness = 0.4,
           .box = {6.5f, 0.2f, 1.5f}});
    // Shared by the actions below, because the shards do not exist yet when those are queued. Each
    // falling action adds its shard, and the last one reads the full list.
    auto kept = std::make_shared<std::vector<FxMesh*>>();
    for (int i = 0; i < n; ++i) {
      const QVector3D end = to3d(targets[size_t(i)], 0.3);
      const QVector3D start = end + QVector3D(float(fx3d_uniform(-0.8, 0.8)), 4.5f, 2.5f);
      _after(APART * i, [this, start, end, kept] {
        // Held until it shatters.
        const FxMesh::Motion m{
            .flight = arc(start, end), .duration = DROP, .ease_in = true, .spin_turns = 1.5, .hold = 5.0};
        kept->push_back(static_cast<FxMesh*>(add(FxMesh::ice_shard(m))));
      });
    }
    if (n > 0)
      _after(APART * (n - 1) + DROP, [this, kept, targets] {
        // A shard may already have been freed by then, so each pointer is only compared with the
        // living pieces, and used after a match.
        for (FxMesh* shard : *kept)
          for (const auto& p : _pieces)
            if (p.get() == shard) shard->end();
        for (const QPointF& t : targets)
          _hit(to3d(t, 0.3), {.amount = 40, .life = 0.7, .size = 0.8, .colours = fading(WHITE, ICE)}, ICE, 70, 1.5,
               0.35);
      });
  }
  co_await ScaledWait::seconds(APART * n + 0.6, _time());
}

QCoro::Task<> Fx3D::arrow(QPointF from, QPointF to) {
  constexpr double FLIGHT = 0.45;
  if (_begin("attack")) {
    const QVector3D a = to3d(from, 0.5), b = to3d(to, 0.3);
    const FxMesh::Motion m{.flight = arc(a, b, QVector3D(0, 1.2f, 1.5f)), .duration = FLIGHT, .spin_turns = 0,
                           .along_path = true, .roll_turns = 2};
    _trailed(FxMesh::arrow(m), a,
             {.amount = 40, .life = 0.25, .size = 0.5, .radius = 0.02, .speed_min = 0, .speed_max = 0.2,
              .gravity = QVector3D(), .colours = {rgb(1, 1, 1, 0.55), rgb(1, 1, 1, 0)}});
    _after(FLIGHT, [this, to] { _impact_now(to, rgb(1, 0.85, 0.5)); });
  }
  co_await ScaledWait::seconds(FLIGHT, _time());
}

QCoro::Task<> Fx3D::summon(QPointF at) {
  if (_begin("summon")) {
    const QVector3D p = to3d(at, 0.2);
    ring(p, GREEN, 72, 0.1, 1.8, 1.0, 0, 2);
    // This ring shrinks while the green one grows, so the two cross. The wait of 0.5 s ends while
    // both are still moving, letting the summoned card appear inside them.
    ring(p, VIOLET, 72, 1.8, 0.2, 0.8);
    burst(p, {.amount = 80, .life = 1.1, .size = 0.8, .radius = 0.5, .spread = 30, .speed_min = 0.8, .speed_max = 2.2,
              .gravity = {0, 1.0f, 0}, .colours = fading(GREEN, VIOLET)});
    flash(p, GREEN, 5, 0.6);
  }
  co_await ScaledWait::seconds(0.5, _time());
}

QCoro::Task<> Fx3D::shield_pop(QPointF at) {
  if (_begin("shield")) {
    const QVector3D p = to3d(at, 0.3);
    flash(p, GOLD, 7, 0.35);
    ring(p, GOLD, 90, 0.8, 2.6, 0.4);
    ring(p, towards_white(GOLD, 0.3), 90, 0.6, 1.8, 0.25);
    for (int i = 0; i < 14; ++i) {
      // Fourteen directions about 25.7 degrees apart. Each shard starts 0.35 units from the centre
      // and ends 1 to 1.8 units out, lowered by half a unit as if it fell.
      const double a = 2 * M_PI * i / 14;
      const QVector3D out(float(std::cos(a)), float(std::sin(a)), 0);
      const QVector3D end = p + out * float(fx3d_uniform(1.0, 1.8)) + QVector3D(0, -0.5f, 0);
      const double time = fx3d_uniform(0.45, 0.65);
      // The fixed z of 1 keeps the vector from being zero, so it can be normalised whatever the
      // random parts are.
      const QVector3D axis = QVector3D(float(fx3d_uniform(-1, 1)), float(fx3d_uniform(-1, 1)), 1).normalized();
      add(FxMesh::gold_shard(
          {.flight = arc(p + out * 0.35f, end), .duration = time, .spin_axis = axis, .spin_turns = fx3d_uniform(1, 2.5),
           .fade = time}));
    }
    burst(p, {.amount = 50, .life = 0.7, .size = 0.8, .colours = fading(rgb(1, 1, 0.85), GOLD)});
  }
  co_await ScaledWait::seconds(0.3, _time());
}

QCoro::Task<> Fx3D::death(QPointF at) {
  if (_begin()) {
    // Smoke and violet wisps live for 1.1 s, but the caller is not held up for them.
    const QVector3D p = to3d(at, 0.2);
    burst(p, {.amount = 45, .life = 1.1, .size = 1.6, .radius = 0.35, .spread = 30, .speed_min = 0.4, .speed_max = 1.4,
              .gravity = {0, 1.2f, 0},
              .colours = {rgb(0.55, 0.55, 0.55, 0.8), rgb(0.35, 0.35, 0.35, 0.5), rgb(0.2, 0.2, 0.2, 0)}});
    burst(p, {.amount = 20, .life = 1.1, .size = 0.7, .radius = 0.3, .spread = 50, .speed_min = 0.6, .speed_max = 1.8,
              .gravity = {0, 0.8f, 0}, .colours = fading(rgb(0.8, 0.6, 1), VIOLET)});
  }
  co_return;
}

QCoro::Task<> Fx3D::dragon_fire(QPointF from, std::vector<QPointF> targets) {
  constexpr double FLIGHT = 0.35, HIT = 0.38;
  if (_begin("fire")) {
    const QVector3D p = to3d(from, 0.4);
    ring(p, ORANGE, 80, 0.3, 9, 0.8);
    ring(p, YELLOW, 60, 0.3, 6, 0.6);
    burst(p, {.amount = 160, .life = 0.9, .size = 1.2, .radius = 0.3, .speed_min = 3, .speed_max = 7,
              .colours = {rgb(1, 1, 0.8), YELLOW, ORANGE, clear(rgb(0.6, 0.1, 0.05))}});
    flash(p, ORANGE, 10, 0.8);
    for (const QPointF& t : targets) projectile(from, t, 0.16, ORANGE, FLIGHT, 1.2);
    // One action serves all targets, 0.03 s after the fireballs' flights end, so the blasts go off
    // in the same substep.
    _after(HIT, [this, targets] {
      for (const QPointF& t : targets) _explosion_now(t, {YELLOW, ORANGE}, 0.6);
    });
  }
  co_await ScaledWait::seconds(HIT, _time());
}

QCoro::Task<> Fx3D::draw_cards(QPointF from, QPointF to, int count, QPixmap back) {
  constexpr double APART = 0.15, FLIGHT = 0.6;
  // Negative counts become 0, which still counts as a started effect and still waits 0.5 s.
  count = std::clamp(count, 0, 20);
  if (_begin() && count > 0) {
    if (back.isNull()) {
      // Loaded on the first draw without a given picture and kept for later ones.
      if (_default_back.isNull()) _default_back = PictureCache::shared().texture(AssetTable::ui("card_back"));
      back = _default_back;
    }
    const QVector3D a = to3d(from, 0.3);
    for (int i = 0; i < count; ++i) {
      // Places the cards 40 pixels apart with their middle at `to`: three cards land at -40, 0 and
      // +40.
      const QPointF land = to + QPointF(40.0 * i - 20.0 * (count - 1), 0);
      const QVector3D b = to3d(land, 0.0);
      _after(APART * i, [this, a, b, back] {
        const FxMesh::Motion m{
            .flight = arc(a, b, QVector3D(0, 1, 3)), .duration = FLIGHT, .spin_turns = 1.5, .hold = 0.1, .fade = 0.15};
        _trailed(FxMesh::card(m, back), a,
                 {.amount = 40, .life = 0.35, .size = 0.7, .radius = 0.15, .speed_min = 0, .speed_max = 0.3,
                  .gravity = QVector3D(), .colours = {rgb(0.6, 0.8, 1.0, 0.9), rgb(0.3, 0.5, 1.0, 0)}});
      });
    }
  }
  // The last card lands at 0.15 * (count - 1) + 0.6, so this wait ends 0.05 s after it, whatever
  // the count.
  co_await ScaledWait::seconds(APART * count + 0.5, _time());
}

ParticleEmitter* Fx3D::ambient_embers() {
  ++_started;
  ParticleEmitter::Config c;
  c.amount = 90;
  c.lifetime = 6.0;
  c.emission_box = QVector3D(7.5f, 0.15f, 1.0f);
  c.direction = QVector3D(0.12f, 1, 0);
  c.spread = 12;
  c.speed_min = 1.1;
  c.speed_max = 1.7;
  c.gravity = QVector3D(0.04f, 0, 0);  // drifting slightly right
  c.size_min = 0.4;
  c.size_max = 0.9;
  c.shrink_tail = true;
  c.spin_max = 90;
  c.colors = {{0.0, rgb(1, 0.75, 0.3, 0)}, {0.1, rgb(1, 0.7, 0.3, 0.9)}, {0.6, rgb(1, 0.45, 0.15, 0.7)},
              {1.0, rgb(0.8, 0.2, 0.05, 0)}};
  // The point is 60 pixels below the reference screen's lower edge, so embers are born out of
  // sight. It is not released, so _advance does not remove it.
  auto e = std::make_unique<ParticleEmitter>(c, to3d(QPointF(640, 780), -0.5));
  // With drawing off the emitter is still created and returned, but idle; set_drawing(true) starts
  // and fills it.
  if (_drawing) {
    e->start();
    e->prerun(c.lifetime);
  }
  _ambient.push_back(e.get());
  _emitters.push_back(std::move(e));
  _repaint();
  // The local `e` is empty after the move, so the pointer is taken from the list.
  return _ambient.back();
}

QCoro::Task<> Fx3D::fireworks(int count) {
  constexpr double APART = 0.35;
  count = std::clamp(count, 0, 50);
  if (_begin())
    for (int i = 0; i < count; ++i) _after(APART * i, [this] { _firework_now(); });
  // Allows each firework 0.35 s, the last included: six start between 0 and 1.75 s and the wait
  // ends at 2.1 s.
  co_await ScaledWait::seconds(APART * count, _time());
}

QCoro::Task<> Fx3D::play_card_fx(QString fx, QPointF source, std::vector<QPointF> targets) {
  // Each awaited effect keeps the layer alive only through the clock; the
  // QPointer tells when the screen went in between.
  QPointer<Fx3D> self(this);
  // These play one target after another, so the time grows with the number of targets, while frost
  // and dragon_fire take the whole list in one go. The loops refer into `targets`, which is the
  // coroutine's own copy and lasts across its waits.
  if (fx == "fireball" || fx == "lightning" || fx == "arrow") {
    for (const QPointF& t : targets) {
      if (!self) co_return;
      if (fx == "fireball") co_await fireball(source, t);
      else if (fx == "lightning") co_await lightning(source, t);
      else co_await arrow(source, t);
    }
  } else if (fx == "heal" || fx == "buff") {
    for (const QPointF& t : targets) {
      if (!self) co_return;
      if (fx == "heal") co_await heal(t);
      else co_await buff(t);
    }
  } else if (fx == "frost") {
    co_await frost(std::move(targets));
  } else if (fx == "dragon_fire") {
    co_await dragon_fire(source, std::move(targets));
  } else if (fx == "summon") {
    co_await summon(source);
  } else if (fx == "draw") {
    co_await draw_cards(source, QPointF(640, 660), 2);
  }
}

}  // namespace quorne
