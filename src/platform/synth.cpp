/*
 * Turns JSON recipes for sound clips into buffers of float samples. Parsing checks each field and
 * throws FieldError with the path of the bad one; the public entry points catch it and rethrow
 * SynthError with the clip name or file path in front. ClipRender's constructor then only plans:
 * for each voice it queues passes that clear a shared scratch buffer, add the notes, shape them
 * and sum them into the mix, followed by echo, edge fades, gain and conversion to float. step()
 * works through that queue in order within a sample budget, and take() hands over the result once
 * done() is true. Random draws come from streams derived from the recipe's seed, so they do not
 * depend on how the work is split into steps.
 */
#include "platform/synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>

#include "platform/text_file.h"
#include "platform/format.h"

namespace gf {

// A bare name lands in the sounds folder, while one with a slash is taken as a path: "rain" gives
// "sounds/rain.json" and "a/b.json" stays as it is. The size test asks for at least one character
// before the extension, so a clip called just ".json" still gets one added.
std::string clipRecipeFile(const std::string& clip) {
  const bool json = clip.size() > 5 && clip.substr(clip.size() - 5) == ".json";
  if (clip.find('/') == std::string::npos) return "sounds/" + clip + (json ? "" : ".json");
  return clip + (json ? "" : ".json");
}


namespace {

using nlohmann::json;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Ceiling for the loudest sample of a finished clip. The last pass scales down to it but never up,
// so quiet clips stay quiet.
constexpr double kPeak = 0.98;
// Shorter attacks or releases than this click audibly.
constexpr double kMinEdge = 0.002;
// In seconds: at 48000 Hz the fade at the clip's edges is 240 samples long.
constexpr double kEdgeFade = 0.005;

// ---------------------------------------------------------------- errors

// Thrown inside the parser with just the field path; the public entry points
// put the clip name or file path in front.
struct FieldError {
  std::string message;
};

// Never returns, which is why parseWave may end on a call to it without a return value. An empty
// `where` means the document as a whole, and the message then goes out without a prefix.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw FieldError{where.empty() ? what : where + ": " + what};
}

// Builds the paths seen in messages: "voices[0]" and "wave" give "voices[0].wave", and a top-level
// key stands alone.
std::string join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Stream formatting drops trailing zeros, so a limit reads "1" and not "1.000000" as
// std::to_string would give.
std::string num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Without this check a misspelt field would be ignored and its default used in silence. The
// message lists the allowed names, so a new field must be added to the caller's list as well as
// read there.
void checkKeys(const json& o, const std::string& path, std::initializer_list<const char*> allowed) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool known = false;
    for (const char* k : allowed) known = known || it.key() == k;
    if (known) continue;
    std::string list;
    for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
    fail(path, "unknown field '" + it.key() + "' (" + list + ")");
  }
}

const json& requireObject(const json& j, const std::string& where) {
  if (!j.is_object()) fail(where, std::string("expected an object, got ") + j.type_name());
  return j;
}

// Only a missing key gives the default; a key that holds null is an error like any other wrong
// type. The default is returned as it is, and callers check the range afterwards.
double getNumber(const json& o, const char* key, const std::string& path, double def) {
  const auto it = o.find(key);
  if (it == o.end()) return def;
  if (!it->is_number()) fail(join(path, key), std::string("expected a number, got ") + it->type_name());
  return it->get<double>();
}

// Presence is tested first because getNumber would hide a missing key behind its default of 0.
double requireNumber(const json& o, const char* key, const std::string& path, const std::string& meaning) {
  if (!o.contains(key)) fail(join(path, key), "missing (" + meaning + ")");
  return getNumber(o, key, path, 0);
}

bool getBool(const json& o, const char* key, const std::string& path, bool def) {
  const auto it = o.find(key);
  if (it == o.end()) return def;
  if (!it->is_boolean()) fail(join(path, key), std::string("expected true or false, got ") + it->type_name());
  return it->get<bool>();
}

// Written as a negated comparison so that NaN, which compares false with everything, is refused
// too. The same holds for within().
void atLeast(double v, double lo, const std::string& where) {
  if (!(v >= lo)) fail(where, "must be at least " + num(lo) + " (got " + num(v) + ")");
}
void within(double v, double lo, double hi, const std::string& where) {
  if (!(v >= lo && v <= hi)) fail(where, "must be between " + num(lo) + " and " + num(hi) + " (got " + num(v) + ")");
}

// ---------------------------------------------------------------- random

// splitmix64: tiny, fast, and its output is the same on every platform.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // The state moves by an odd constant, so it passes through all 2^64 values before it repeats;
    // the lines below only scramble a copy of it for output.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // The top 53 bits fill a double's mantissa exactly. The largest result is 1 - 2^-53, so 1 itself
  // never comes out, and bipolar() likewise stays below 1.
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
  double bipolar() { return unit() * 2.0 - 1.0; }

 private:
  std::uint64_t state_;
};

// Each voice gets its own streams, so editing one voice leaves the others'
// noise untouched.
Noise streamFor(std::uint64_t seed, std::size_t voice, std::uint64_t purpose) {
  // The purpose sits in the top byte: the constructor of ClipRender uses 1 for timing, 2 for noise
  // samples and 3 for random tremolo. One draw from the mixer spreads the combined bits, so that
  // neighbouring seeds or voices do not start from neighbouring states. Changing a purpose number
  // or the voice order changes how existing recipes sound.
  Noise mixer(seed ^ (static_cast<std::uint64_t>(voice) * 0x2545f4914f6cdd1dull) ^ (purpose << 56));
  return Noise(mixer.next());
}

// ---------------------------------------------------------------- parsing

Wave parseWave(const json& v, const std::string& where) {
  static constexpr const char* kChoices = "(sine, square, triangle, saw, noise)";
  if (!v.is_string()) fail(where, std::string("expected a wave name ") + kChoices + ", got " + v.type_name());
  const auto s = v.get<std::string>();
  if (s == "sine") return Wave::Sine;
  if (s == "square") return Wave::Square;
  if (s == "triangle") return Wave::Triangle;
  if (s == "saw") return Wave::Saw;
  if (s == "noise") return Wave::Noise;
  fail(where, "unknown wave '" + s + "' " + kChoices);
}

double parseFrequency(const json& v, const std::string& where) {
  if (!v.is_number()) fail(where, std::string("expected a frequency in Hz, got ") + v.type_name());
  const double f = v.get<double>();
  within(f, 1, 20000, where);
  return f;
}

// On failure `out` keeps its old value, so a caller must test the result before it trusts the
// number.
bool parseDecimal(std::string_view s, double& out) {
  const auto v = readDouble(s);
  if (v) out = *v;
  return v.has_value();
}

// Empty parts are kept, which lets callers notice stray separators: "C4++E4" gives "C4", "" and
// "E4", and the empty name is then refused as a note. The parts are views into `s`, so the text
// must outlive them.
std::vector<std::string_view> splitOn(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    const auto at = s.find(sep, from);
    parts.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// Unlike splitOn it never yields an empty part, since runs of spaces and tabs count as one gap. A
// blank item therefore gives an empty list, which parseNotes tests for.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > b) out.push_back(s.substr(b, i - b));
  }
  return out;
}

// "NOTE BEATS [VELOCITY]", where NOTE is a name, a chord "C4+E4+G4", "-" for
// a rest or "x" for a noise hit.
Note parseNote(std::string_view text, bool noise, const std::string& where) {
  const auto w = words(text);
  const std::string quoted = "'" + std::string(text) + "'";
  if (w.size() < 2 || w.size() > 3)
    fail(where, "expected 'NOTE BEATS [VELOCITY]' (like 'C4 1', 'F#3+A3 0.5 0.7', '- 1' for a rest), got " + quoted);
  Note n;
  if (w[0] == "-") {
    n.rest = true;
  } else if (w[0] == "x") {
    // An accepted hit leaves the frequency list empty and `rest` false; the noise renderer draws
    // its samples without looking at frequencies.
    if (!noise) fail(where, "'x' is a pitchless hit, only for noise voices, in " + quoted);
  } else {
    if (noise) fail(where, "noise has no pitch; write 'x BEATS' for a hit, got " + quoted);
    for (auto name : splitOn(w[0], '+')) {
      // noteFrequency throws SynthError, which would pass the public entry points without the
      // field path. Turning it into a FieldError here keeps the path and quotes the whole note.
      try {
        n.frequencies.push_back(noteFrequency(name));
      } catch (const SynthError&) {
        fail(where, "bad note name '" + std::string(name) + "' in " + quoted + " (like C4, F#3, Bb2; - for a rest)");
      }
    }
  }
  if (!parseDecimal(w[1], n.beats) || !(n.beats > 0))
    fail(where, "beats must be a number above 0, got '" + std::string(w[1]) + "' in " + quoted);
  if (w.size() == 3 && (!parseDecimal(w[2], n.velocity) || n.velocity < 0 || n.velocity > 1))
    fail(where, "velocity must be a number from 0 to 1, got '" + std::string(w[2]) + "' in " + quoted);
  return n;
}

// Each entry holds one or more notes separated by commas, so a bar fits on a line.
void parseNotes(const json& ns, bool noise, const std::string& where, std::vector<Note>& out) {
  if (!ns.is_array() || ns.empty()) fail(where, "expected a list of notes like [\"C4 1, E4 0.5\", \"G4 2\"]");
  for (std::size_t i = 0; i < ns.size(); ++i) {
    const auto at = where + "[" + std::to_string(i) + "]";
    if (!ns[i].is_string()) fail(at, std::string("expected a string of notes like \"C4 1, E4 0.5\", got ") + ns[i].type_name());
    // A reference into the JSON value, not a copy: the views made by splitOn point into this
    // string throughout the loop.
    const auto& text = ns[i].get_ref<const std::string&>();
    for (auto item : splitOn(text, ',')) {
      if (words(item).empty()) fail(at, "empty note in '" + text + "'");
      out.push_back(parseNote(item, noise, at));
    }
  }
}

Envelope parseEnvelope(const json& j, const std::string& path) {
  requireObject(j, path);
  checkKeys(j, path, {"attack", "decay", "sustain", "release"});
  Envelope e;
  e.attack = getNumber(j, "attack", path, e.attack);
  e.decay = getNumber(j, "decay", path, e.decay);
  e.sustain = getNumber(j, "sustain", path, e.sustain);
  e.release = getNumber(j, "release", path, e.release);
  atLeast(e.attack, 0, join(path, "attack"));
  atLeast(e.decay, 0, join(path, "decay"));
  within(e.sustain, 0, 1, join(path, "sustain"));
  atLeast(e.release, 0, join(path, "release"));
  // Raised only after the range checks, so a recipe may write 0 for the shortest possible edge
  // while a negative value is still an error.
  e.attack = std::max(e.attack, kMinEdge);
  e.release = std::max(e.release, kMinEdge);
  return e;
}

Repeat parseRepeat(const json& j, const std::string& path) {
  requireObject(j, path);
  checkKeys(j, path, {"count", "every", "jitter", "pitch_jitter", "volume_jitter"});
  Repeat r;
  const auto count = j.find("count");
  if (count == j.end()) fail(join(path, "count"), "missing (how many times to play)");
  if (!count->is_number_integer()) fail(join(path, "count"), std::string("expected a whole number, got ") + count->type_name());
  // The range is checked in the wide type before the cast, so a huge count is refused and not cut
  // down to some small int.
  const auto c = count->get<long long>();
  if (c < 1 || c > 100000) fail(join(path, "count"), "must be between 1 and 100000 (got " + std::to_string(c) + ")");
  r.count = static_cast<int>(c);
  // Left at 0 it means back to back: copyInterval then uses the length of one copy. A value
  // shorter than a copy makes the copies overlap and add up.
  r.every = getNumber(j, "every", path, 0);
  r.jitter = getNumber(j, "jitter", path, 0);
  r.pitchJitter = getNumber(j, "pitch_jitter", path, 0);
  r.volumeJitter = getNumber(j, "volume_jitter", path, 0);
  atLeast(r.every, 0, join(path, "every"));
  atLeast(r.jitter, 0, join(path, "jitter"));
  within(r.pitchJitter, 0, 24, join(path, "pitch_jitter"));
  within(r.volumeJitter, 0, 1, join(path, "volume_jitter"));
  return r;
}

// 0 stands for no filter and skips the range check; a negative value is not 0, so it fails the
// check.
double parseCutoff(const json& o, const char* key, const std::string& path) {
  const double f = getNumber(o, key, path, 0);
  if (f != 0) within(f, 10, 20000, join(path, key));
  return f;
}

// Seconds one copy of the voice lasts, release included.
double copySpan(const Voice& v) {
  // A fixed tone rings on after its length, so the release is added. In a sequence the release
  // lies inside each note's slot, so only the beats count: 4 beats at 120 bpm last 4 * 60 / 120 =
  // 2 s.
  if (v.notes.empty()) return v.length + v.envelope.release;
  double beats = 0;
  for (const auto& n : v.notes) beats += n.beats;
  return beats * 60.0 / v.bpm;
}

double copyInterval(const Voice& v) { return v.repeat.every > 0 ? v.repeat.every : copySpan(v); }

// Reads the clip's duration and loop flag, so parseRecipe must set both before it parses the
// voices. The order inside matters as well: the wave decides which pitch fields are allowed, the
// envelope sets the default length, and the repeat must be known for the loop check at the end.
Voice parseVoice(const json& j, const std::string& path, const ClipRecipe& clip, double clipBpm) {
  requireObject(j, path);
  checkKeys(j, path,
            {"wave", "volume", "frequency", "notes", "bpm", "gate", "start", "length", "envelope", "slide",
             "slide_time", "vibrato", "tremolo", "lowpass", "highpass", "repeat"});
  Voice v;
  // The key must be known to exist before the next line, because operator[] on a const JSON object
  // does not allow for a missing one.
  if (!j.contains("wave")) fail(join(path, "wave"), "missing (sine, square, triangle, saw, noise)");
  v.wave = parseWave(j["wave"], join(path, "wave"));

  v.volume = getNumber(j, "volume", path, 1);
  within(v.volume, 0, 10, join(path, "volume"));

  const bool hasFreq = j.contains("frequency");
  const bool hasNotes = j.contains("notes");
  if (hasFreq && hasNotes) fail(path, "give either 'frequency' or 'notes', not both");
  if (v.wave == Wave::Noise && hasFreq) fail(join(path, "frequency"), "noise has no pitch; leave it out");
  if (v.wave != Wave::Noise && !hasFreq && !hasNotes) fail(path, "missing 'frequency' or 'notes' (what to play)");

  if (hasFreq) {
    const auto& f = j["frequency"];
    const auto where = join(path, "frequency");
    if (f.is_array()) {
      if (f.empty()) fail(where, "needs at least one frequency");
      for (std::size_t i = 0; i < f.size(); ++i) v.frequencies.push_back(parseFrequency(f[i], where + "[" + std::to_string(i) + "]"));
    } else {
      v.frequencies.push_back(parseFrequency(f, where));
    }
  }
  if (hasNotes) parseNotes(j["notes"], v.wave == Wave::Noise, join(path, "notes"), v.notes);

  // The clip's tempo is only the default, so voices in one clip may run at different tempos.
  v.bpm = getNumber(j, "bpm", path, clipBpm);
  within(v.bpm, 1, 2000, join(path, "bpm"));
  v.gate = getNumber(j, "gate", path, v.gate);
  if (!(v.gate > 0 && v.gate <= 1)) fail(join(path, "gate"), "must be above 0 and at most 1 (got " + num(v.gate) + ")");

  // Must come before the length, whose default leaves room for the release. With a duration of 2
  // s, a start of 0.5 and a release of 0.1, the tone is held for 1.4 s and fades out exactly at 2
  // s.
  if (j.contains("envelope")) v.envelope = parseEnvelope(j["envelope"], join(path, "envelope"));

  v.start = getNumber(j, "start", path, 0);
  atLeast(v.start, 0, join(path, "start"));
  if (v.start >= clip.duration)
    fail(join(path, "start"), "must be before the end of the clip (" + num(clip.duration) + " s), got " + num(v.start));
  if (j.contains("length")) {
    if (hasNotes) fail(join(path, "length"), "only for a fixed tone; a sequence lasts as long as its notes");
    v.length = getNumber(j, "length", path, 0);
    atLeast(v.length, 0, join(path, "length"));
  } else {
    // Held until the release fits just inside the clip.
    v.length = std::max(0.0, clip.duration - v.start - v.envelope.release);
  }

  v.slide = getNumber(j, "slide", path, 0);
  within(v.slide, -48, 48, join(path, "slide"));
  // 0 does not mean an instant slide: EventRender then spreads the bend over the time the note is
  // held.
  v.slideTime = getNumber(j, "slide_time", path, 0);
  atLeast(v.slideTime, 0, join(path, "slide_time"));

  if (j.contains("vibrato")) {
    const auto p = join(path, "vibrato");
    const auto& o = requireObject(j["vibrato"], p);
    checkKeys(o, p, {"rate", "depth"});
    // These defaults apply once the object is present, so an empty "vibrato" already wavers five
    // times a second by 0.2 semitones.
    v.vibrato.rate = getNumber(o, "rate", p, 5);
    v.vibrato.depth = getNumber(o, "depth", p, 0.2);
    within(v.vibrato.rate, 0, 100, join(p, "rate"));
    within(v.vibrato.depth, 0, 12, join(p, "depth"));
  }
  if (j.contains("tremolo")) {
    const auto p = join(path, "tremolo");
    const auto& o = requireObject(j["tremolo"], p);
    checkKeys(o, p, {"rate", "depth", "random"});
    v.tremolo.rate = getNumber(o, "rate", p, 5);
    v.tremolo.depth = getNumber(o, "depth", p, 0.5);
    v.tremolo.random = getBool(o, "random", p, false);
    within(v.tremolo.rate, 0, 100, join(p, "rate"));
    within(v.tremolo.depth, 0, 1, join(p, "depth"));
  }

  v.lowpass = parseCutoff(j, "lowpass", path);
  v.highpass = parseCutoff(j, "highpass", path);
  if (j.contains("repeat")) v.repeat = parseRepeat(j["repeat"], join(path, "repeat"));

  // The end is worked out for the worst case, the last copy delayed by the full jitter. With a
  // start of 0, 4 copies every 0.5 s, a jitter of 0.1 and copies of 0.4 s it is 1.5 + 0.1 + 0.4 =
  // 2 s, which just fits a 2 s loop. The tiny allowance in the test absorbs rounding in such sums.
  if (clip.loop) {
    // Anything still sounding at the loop point would be cut off with a click.
    const double end = v.start + (v.repeat.count - 1) * copyInterval(v) + v.repeat.jitter + copySpan(v);
    if (end > clip.duration + 1e-6)
      fail(path, "sounds until " + num(end) + " s, past the end of the looping clip (" + num(clip.duration) +
                     " s); shorten it so the loop stays seamless");
  }
  return v;
}

ClipRecipe parseRecipe(const json& j, const std::string& name) {
  if (!j.is_object()) fail("", std::string("a recipe must be a JSON object, got ") + j.type_name());
  checkKeys(j, "", {"duration", "loop", "gain", "bpm", "seed", "voices", "echo"});
  ClipRecipe r;
  r.name = name;
  r.duration = requireNumber(j, "duration", "", "clip length in seconds");
  within(r.duration, 0.001, 600, "duration");
  r.loop = getBool(j, "loop", "", false);
  r.gain = getNumber(j, "gain", "", 1);
  within(r.gain, 0, 100, "gain");
  const double bpm = getNumber(j, "bpm", "", 120);
  within(bpm, 1, 2000, "bpm");
  if (j.contains("seed")) {
    // Negative numbers and fractions are both refused, even 3.0, so a large seed never passes
    // through a double and loses digits.
    if (!j["seed"].is_number_unsigned()) fail("seed", "expected a whole number of at least 0");
    r.seed = j["seed"].get<std::uint64_t>();
  }

  if (!j.contains("voices")) fail("voices", "missing (the list of sounds to mix)");
  const auto& vs = j["voices"];
  if (!vs.is_array() || vs.empty()) fail("voices", "expected a non-empty list of voices");
  // The recipe is passed on half built; parseVoice may use only what has been set above this line.
  for (std::size_t i = 0; i < vs.size(); ++i) r.voices.push_back(parseVoice(vs[i], "voices[" + std::to_string(i) + "]", r, bpm));

  if (j.contains("echo")) {
    const auto& o = requireObject(j["echo"], "echo");
    checkKeys(o, "echo", {"delay", "feedback", "mix"});
    Echo e;
    e.delay = getNumber(o, "delay", "echo", e.delay);
    e.feedback = getNumber(o, "feedback", "echo", e.feedback);
    e.mix = getNumber(o, "mix", "echo", e.mix);
    if (!(e.delay > 0 && e.delay < r.duration))
      fail("echo.delay", "must be above 0 and below the clip's duration (got " + num(e.delay) + ")");
    // Kept below 1 so that the echo dies away. addEcho relies on this too, as it takes a logarithm
    // of the decay and needs it to be negative.
    within(e.feedback, 0, 0.95, "echo.feedback");
    within(e.mix, 0, 1, "echo.mix");
    r.echo = e;
  }
  return r;
}

// ---------------------------------------------------------------- rendering

struct Event {
  // Seconds, first counted from the start of a copy and then moved to clip time by voiceEvents.
  // `held` runs from the attack to the start of the release, so the note sounds for held +
  // release.
  double start = 0;
  double held = 0;
  double release = 0;
  std::vector<double> frequencies;
  double velocity = 1;
  double pitchShift = 0;  // semitones
};

// Lays out the notes of one copy, then stamps it out `count` times. The random shifts are drawn
// once per copy, so its notes move, detune and soften together. A draw is made only for a jitter
// that is in use, so switching one on changes the values the others get.
std::vector<Event> voiceEvents(const Voice& v, Noise& rng) {
  std::vector<Event> one;
  if (v.notes.empty()) {
    one.push_back({0, v.length, v.envelope.release, v.frequencies, 1, 0});
  } else {
    const double beat = 60.0 / v.bpm;
    double at = 0;
    for (const auto& n : v.notes) {
      const double slot = n.beats * beat;
      if (!n.rest) {
        // The whole note, release included, stays inside its slot so that a
        // sequence of whole bars ends exactly on the bar line.
        const double sound = slot * v.gate;
        // A release longer than the note is cut to fit, leaving nothing held. Half a beat at 120
        // bpm is a slot of 0.25 s; with a gate of 0.8 the note sounds for 0.2 s, so a release of
        // 0.05 leaves 0.15 held, and a release of 0.3 becomes 0.2 with 0 held.
        const double release = std::min(v.envelope.release, sound);
        one.push_back({at, sound - release, release, n.frequencies, n.velocity, 0});
      }
      // Outside the test for rests, since a rest takes up its time as well.
      at += slot;
    }
  }
  std::vector<Event> all;
  const double every = copyInterval(v);
  for (int c = 0; c < v.repeat.count; ++c) {
    // Jitter only delays a copy, never brings it forward, which the loop check in parseVoice
    // counts on. Each offset is worked out from the copy's number, so one copy's delay does not
    // push back the next.
    const double offset = v.start + c * every + (v.repeat.jitter > 0 ? v.repeat.jitter * rng.unit() : 0.0);
    const double shift = v.repeat.pitchJitter > 0 ? v.repeat.pitchJitter * rng.bipolar() : 0.0;
    // Only ever softens: a volume jitter of 0.3 gives factors above 0.7 and up to 1.
    const double soften = v.repeat.volumeJitter > 0 ? 1.0 - v.repeat.volumeJitter * rng.unit() : 1.0;
    for (auto e : one) {
      e.start += offset;
      e.pitchShift = shift;
      e.velocity *= soften;
      all.push_back(std::move(e));
    }
  }
  return all;
}

// Level at time t of a note held for `held` seconds. Decay and release fall
// along a square curve, quick at first like a plucked string.
double envelopeAt(const Envelope& e, double t, double held, double release) {
  // With an attack of 0.01, a decay of 0.1 and a sustain of 0.5, at 0.06 s half the decay is over,
  // so k is 0.5 and the level is 0.5 + 0.5 * 0.25 = 0.625.
  auto sustained = [&](double x) {
    if (x < e.attack) return x / e.attack;
    if (x < e.attack + e.decay) {
      const double k = 1.0 - (x - e.attack) / e.decay;
      return e.sustain + (1.0 - e.sustain) * k * k;
    }
    return e.sustain;
  };
  if (t < held) return sustained(t);
  // The release falls from the level reached at `held`, whatever that is, so a note let go during
  // its attack or decay does not jump. Past the end k turns negative and its square would grow
  // again, hence the test on the next line.
  const double k = 1.0 - (t - held) / release;
  return k <= 0 ? 0.0 : sustained(held) * k * k;
}

// Band-limited step correction for the square and saw edges (the naive
// shapes alias into a harsh buzz on high notes).
double blep(double phase, double dt) {
  // Non-zero only within one step of the wrap: it runs from 0 to 1 just before it and from -1 to 0
  // just after. Subtracted from a falling jump from 1 to -1, it makes both sides meet at 0. `dt`
  // must stay at or below 0.5 or the two zones would overlap; kMaxStep sees to that.
  if (phase < dt) {
    const double x = phase / dt;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - dt) {
    const double x = (phase - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

template <Wave W>
double shape(double phase, double dt) {
  if constexpr (W == Wave::Sine) {
    return std::sin(kTwoPi * phase);
  } else if constexpr (W == Wave::Square) {
    double half = phase + 0.5;
    if (half >= 1.0) half -= 1.0;
    // Two edges per cycle: the rising one at phase 0 is corrected with a plus, the falling one
    // half a cycle later with a minus, using a phase shifted so that this edge sits at 0.
    return (phase < 0.5 ? 1.0 : -1.0) + blep(phase, dt) - blep(half, dt);
  } else if constexpr (W == Wave::Triangle) {  // starts at zero, rising
    // The quarter-cycle shift puts the start on the zero crossing: phase 0 gives p = 0.25 and a
    // value of 0, phase 0.25 gives the top, 1.
    double p = phase + 0.25;
    if (p >= 1.0) p -= 1.0;
    return 1.0 - 4.0 * std::abs(p - 0.5);
  } else {
    return 2.0 * phase - 1.0 - blep(phase, dt);
  }
}

// Pitch bends change slowly; working them out every few samples is cheaper
// and sounds the same.
constexpr long long kControlStep = 16;

// One note's samples, written a range at a time: its oscillators' phases and
// pitch carry over from one range to the next.
class EventRender {
 public:
  // Keeps pointers to the voice, the noise stream and the output buffer, so all three must outlive
  // it.
  EventRender(const Voice& v, Event e, int rate, Noise& noise, std::vector<double>& out)
      : v_(&v), e_(std::move(e)), sr_(rate), noise_(&noise), out_(&out) {
    const double span = e_.held + e_.release;
    const auto n = static_cast<long long>(out.size());
    // Rounded up to the first sample at or after the start. The end is cut at the buffer, and a
    // note wholly past it gets a length of 0, for which ClipRender queues no pass.
    first_ = std::max(0LL, static_cast<long long>(std::ceil(e_.start * sr_)));
    last_ = std::max(first_, std::min(n, static_cast<long long>(std::ceil((e_.start + span) * sr_))));
    // The floor keeps retune from dividing by 0 for a note that is all release.
    slideTime_ = v.slideTime > 0 ? v.slideTime : std::max(e_.held, 1e-6);
    // When nothing bends the pitch, the steps set by the retune call below hold for the whole note
    // and runAs never works them out again.
    bends_ = v.slide != 0 || v.vibrato.depth > 0 || e_.pitchShift != 0;
    // Every shape starts at a zero crossing (the saw at mid-ramp); the square cannot.
    phase_.assign(e_.frequencies.size(), v.wave == Wave::Saw ? 0.5 : 0.0);
    step_.resize(e_.frequencies.size());
    if (v.wave != Wave::Noise) retune(0, step_);
  }
  long long length() const { return last_ - first_; }
  // Samples [first + from, first + to).
  void run(long long from, long long to) {
    switch (v_->wave) {
      case Wave::Sine: return runAs<Wave::Sine>(first_ + from, first_ + to);
      case Wave::Square: return runAs<Wave::Square>(first_ + from, first_ + to);
      case Wave::Triangle: return runAs<Wave::Triangle>(first_ + from, first_ + to);
      case Wave::Saw: return runAs<Wave::Saw>(first_ + from, first_ + to);
      case Wave::Noise: return runAs<Wave::Noise>(first_ + from, first_ + to);
    }
  }

 private:
  static constexpr double kMaxStep = 0.45;  // cycles per sample: keep every partial below Nyquist

  // Adds up all bends in semitones before turning them into a ratio, 12 semitones being a factor
  // of 2. A slide of -12 over 0.5 s stands at -6 after 0.25 s, a ratio of about 0.71, and stays at
  // -12 once the time is up.
  void retune(double t, std::vector<double>& step) const {
    double ratio = 1.0;
    if (bends_) {
      const double semis = e_.pitchShift + v_->slide * std::min(1.0, t / slideTime_) +
                           v_->vibrato.depth * std::sin(kTwoPi * v_->vibrato.rate * t);
      ratio = std::exp2(semis / 12.0);
    }
    for (std::size_t k = 0; k < step.size(); ++k) step[k] = std::min(e_.frequencies[k] * ratio / sr_, kMaxStep);
  }

  // The loop reads locals only: the stores to `out` could otherwise alias
  // every member, which would be read again each sample.
  template <Wave W>
  void runAs(long long begin, long long end) {
    double* out = out_->data();
    const Envelope env = v_->envelope;
    const double sr = sr_, start = e_.start, held = e_.held, release = e_.release, velocity = e_.velocity;
    const long long first = first_;
    const bool bends = bends_;
    // Stream, phases and steps are taken out here and must be put back after the loop; otherwise
    // the next range would repeat the noise or start without oscillators.
    Noise noise = *noise_;
    std::vector<double> phase = std::move(phase_), step = std::move(step_);
    for (long long i = begin; i < end; ++i) {
      const double t = static_cast<double>(i) / sr - start;
      const double level = envelopeAt(env, t, held, release) * velocity;
      double s = 0;
      if constexpr (W == Wave::Noise) {
        s = noise.bipolar();
      } else {
        // Counted from the note's first sample, not from `begin`, so the pitch is updated at the
        // same samples however the note is cut into ranges.
        if (bends && (i - first) % kControlStep == 0) retune(t, step);
        for (std::size_t k = 0; k < phase.size(); ++k) {
          s += shape<W>(phase[k], step[k]);
          phase[k] += step[k];
          // One subtraction is enough, since a step is at most 0.45 of a cycle.
          if (phase[k] >= 1.0) phase[k] -= 1.0;
        }
      }
      // Added, not stored, because notes and repeats may overlap. A chord is not divided by its
      // number of tones either; the final scaling deals with sums that grow too loud.
      out[static_cast<std::size_t>(i)] += s * level;
    }
    phase_ = std::move(phase);
    step_ = std::move(step);
    *noise_ = noise;
  }

  const Voice* v_;
  Event e_;
  double sr_;
  Noise* noise_;
  std::vector<double>* out_;
  long long first_ = 0, last_ = 0;
  double slideTime_ = 0;
  bool bends_ = false;
  std::vector<double> phase_, step_;
};

// Amplitude modulation over a voice, a range at a time.
class TremoloRender {
 public:
  TremoloRender(const Tremolo& tr, int rate, Noise& rng) : tr_(tr), sr_(rate) {
    // Random levels at `rate` knots per second, eased from one to the next.
    if (tr.random) {
      // Samples between two random levels: 9600 for a rate of 5 at 48000 Hz. The division needs a
      // rate above 0, so active() must be asked before an object is made.
      step_ = sr_ / tr.rate;
      from_ = rng.unit();
      to_ = rng.unit();
    }
    rng_ = &rng;
  }
  static bool active(const Tremolo& tr) { return tr.depth > 0 && tr.rate > 0; }
  // On locals, as EventRender::runAs.
  void run(std::vector<double>& buf, std::size_t begin, std::size_t end) {
    const double rate = tr_.rate, depth = tr_.depth, sr = sr_;
    if (!tr_.random) {
      for (std::size_t i = begin; i < end; ++i) {
        // Time counts from the start of the clip, not of each note, so all notes of the voice
        // share one wave. With a depth of 0.5 the level swings between 0.5 and 1.
        const double m = 0.5 + 0.5 * std::sin(kTwoPi * rate * static_cast<double>(i) / sr);
        buf[i] *= 1.0 - depth * m;
      }
      return;
    }
    const double step = step_;
    double from = from_, to = to_, knot = knot_;
    Noise rng = *rng_;
    for (std::size_t i = begin; i < end; ++i) {
      while (static_cast<double>(i) >= knot + step) {
        knot += step;
        from = to;
        to = rng.unit();
      }
      const double x = (static_cast<double>(i) - knot) / step;
      // The cubic is flat at both ends, so the level passes through each knot without a kink. Here
      // 1 means full level and 0 the deepest dip, the reverse of the sine case above.
      const double m = from + (to - from) * x * x * (3.0 - 2.0 * x);
      buf[i] *= 1.0 - depth * (1.0 - m);
    }
    from_ = from, to_ = to, knot_ = knot;
    *rng_ = rng;
  }

 private:
  Tremolo tr_;
  double sr_;
  Noise* rng_ = nullptr;
  double step_ = 0, from_ = 0, to_ = 0, knot_ = 0;
};

// Two-pole state-variable filter, Butterworth damping.
class Filter {
 public:
  Filter(double cutoff, int rate) {
    // The tangent below shoots up towards half the sample rate, so the cutoff is held under it:
    // 20000 Hz at a rate of 8000 becomes 3600.
    const double fc = std::min(cutoff, 0.45 * rate);
    const double g = std::tan(std::numbers::pi * fc / rate);
    a1_ = 1.0 / (1.0 + g * (g + kDamp));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  // Returns {lowpass, highpass} of x.
  std::pair<double, double> step(double x) {
    // Most of a sparse voice is silence; skip the arithmetic once at rest.
    if (x == 0 && std::abs(ic1_) + std::abs(ic2_) < 1e-15) return {0.0, 0.0};
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    // The highpass is what remains of the input once the damped band part and the lowpass are
    // taken away, so one update of the two memories serves both outputs.
    return {v2, x - kDamp * v1 - v2};
  }

 private:
  static constexpr double kDamp = std::numbers::sqrt2;  // 1 / Q, Q = 0.707
  double a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- public

double noteFrequency(std::string_view name) {
  // Semitones above C, indexed from the letter A. A and B come out highest because an octave's
  // number changes at C.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  auto bad = [&]() -> SynthError {
    return SynthError("bad note name '" + std::string(name) + "' (like C4, F#3, Bb2)");
  };
  if (name.size() < 2) throw bad();
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') throw bad();
  int semi = kSemitone[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semi;
    ++i;
  } else if (name[i] == 'b') {
    --semi;
    ++i;
  }
  const auto rest = name.substr(i);
  int octave = 0;
  const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), octave);
  // The octave must use up the rest of the name, so "C4x" is refused, and so is a bare "C#" with
  // no octave.
  if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size() || octave < -1 || octave > 9)
    throw bad();
  // A4 gives 5 * 12 + 9 = 69 and so 440 Hz; C4 gives 60, about 261.6 Hz. A sharp or flat may cross
  // the octave without special care: "Cb4" is 59, the same as "B3".
  const int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::exp2((midi - 69) / 12.0);
}

ClipRecipe parseClipRecipe(const nlohmann::json& j, const std::string& name) {
  try {
    return parseRecipe(j, name);
  } catch (const FieldError& e) {
    throw SynthError(name + ": " + e.message);
  }
}

ClipRecipe loadClipRecipe(const std::string& path) {
  std::ifstream in;
  if (const std::string why = openRegular(in, path); !why.empty()) throw SynthError(path + ": cannot read the file: " + why);
  std::stringstream text;
  text << in.rdbuf();
  json j;
  try {
    // The last two arguments make bad input throw and let recipes contain comments, which plain
    // JSON does not allow.
    j = json::parse(text.str(), nullptr, true, true);
  } catch (const json::exception& e) {
    throw SynthError(path + ": not valid JSON: " + e.what());
  }
  try {
    // The clip is named after its file, without folder or extension: "sounds/rain.json" becomes
    // "rain".
    return parseRecipe(j, std::filesystem::path(path).stem().string());
  } catch (const FieldError& e) {
    throw SynthError(path + ": " + e.message);
  }
}

double ClipBuffer::seconds() const {
  // Also keeps an unfilled buffer from dividing by 0. `samples` counts every channel, so 96000
  // samples in two channels at 48000 Hz last 1 s.
  if (sampleRate <= 0 || channels <= 0) return 0;
  return static_cast<double>(samples.size()) / (static_cast<double>(sampleRate) * channels);
}

// The work is a list of passes, each over a range of samples and run in
// order; a pass's state (an oscillator's phase, a filter's memory, a random
// stream) lives in its closure, so that it may stop after any sample and go
// on from the next one with exactly the same arithmetic.
struct ClipRender::Pass {
  // `run` gets consecutive ranges that together cover 0 to `length`. A pass of length 0 is still
  // run once, which suits a one-off action.
  std::size_t length;
  std::function<void(std::size_t, std::size_t)> run;
};

// One stream for the noise wave and one for random tremolo, so that neither shifts the other's
// draws. The renderers hold pointers to them, so each pair is allocated on its own and stays put
// when the list of pairs moves.
struct ClipRender::Streams {
  Noise noise, wobble;
};

// The queued closures hold `this`, so the object must stay at the same address until the work is
// finished.
ClipRender::ClipRender(const ClipRecipe& r, int sampleRate) : recipe_(r), rate_(sampleRate) {
  if (sampleRate < 8000 || sampleRate > 192000)
    throw SynthError(r.name + ": sample rate must be between 8000 and 192000 (got " + std::to_string(sampleRate) + ")");
  if (!(r.duration > 0)) throw SynthError(r.name + ": duration must be above 0");

  const auto n = static_cast<std::size_t>(std::llround(r.duration * sampleRate));
  mix_.assign(n, 0.0);
  voice_.resize(n);
  streams_.reserve(recipe_.voices.size());
  for (std::size_t vi = 0; vi < recipe_.voices.size(); ++vi) {
    const Voice& v = recipe_.voices[vi];
    // Used up right here: voiceEvents draws all the jitter while planning, so this stream need not
    // live on.
    Noise timing = streamFor(r.seed, vi, 1);
    streams_.push_back(std::make_unique<Streams>(Streams{streamFor(r.seed, vi, 2), streamFor(r.seed, vi, 3)}));
    Streams& st = *streams_.back();
    // All voices share this one buffer and their notes add to it, so it must be emptied before
    // each voice.
    passes_.push_back({n, [this](std::size_t b, std::size_t e) { std::fill(voice_.begin() + b, voice_.begin() + e, 0.0); }});
    for (auto& ev : voiceEvents(v, timing)) {
      auto note = std::make_shared<EventRender>(v, std::move(ev), sampleRate, st.noise, voice_);
      if (note->length() > 0)
        passes_.push_back({static_cast<std::size_t>(note->length()), [note](std::size_t b, std::size_t e) {
                             note->run(static_cast<long long>(b), static_cast<long long>(e));
                           }});
    }
    if (TremoloRender::active(v.tremolo)) {
      auto tr = std::make_shared<TremoloRender>(v.tremolo, sampleRate, st.wobble);
      passes_.push_back({n, [this, tr](std::size_t b, std::size_t e) { tr->run(voice_, b, e); }});
    }
    // A filter runs on a local copy of its memory: in the closure, every
    // store to a sample could alias it.
    auto filter = [&](double cutoff, bool low) {
      // The filter's memory lives in the closure and is written back after each range, so the next
      // range carries on without a jump.
      passes_.push_back({n, [this, low, f = Filter(cutoff, sampleRate)](std::size_t b, std::size_t e) mutable {
                           Filter g = f;
                           double* s = voice_.data();
                           for (std::size_t i = b; i < e; ++i) {
                             const auto [lowpassed, highpassed] = g.step(s[i]);
                             s[i] = low ? lowpassed : highpassed;
                           }
                           f = g;
                         }});
    };
    // Both may be set, which leaves the band between them. Filters come after the tremolo, so they
    // work on the modulated sound.
    if (v.highpass > 0) filter(v.highpass, false);
    if (v.lowpass > 0) filter(v.lowpass, true);
    passes_.push_back({n, [this, volume = v.volume](std::size_t b, std::size_t e) {
                         double* m = mix_.data();
                         const double* s = voice_.data();
                         for (std::size_t i = b; i < e; ++i) m[i] += s[i] * volume;
                       }});
  }
  if (r.echo) addEcho(*r.echo);

  // Fade the edges: a cut tail (or a loop's seam) must not click.
  const std::size_t fade = std::min(n / 4, static_cast<std::size_t>(kEdgeFade * sampleRate));
  // The factor is 0 at i = 0, so the very last sample is silent. Only a loop is faded at its start
  // as well; a one-shot clip keeps its attack. The limit of a quarter of the clip keeps the two
  // fades apart in very short clips.
  passes_.push_back({fade, [this, fade, n](std::size_t b, std::size_t e) {
                       for (std::size_t i = b; i < e; ++i) {
                         const double k = static_cast<double>(i) / static_cast<double>(fade);
                         mix_[n - 1 - i] *= k;
                         if (recipe_.loop) mix_[i] *= k;
                       }
                     }});
  // Measures the peak after the gain and keeps it across steps. The scaling needs the peak of the
  // whole clip, so it has to be a pass of its own that starts after this one has ended.
  passes_.push_back({n, [this](std::size_t b, std::size_t e) {
                       const double gain = recipe_.gain;
                       double peak = peak_;
                       double* m = mix_.data();
                       for (std::size_t i = b; i < e; ++i) {
                         m[i] *= gain;
                         peak = std::max(peak, std::abs(m[i]));
                       }
                       peak_ = peak;
                     }});
  out_.sampleRate = sampleRate;
  out_.loop = r.loop;
  out_.samples.resize(n);
  passes_.push_back({n, [this](std::size_t b, std::size_t e) {
                       // A peak of 1.4 gives a scale of 0.7 for the whole clip, which keeps the
                       // balance between loud and soft parts. `peak_` is read when the pass runs,
                       // as it is not known yet while planning.
                       const double scale = peak_ > kPeak ? kPeak / peak_ : 1.0;
                       float* out = out_.samples.data();
                       const double* m = mix_.data();
                       for (std::size_t i = b; i < e; ++i) out[i] = static_cast<float>(m[i] * scale);
                     }});
}

ClipRender::~ClipRender() = default;

// Feedback delay. A looping clip is treated as endless: the echo of its end
// sounds at its start, found by running the delay over the clip a few times.
void ClipRender::addEcho(const Echo& e) {
  const std::size_t n = mix_.size();
  const auto d = static_cast<std::size_t>(std::lround(e.delay * rate_));
  // A delay that rounds to no samples or to the whole clip adds no echo, and the indexes below
  // rely on 0 < d < n.
  if (d == 0 || d >= n || e.mix <= 0) return;
  const bool loop = recipe_.loop;
  int passes = 1;
  if (loop && e.feedback > 0) {
    // What is left of an echo after one trip round the clip decides how often to go round before
    // the rest is below 1e-5. With a feedback of 0.5 and a delay of a quarter of the clip it is
    // 0.5^4 = 0.0625, so 5 trips and one more make 6. If the power underflows to 0 its logarithm
    // is no use, and 2 passes do.
    const double perPass = std::pow(e.feedback, static_cast<double>(n) / static_cast<double>(d));
    passes = perPass <= 0 ? 2 : std::clamp(static_cast<int>(std::ceil(std::log(1e-5) / std::log(perPass))) + 1, 2, 64);
  }
  // Given length 0 so that step() runs it once, and the memory is taken only when the echo's turn
  // comes.
  passes_.push_back({0, [this, n](std::size_t, std::size_t) { wet_.assign(n, 0.0); }});
  for (int p = 0; p < passes; ++p)
    passes_.push_back({n, [this, n, d, loop, feedback = e.feedback](std::size_t b, std::size_t end) {
                         double* wet = wet_.data();
                         const double* m = mix_.data();
                         for (std::size_t i = b; i < end; ++i) {
                           if (i >= d) {
                             // `wet[i - d]` was already renewed in this pass, which is how one
                             // sound comes back again and again, weaker by the feedback each time.
                             wet[i] = m[i - d] + feedback * wet[i - d];
                           } else if (loop) {
                             // Reads ahead of i, at a place this pass has not reached yet, so it
                             // finds the value of the pass before, or 0 in the first.
                             wet[i] = m[i + n - d] + feedback * wet[i + n - d];  // last pass's tail
                           }
                         }
                       }});
  passes_.push_back({n, [this, mix = e.mix](std::size_t b, std::size_t end) {
                       for (std::size_t i = b; i < end; ++i) mix_[i] += mix * wet_[i];
                     }});
}

// Spends at most `samples` samples of work and returns true once no pass is left. With passes of
// 100 and 50 and a budget of 120 it finishes the first, does 20 of the second and returns false;
// the next call goes on from there.
bool ClipRender::step(std::size_t samples) {
  while (pass_ < passes_.size()) {
    Pass& p = passes_[pass_];
    // Compares what is left with the budget, because adding the budget to `at_` first would
    // overflow for the huge value renderClip passes.
    const std::size_t to = p.length - at_ > samples ? at_ + samples : p.length;
    if (to > at_ || p.length == 0) p.run(at_, to);
    samples -= to - at_;
    at_ = to;
    if (at_ < p.length) return false;
    ++pass_;
    at_ = 0;
    if (samples == 0 && pass_ < passes_.size()) return false;
  }
  return true;
}

bool ClipRender::done() const { return pass_ == passes_.size(); }

double ClipRender::progress() const {
  // Counts finished passes, whatever their length, so it moves in jumps and not evenly with time.
  return passes_.empty() ? 1.0 : static_cast<double>(pass_) / static_cast<double>(passes_.size());
}

// To be called once, after done() is true: it empties the working buffers that unfinished passes
// would still write to, and moves the result out.
ClipBuffer ClipRender::take() {
  mix_ = {};
  voice_ = {};
  wet_ = {};
  return std::move(out_);
}

ClipBuffer renderClip(const ClipRecipe& r, int sampleRate) {
  ClipRender render(r, sampleRate);
  // A budget larger than any clip needs, so a single call runs every pass to its end.
  render.step(std::numeric_limits<std::size_t>::max());
  return render.take();
}

}  // namespace gf
