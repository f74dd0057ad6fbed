#pragma once
// The game as a page sees it: a small C interface that the canvas front end
// (shell/game.js) calls through the module's exports. Everything crosses as
// numbers, or as flat buffers in the module's memory that the page reads with
// typed-array views; a pointer handed out stays good until the next call that
// says it changes the buffer.
#include <cstdint>

extern "C" {

// A fresh game on `scene` (empty: the first scene), with the progress the
// host store holds. 0 on success; otherwise gf_last_error() says why.
int gf_start(const char* scene);
// The page's size: CSS pixels and device pixels of the canvas.
void gf_view(int pointsW, int pointsH, int pixelsW, int pixelsH);
// The one pointer, in CSS pixels of the canvas: 0 down, 1 move, 2 up,
// 3 cancel (released where it last was).
void gf_pointer(int kind, float x, float y);
// Any key, one more way to press.
void gf_key(void);

// Bits of what gf_tick answers.
enum {
  GF_RUNNING = 1,  // false once the game asked to quit ("Salir")
  GF_CHANGED = 2,  // the draw list draws differently: pack and draw it
  GF_FAILED = 4,   // a broken scene stopped the game: gf_last_error()
};
// Advances the game by `realDt` seconds of the page's clock (held to the
// game's longest frame), then builds its draw list.
int gf_tick(double realDt);
// The draw list again without a tick (a new size, a picture lost).
int gf_redraw(void);
// Commits the progress store now (the page is hidden or goes away). 1: kept.
int gf_save(void);
const char* gf_last_error(void);

// The draw list of the last tick, packed. Items: GF_ITEM_FLOATS floats each:
// kind, look, flags (1 flipX, 2 flipY, 4 grey), x, y, w, h, baseW, baseH,
// rotation, r, g, b, a, image (a string index), fontSize, firstLine,
// lineCount. Lines: GF_LINE_FLOATS floats each: offset and length of its
// UTF-8 in the text bytes, x, baseline.
enum { GF_ITEM_FLOATS = 18, GF_LINE_FLOATS = 4 };
// What the last change draws differently: 1 when it is the whole picture,
// else 0 and the canvas rectangle (x, y, w, h in canvas pixels) outside
// which the picture stays as it was.
const float* gf_changed_area(void);
int gf_item_count(void);
const float* gf_items(void);
int gf_line_count(void);
const float* gf_lines(void);
int gf_text_size(void);
const char* gf_text(void);
// Image paths and clip names, each given a lasting index the first time it
// is met; the page asks once for each new one.
int gf_string_count(void);
const char* gf_string(int index);

// The voices that sound now, by the same rule as the desktop's mixer:
// GF_VOICE_VALUES doubles each: source, clip (a string index), plays,
// volume, position (seconds), loop, paused.
enum { GF_VOICE_VALUES = 7 };
int gf_voice_count(void);
const double* gf_voices(void);
// The clips of assets/sounds/, for rendering ahead of their first use.
int gf_clip_count(void);
const char* gf_clip_name(int index);
// Renders a clip by our synthesiser at `sampleRate`, at once, on this
// thread: mono samples, or -1 (gf_last_error() says why).
int gf_clip_render(const char* clip, int sampleRate);
// The same clip a piece at a time, for the spare time of a frame (a tune
// takes some 50 ms whole): begin gives a handle, or -1 (gf_last_error());
// each step renders about `samples` samples' worth more, and says 1 once the
// clip is whole (its samples then in gf_clip_samples, gf_clip_render's
// count of them in gf_clip_sample_count, the handle gone), 0 while it is
// not, -1 for no such handle.
int gf_clip_begin(const char* clip, int sampleRate);
int gf_clip_step(int handle, int samples);
int gf_clip_sample_count(void);
const float* gf_clip_samples(void);
// The desktop mixer's soft limit, sampled for a wave shaper: n points over
// inputs -range .. range.
const float* gf_limiter_curve(int n, float range);

// What the player is told at start (progress damaged or not kept), and
// what the store said later (a write refused), one per line.
int gf_notice_count(void);
const char* gf_notice(int index);
// The game's log since the last call, one line per call, or null.
const char* gf_log_next(void);
// How far the first scene is loaded, 0 to 1, and the scene shown.
float gf_load_progress(void);
const char* gf_scene(void);
// Where the browser tests press what a script's `click WHAT` names (an
// operation, or name:, path:, newest:, tag:): x and y in CSS pixels of the
// canvas, or -1 when it is not shown.
float gf_screen_x(const char* what);
float gf_screen_y(const char* what);
// The size a UI element is drawn at there, in CSS pixels; -1 when it is not
// shown or is not one.
float gf_screen_w(const char* what);
float gf_screen_h(const char* what);
}
