#include "platform/synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <sstream>

#include "platform/format.h"

namespace gf {

namespace {

using nlohmann::json;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPeak = 0.98;
// Shorter attacks or releases than this click audibly.
constexpr double kMinEdge = 0.002;
constexpr double kEdgeFade = 0.005;

// ---------------------------------------------------------------- errors

// Thrown inside the parser with just the field path; the public entry points
// put the clip name or file path in front.
struct FieldError {
  std::string message;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw FieldError{where.empty() ? what : where + ": " + what};
}

std::string join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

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

double getNumber(const json& o, const char* key, const std::string& path, double def) {
  const auto it = o.find(key);
  if (it == o.end()) return def;
  if (!it->is_number()) fail(join(path, key), std::string("expected a number, got ") + it->type_name());
  return it->get<double>();
}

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
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
  double bipolar() { return unit() * 2.0 - 1.0; }

 private:
  std::uint64_t state_;
};

// Each voice gets its own streams, so editing one voice leaves the others'
// noise untouched.
Noise streamFor(std::uint64_t seed, std::size_t voice, std::uint64_t purpose) {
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

bool parseDecimal(std::string_view s, double& out) {
  const auto v = readDouble(s);
  if (v) out = *v;
  return v.has_value();
}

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
    if (!noise) fail(where, "'x' is a pitchless hit, only for noise voices, in " + quoted);
  } else {
    if (noise) fail(where, "noise has no pitch; write 'x BEATS' for a hit, got " + quoted);
    for (auto name : splitOn(w[0], '+')) {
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
  const auto c = count->get<long long>();
  if (c < 1 || c > 100000) fail(join(path, "count"), "must be between 1 and 100000 (got " + std::to_string(c) + ")");
  r.count = static_cast<int>(c);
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

double parseCutoff(const json& o, const char* key, const std::string& path) {
  const double f = getNumber(o, key, path, 0);
  if (f != 0) within(f, 10, 20000, join(path, key));
  return f;
}

// Seconds one copy of the voice lasts, release included.
double copySpan(const Voice& v) {
  if (v.notes.empty()) return v.length + v.envelope.release;
  double beats = 0;
  for (const auto& n : v.notes) beats += n.beats;
  return beats * 60.0 / v.bpm;
}

double copyInterval(const Voice& v) { return v.repeat.every > 0 ? v.repeat.every : copySpan(v); }

Voice parseVoice(const json& j, const std::string& path, const ClipRecipe& clip, double clipBpm) {
  requireObject(j, path);
  checkKeys(j, path,
            {"wave", "volume", "frequency", "notes", "bpm", "gate", "start", "length", "envelope", "slide",
             "slide_time", "vibrato", "tremolo", "lowpass", "highpass", "repeat"});
  Voice v;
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

  v.bpm = getNumber(j, "bpm", path, clipBpm);
  within(v.bpm, 1, 2000, join(path, "bpm"));
  v.gate = getNumber(j, "gate", path, v.gate);
  if (!(v.gate > 0 && v.gate <= 1)) fail(join(path, "gate"), "must be above 0 and at most 1 (got " + num(v.gate) + ")");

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
  v.slideTime = getNumber(j, "slide_time", path, 0);
  atLeast(v.slideTime, 0, join(path, "slide_time"));

  if (j.contains("vibrato")) {
    const auto p = join(path, "vibrato");
    const auto& o = requireObject(j["vibrato"], p);
    checkKeys(o, p, {"rate", "depth"});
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
    if (!j["seed"].is_number_unsigned()) fail("seed", "expected a whole number of at least 0");
    r.seed = j["seed"].get<std::uint64_t>();
  }

  if (!j.contains("voices")) fail("voices", "missing (the list of sounds to mix)");
  const auto& vs = j["voices"];
  if (!vs.is_array() || vs.empty()) fail("voices", "expected a non-empty list of voices");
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
    within(e.feedback, 0, 0.95, "echo.feedback");
    within(e.mix, 0, 1, "echo.mix");
    r.echo = e;
  }
  return r;
}

// ---------------------------------------------------------------- rendering

struct Event {
  double start = 0;
  double held = 0;
  double release = 0;
  std::vector<double> frequencies;
  double velocity = 1;
  double pitchShift = 0;  // semitones
};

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
        const double release = std::min(v.envelope.release, sound);
        one.push_back({at, sound - release, release, n.frequencies, n.velocity, 0});
      }
      at += slot;
    }
  }
  std::vector<Event> all;
  const double every = copyInterval(v);
  for (int c = 0; c < v.repeat.count; ++c) {
    const double offset = v.start + c * every + (v.repeat.jitter > 0 ? v.repeat.jitter * rng.unit() : 0.0);
    const double shift = v.repeat.pitchJitter > 0 ? v.repeat.pitchJitter * rng.bipolar() : 0.0;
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
  auto sustained = [&](double x) {
    if (x < e.attack) return x / e.attack;
    if (x < e.attack + e.decay) {
      const double k = 1.0 - (x - e.attack) / e.decay;
      return e.sustain + (1.0 - e.sustain) * k * k;
    }
    return e.sustain;
  };
  if (t < held) return sustained(t);
  const double k = 1.0 - (t - held) / release;
  return k <= 0 ? 0.0 : sustained(held) * k * k;
}

// Band-limited step correction for the square and saw edges (the naive
// shapes alias into a harsh buzz on high notes).
double blep(double phase, double dt) {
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
    return (phase < 0.5 ? 1.0 : -1.0) + blep(phase, dt) - blep(half, dt);
  } else if constexpr (W == Wave::Triangle) {  // starts at zero, rising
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

template <Wave W>
void renderEventAs(const Voice& v, const Event& e, int rate, Noise& noise, std::vector<double>& out) {
  const double sr = rate;
  const double span = e.held + e.release;
  const auto n = static_cast<long long>(out.size());
  const long long first = std::max(0LL, static_cast<long long>(std::ceil(e.start * sr)));
  const long long last = std::min(n, static_cast<long long>(std::ceil((e.start + span) * sr)));
  if (first >= last) return;

  const double slideTime = v.slideTime > 0 ? v.slideTime : std::max(e.held, 1e-6);
  const bool bends = v.slide != 0 || v.vibrato.depth > 0 || e.pitchShift != 0;
  const double maxStep = 0.45;  // cycles per sample: keep every partial below Nyquist
  // Every shape starts at a zero crossing (the saw at mid-ramp); the square cannot.
  std::vector<double> phase(e.frequencies.size(), W == Wave::Saw ? 0.5 : 0.0);
  std::vector<double> step(e.frequencies.size());
  auto retune = [&](double t) {
    double ratio = 1.0;
    if (bends) {
      const double semis = e.pitchShift + v.slide * std::min(1.0, t / slideTime) +
                           v.vibrato.depth * std::sin(kTwoPi * v.vibrato.rate * t);
      ratio = std::exp2(semis / 12.0);
    }
    for (std::size_t k = 0; k < step.size(); ++k) step[k] = std::min(e.frequencies[k] * ratio / sr, maxStep);
  };
  if constexpr (W != Wave::Noise) retune(0);

  for (long long i = first; i < last; ++i) {
    const double t = static_cast<double>(i) / sr - e.start;
    const double level = envelopeAt(v.envelope, t, e.held, e.release) * e.velocity;
    double s = 0;
    if constexpr (W == Wave::Noise) {
      s = noise.bipolar();
    } else {
      if (bends && (i - first) % kControlStep == 0) retune(t);
      for (std::size_t k = 0; k < phase.size(); ++k) {
        s += shape<W>(phase[k], step[k]);
        phase[k] += step[k];
        if (phase[k] >= 1.0) phase[k] -= 1.0;
      }
    }
    out[static_cast<std::size_t>(i)] += s * level;
  }
}

void renderEvent(const Voice& v, const Event& e, int rate, Noise& noise, std::vector<double>& out) {
  switch (v.wave) {
    case Wave::Sine: return renderEventAs<Wave::Sine>(v, e, rate, noise, out);
    case Wave::Square: return renderEventAs<Wave::Square>(v, e, rate, noise, out);
    case Wave::Triangle: return renderEventAs<Wave::Triangle>(v, e, rate, noise, out);
    case Wave::Saw: return renderEventAs<Wave::Saw>(v, e, rate, noise, out);
    case Wave::Noise: return renderEventAs<Wave::Noise>(v, e, rate, noise, out);
  }
}

void applyTremolo(const Tremolo& tr, int rate, Noise& rng, std::vector<double>& buf) {
  if (tr.depth <= 0 || tr.rate <= 0) return;
  const double sr = rate;
  if (!tr.random) {
    for (std::size_t i = 0; i < buf.size(); ++i) {
      const double m = 0.5 + 0.5 * std::sin(kTwoPi * tr.rate * static_cast<double>(i) / sr);
      buf[i] *= 1.0 - tr.depth * m;
    }
    return;
  }
  // Random levels at `rate` knots per second, eased from one to the next.
  const double step = sr / tr.rate;
  double from = rng.unit(), to = rng.unit();
  double knot = 0;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    while (static_cast<double>(i) >= knot + step) {
      knot += step;
      from = to;
      to = rng.unit();
    }
    const double x = (static_cast<double>(i) - knot) / step;
    const double m = from + (to - from) * x * x * (3.0 - 2.0 * x);
    buf[i] *= 1.0 - tr.depth * (1.0 - m);
  }
}

// Two-pole state-variable filter, Butterworth damping.
class Filter {
 public:
  Filter(double cutoff, int rate) {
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
    return {v2, x - kDamp * v1 - v2};
  }

 private:
  static constexpr double kDamp = std::numbers::sqrt2;  // 1 / Q, Q = 0.707
  double a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

void applyFilters(const Voice& v, int rate, std::vector<double>& buf) {
  if (v.highpass > 0) {
    Filter f(v.highpass, rate);
    for (auto& s : buf) s = f.step(s).second;
  }
  if (v.lowpass > 0) {
    Filter f(v.lowpass, rate);
    for (auto& s : buf) s = f.step(s).first;
  }
}

// Feedback delay. A looping clip is treated as endless: the echo of its end
// sounds at its start, found by running the delay over the clip a few times.
void applyEcho(const Echo& e, bool loop, int rate, std::vector<double>& buf) {
  const std::size_t n = buf.size();
  const auto d = static_cast<std::size_t>(std::lround(e.delay * rate));
  if (d == 0 || d >= n || e.mix <= 0) return;
  std::vector<double> wet(n, 0.0);
  int passes = 1;
  if (loop && e.feedback > 0) {
    const double perPass = std::pow(e.feedback, static_cast<double>(n) / static_cast<double>(d));
    passes = perPass <= 0 ? 2 : std::clamp(static_cast<int>(std::ceil(std::log(1e-5) / std::log(perPass))) + 1, 2, 64);
  }
  for (int p = 0; p < passes; ++p) {
    for (std::size_t i = 0; i < n; ++i) {
      if (i >= d) {
        wet[i] = buf[i - d] + e.feedback * wet[i - d];
      } else if (loop) {
        wet[i] = buf[i + n - d] + e.feedback * wet[i + n - d];  // last pass's tail
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) buf[i] += e.mix * wet[i];
}

}  // namespace

// ---------------------------------------------------------------- public

double noteFrequency(std::string_view name) {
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
  if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size() || octave < -1 || octave > 9)
    throw bad();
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
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SynthError(path + ": cannot read the file");
  std::stringstream text;
  text << in.rdbuf();
  json j;
  try {
    j = json::parse(text.str(), nullptr, true, true);
  } catch (const json::exception& e) {
    throw SynthError(path + ": not valid JSON: " + e.what());
  }
  try {
    return parseRecipe(j, std::filesystem::path(path).stem().string());
  } catch (const FieldError& e) {
    throw SynthError(path + ": " + e.message);
  }
}

double ClipBuffer::seconds() const {
  if (sampleRate <= 0 || channels <= 0) return 0;
  return static_cast<double>(samples.size()) / (static_cast<double>(sampleRate) * channels);
}

ClipBuffer renderClip(const ClipRecipe& r, int sampleRate) {
  if (sampleRate < 8000 || sampleRate > 192000)
    throw SynthError(r.name + ": sample rate must be between 8000 and 192000 (got " + std::to_string(sampleRate) + ")");
  if (!(r.duration > 0)) throw SynthError(r.name + ": duration must be above 0");

  const auto n = static_cast<std::size_t>(std::llround(r.duration * sampleRate));
  std::vector<double> mix(n, 0.0), voice(n);
  for (std::size_t vi = 0; vi < r.voices.size(); ++vi) {
    const Voice& v = r.voices[vi];
    Noise timing = streamFor(r.seed, vi, 1), noise = streamFor(r.seed, vi, 2), wobble = streamFor(r.seed, vi, 3);
    std::fill(voice.begin(), voice.end(), 0.0);
    for (const auto& e : voiceEvents(v, timing)) renderEvent(v, e, sampleRate, noise, voice);
    applyTremolo(v.tremolo, sampleRate, wobble, voice);
    applyFilters(v, sampleRate, voice);
    for (std::size_t i = 0; i < n; ++i) mix[i] += voice[i] * v.volume;
  }
  if (r.echo) applyEcho(*r.echo, r.loop, sampleRate, mix);

  // Fade the edges: a cut tail (or a loop's seam) must not click.
  const std::size_t fade = std::min(n / 4, static_cast<std::size_t>(kEdgeFade * sampleRate));
  for (std::size_t i = 0; i < fade; ++i) {
    const double k = static_cast<double>(i) / static_cast<double>(fade);
    mix[n - 1 - i] *= k;
    if (r.loop) mix[i] *= k;
  }

  double peak = 0;
  for (auto& s : mix) {
    s *= r.gain;
    peak = std::max(peak, std::abs(s));
  }
  const double scale = peak > kPeak ? kPeak / peak : 1.0;

  ClipBuffer out;
  out.sampleRate = sampleRate;
  out.loop = r.loop;
  out.samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) out.samples[i] = static_cast<float>(mix[i] * scale);
  return out;
}

}  // namespace gf
