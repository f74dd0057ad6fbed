/*
 * Turns scene files into game objects in stages. SceneLibrary finds files by scene name and caches
 * their text and parsed JSON. The SceneBuild constructor then expands templates into a flat list
 * of nodes, converts field values, resolves references to node indexes and checks the whole. After
 * that, step creates one object for each node, a few at a time if wanted, and take fills in the
 * references and hands the objects over. Parents stand before their children in the node list,
 * which the building relies on. Faults in field values are gathered and thrown together, while
 * structural faults end the load at once.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/anim.h"
#include "platform/components.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/synth.h"
#include "platform/text_file.h"
#include "platform/world.h"

namespace gf {

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string composeMessage(const std::string& file, int line, const std::string& obj, const std::string& field,
                           const std::string& what) {
  std::string m = file;
  if (line > 0) m += ":" + std::to_string(line);
  m += ": ";
  if (!obj.empty()) m += "object '" + obj + "': ";
  if (!field.empty()) m += "field '" + field + "': ";
  // Names come from files and command lines: what they hold is shown, never
  // sent to the terminal.
  return escapeText(m + shortenWords(what));
}

std::string listed(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

// Neither '/' nor '.' passes, so a library name put into a path stays one file name. Bytes from
// 0x80 up pass, which admits letters written in UTF-8. The parameter is an unsigned char because
// isalnum is undefined for negative values.
bool safeName(const std::string& n) {
  if (n.empty()) return false;
  return std::all_of(n.begin(), n.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c >= 0x80;
  });
}

}  // namespace

// The base class is initialised before the members, so the message is composed while the strings
// still hold their text; only then are they moved from.
SceneError::SceneError(std::string f, int ln, std::string obj, std::string fld, const std::string& what)
    : std::runtime_error(composeMessage(f, ln, obj, fld, what)),
      file(std::move(f)), objectPath(std::move(obj)), field(std::move(fld)), line(ln) {}

namespace {

// A static inside a function exists from the first call on, so registerSceneKind works during
// static initialisation of other files.
std::map<std::string, SceneConverter>& sceneKinds() {
  static std::map<std::string, SceneConverter> kinds;
  return kinds;
}

// The registered kind a file's name ends in, if any.
const std::pair<const std::string, SceneConverter>* kindOf(const fs::path& p) {
  // A plain .json file is read directly, so a registered kind whose name ends in .json would never
  // be chosen.
  if (p.extension() == ".json") return nullptr;
  const std::string file = p.filename().string();
  // The file name must be longer than the ending, so a scene name is never empty. If several
  // endings match, the first in the map's order is taken.
  for (const auto& k : sceneKinds())
    if (file.size() > k.first.size() && file.compare(file.size() - k.first.size(), k.first.size(), k.first) == 0)
      return &k;
  return nullptr;
}

// The scene name a file gives, or nothing for a file that is not a scene.
std::optional<std::string> sceneNameOf(const fs::path& p) {
  if (p.extension() == ".json") return p.stem().string();
  if (const auto* k = kindOf(p)) {
    const std::string file = p.filename().string();
    // With a registered ending ".level.txt", the file "cave.level.txt" gives the scene name
    // "cave".
    return file.substr(0, file.size() - k->first.size());
  }
  return std::nullopt;
}

}  // namespace

namespace {
std::map<std::string, DataFileCheck>& dataFileTable() {
  static std::map<std::string, DataFileCheck> files;
  return files;
}
}  // namespace

// Registering a file name again replaces its check. SceneLibrary::index leaves out files with a
// registered name, whatever folder they are in.
bool registerDataFile(const std::string& fileName, DataFileCheck check) {
  dataFileTable()[fileName] = std::move(check);
  return true;
}

const std::map<std::string, DataFileCheck>& dataFiles() { return dataFileTable(); }

bool registerSceneKind(const std::string& extension, SceneConverter convert) {
  sceneKinds()[extension] = std::move(convert);
  return true;
}

// Runs once, on the first lookup. A failure is stored and thrown again on every later call, so
// callers never work from a half-filled name table.
void SceneLibrary::index() {
  if (indexError_) throw *indexError_;
  if (indexed_) return;
  for (const auto& dir : dirs_) {
    std::error_code ec;
    // A folder that does not exist is passed over; only one that exists but cannot be read is an
    // error.
    if (!fs::is_directory(dir, ec)) continue;
    std::vector<fs::path> files;
    // A folder that cannot be read is told by its path: a scene in it would
    // go missing without a word.
    auto unreadable = [&](const fs::path& where) {
      indexError_.emplace(where.string(), 0, "", "", "cannot read the folder: " + ec.message());
      throw *indexError_;
    };
    fs::recursive_directory_iterator it(dir, ec);
    if (ec) unreadable(dir);
    // The iterator is advanced by hand because a range-based for loop would throw a filesystem
    // error instead of giving the code needed for a SceneError.
    for (const fs::recursive_directory_iterator end; it != end;) {
      std::error_code kind;
      // Folders named templates are not entered at any depth: what lies there is a library for
      // importLibrary, not a scene.
      if (it->is_directory(kind) && it->path().filename() == "templates") it.disable_recursion_pending();
      else if (it->is_regular_file(kind) && sceneNameOf(it->path()) && !dataFiles().count(it->path().filename().string()))
        files.push_back(it->path());
      // Kept before advancing, because a failed increment turns the iterator into the end
      // iterator, which has no path to report.
      const fs::path at = it->path();
      it.increment(ec);
      if (ec) unreadable(at);
    }
    // Directory order is unspecified. Sorting makes the same file count as the first of two
    // duplicates on every run.
    std::sort(files.begin(), files.end());
    // Within one folder a name is one scene; an earlier folder overrides a later one.
    std::map<std::string, std::string> here;
    for (const auto& p : files) {
      const std::string name = *sceneNameOf(p);
      // Only the name counts, not the subfolder: a/menu.json and b/menu.json under one folder of
      // dirs_ clash.
      if (auto [first, fresh] = here.emplace(name, p.string()); !fresh) {
        indexError_.emplace(p.string(), 1, "", "",
                            "a second scene named '" + name + "' (the first is " + first->second +
                                ":1); scene names are unique within " + dir);
        throw *indexError_;
      }
      // emplace leaves an existing entry alone, which is how an earlier folder wins over a later
      // one.
      byName_.emplace(name, p.string());
    }
  }
  indexed_ = true;
}

std::optional<std::string> SceneLibrary::pathOf(const std::string& name) {
  index();
  auto it = byName_.find(name);
  if (it == byName_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> SceneLibrary::names() {
  index();
  std::vector<std::string> out;
  for (auto& [k, v] : byName_) out.push_back(k);
  return out;
}

const std::string& SceneLibrary::text(const std::string& path) {
  if (auto it = texts_.find(path); it != texts_.end()) return it->second;
  std::ifstream in;
  if (const std::string why = openRegular(in, path); !why.empty()) throw SceneError(path, 0, "", "", why);
  std::string t;
  // The limit is shown in whole MiB: shifting right by 20 divides by 1048576, so 3145728 bytes
  // would read as 3 MiB.
  if (!readAtMost(in, kMaxSceneFileBytes, t))
    throw SceneError(path, 0, "", "", "the file is larger than " + std::to_string(kMaxSceneFileBytes >> 20) + " MiB");
  if (in.bad()) throw SceneError(path, 0, "", "", "cannot read the file");
  return texts_.emplace(path, std::move(t)).first->second;
}

// Each path is parsed or converted once and then answered from parsed_. A failure throws before
// anything is stored, so a later call tries again. Expander keeps pointers into the returned
// document, so an entry must stay in place while a build runs.
const JsonText& SceneLibrary::read(const std::string& path) {
  if (auto it = parsed_.find(path); it != parsed_.end()) return it->second;
  const std::string& t = text(path);
  JsonText doc;
  if (const auto* kind = kindOf(path)) {
    // Lets a converter look up a template by library and name. The first folder that has the
    // library decides: if the template is not in it, the answer is null and later folders are not
    // tried. The call goes back through read, so other files may enter the caches while this one
    // is still being converted.
    const TemplateSource templates = [this](const std::string& library, const std::string& name) -> const json* {
      std::error_code ec;
      for (const auto& dir : dirs_) {
        const std::string candidate = dir + "/templates/" + library + ".json";
        if (!fs::is_regular_file(candidate, ec)) continue;
        const json& j = file(candidate);
        if (!j.is_object() || !j.contains("templates") || !j["templates"].is_object() ||
            !j["templates"].contains(name))
          return nullptr;
        return &j["templates"][name];
      }
      return nullptr;
    };
    doc.value = kind->second(path, t, templates);
  } else {
    try {
      doc = readJsonText(t);
    } catch (const JsonTextError& e) {
      throw SceneError(path, e.line, "", "", e.what());
    }
  }
  return parsed_.emplace(path, std::move(doc)).first->second;
}

const json& SceneLibrary::file(const std::string& path) { return read(path).value; }

// Only a positive answer is remembered. A file that was absent is looked for again on the next
// call, while one found earlier counts as present even if it has since been removed.
bool SceneLibrary::isFile(const std::string& path) {
  if (files_.contains(path)) return true;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  files_.insert(path);
  return true;
}

int SceneLibrary::line(const std::string& path, const json::json_pointer& at) { return read(path).line(at); }

int SceneLibrary::lineOf(const std::string& path, const json& v) { return read(path).lineOf(v); }

// One field value as the scene gives it. Plain values sit in literal, ready to set. References
// keep their JSON in raw until resolveAll turns it into node indexes in refs, and take turns those
// into objects.
struct SceneBuild::FieldSpec {
  const FieldInfo* field = nullptr;
  Value literal;
  bool hasRefs = false;
  json raw;  // kept for references, resolved once every object is known
  // The node at which relative paths in raw start; -1 is the scene root.
  int ctx = -1;
  std::string file;
  int line = 0;
  // Indexes into the node list, in the order of raw, with -1 for a null reference. Empty means not
  // resolved yet.
  std::vector<int> refs;
};

struct SceneBuild::CompSpec {
  const ClassInfo* cls = nullptr;
  std::string file;  // where the component was written
  int line = 0;
  std::string id;  // names one of several components of a class, for `set`
  bool enabled = true;
  std::vector<FieldSpec> fields;
};

// An object before it exists. Parent and children are indexes because the list moves its elements
// as it grows. A parent is added before its children, so parent is always lower than the node's
// own index, or -1 at the root.
struct SceneBuild::Node {
  int parent = -1;
  std::vector<int> children;
  std::string name = "Object";
  std::string tag = "Untagged";
  bool active = true, persistent = false, prototype = false;
  Vec3 pos;
  float rot = 0;
  std::vector<CompSpec> comps;
};

// The working state of one load, gone when the SceneBuild constructor ends; what it leaves behind
// is the node list, which belongs to the SceneBuild. References to nodes must not be held across
// expand or prototype, since both can append to that list.
struct SceneBuild::Expander {
  SceneLibrary& lib;
  AnimLibrary& anims;
  std::vector<Node>& nodes;
  bool withoutPresentation;

  // An unknown class, passed as null, is not left out, so the caller goes on to report it.
  bool leftOut(const ClassInfo* cls) const { return withoutPresentation && cls && cls->presentation; }
  struct Template {
    // Points into the document cached by the SceneLibrary; the template's JSON is not copied.
    const json* def;
    std::string file;
    int line;
  };
  std::map<std::string, Template> templates;
  // The root node of each template expanded for a field, so that all fields naming one template
  // share a single prototype.
  std::map<std::string, int> prototypes;
  // Names of the templates being expanded, outermost first. A name met again while it is still
  // here would recurse without end.
  std::vector<std::string> useStack;
  std::set<std::string> imported;
  // Faults in the values of fields: the load goes on past them, to name them all.
  std::vector<SceneError> problems;

  // Faults are the same when their whole message is, including file, line and object path.
  void note(SceneError e) {
    for (const auto& p : problems)
      if (std::string_view(p.what()) == e.what()) return;  // a template used many times
    problems.push_back(std::move(e));
  }

  // Walks from the node up to its root, putting each parent's name in front, as in
  // "Menu/Panel/Play". For -1 it gives an empty string, which composeMessage leaves out.
  std::string pathOf(int n) const {
    if (n < 0) return "";
    std::string p = nodes[static_cast<std::size_t>(n)].name;
    for (int q = nodes[static_cast<std::size_t>(n)].parent; q >= 0; q = nodes[static_cast<std::size_t>(q)].parent)
      p = nodes[static_cast<std::size_t>(q)].name + "/" + p;
    return p;
  }

  [[noreturn]] void failAt(const std::string& file, int line, int node, const std::string& field,
                           const std::string& what) {
    throw SceneError(file, line, pathOf(node), field, what);
  }
  // At the line of `where`, a value of the file.
  [[noreturn]] void fail(const std::string& file, const json& where, int node, const std::string& field,
                         const std::string& what) {
    failAt(file, lib.lineOf(file, where), node, field, what);
  }

  // A number of a scene: finite and of a sensible size.
  float number(const json& v, const std::string& file, int idx, const std::string& where, const char* expected) {
    if (!v.is_number()) fail(file, v, idx, where, expected);
    static const std::string kBound = std::to_string(static_cast<long>(kMaxSceneNumber));
    const double d = v.get<double>();
    // The finite test is needed beside the bound because NaN compares false with everything and
    // would pass. Both run on the double, before the value is narrowed to float.
    if (!std::isfinite(d) || std::abs(d) > kMaxSceneNumber)
      fail(file, v, idx, where, "a number from -" + kBound + " to " + kBound + ", not " + v.dump());
    return static_cast<float>(d);
  }

  // Adds the templates of the named libraries, and of the libraries those import, to the one
  // shared set. For each name the first folder that has the file is used.
  void importLibrary(const json& names, const std::string& fromFile) {
    if (!names.is_array()) fail(fromFile, names, -1, "import", "expected a list of template library names");
    for (const auto& n : names) {
      if (!n.is_string() || !safeName(n.get<std::string>()))
        fail(fromFile, n, -1, "import", "a template library name is plain letters, digits, '_' or '-'");
      std::string path;
      std::error_code ec;
      for (const auto& dir : lib.dirs()) {
        const std::string candidate = dir + "/templates/" + n.get<std::string>() + ".json";
        if (fs::is_regular_file(candidate, ec)) {
          path = candidate;
          break;
        }
      }
      if (path.empty()) fail(fromFile, n, -1, "import", "no template library '" + n.get<std::string>() + "'");
      // The path is marked before the library's own imports are followed, so two libraries that
      // import each other do not recurse forever, and one reached by two ways adds its templates
      // once.
      if (!imported.insert(path).second) continue;
      const json& j = lib.file(path);
      if (!j.is_object()) fail(path, j, -1, "", "a template library is an object");
      for (const auto& [k, v] : j.items())
        if (k != "import" && k != "templates") fail(path, v, -1, k, "unknown key (import, templates)");
      if (j.contains("import")) importLibrary(j["import"], path);
      if (j.contains("templates")) addTemplates(j["templates"], path);
    }
  }

  void addTemplates(const json& t, const std::string& file) {
    if (!t.is_object()) fail(file, t, -1, "templates", "expected an object of name: object");
    for (const auto& [k, v] : t.items()) {
      // The name is appended as one token of the pointer, so a template name containing '/' still
      // leads to its own line.
      const int line = lib.line(file, json::json_pointer("/templates") / k);
      // emplace keeps the first definition and returns it, which gives the message its second
      // place.
      auto [it, fresh] = templates.emplace(k, Template{&v, file, line});
      if (!fresh)
        throw SceneError(file, line, "", "templates",
                         "template '" + k + "' is defined twice: here and at " + it->second.file + ":" +
                             std::to_string(it->second.line) +
                             " (a scene and the libraries it imports share one set of template names)");
    }
  }

  const Template& findTemplate(const json& name, const std::string& file, int node) {
    if (!name.is_string()) fail(file, name, node, "use", "expected a template name");
    auto it = templates.find(name.get<std::string>());
    if (it == templates.end()) fail(file, name, node, "use", "no template named '" + name.get<std::string>() + "'");
    return it->second;
  }

  Node& at(int i) { return nodes[static_cast<std::size_t>(i)]; }

  // How many objects a new child of `parent` would sit inside.
  int depthOf(int parent) {
    // A root object has parent -1 and so depth 0; a child of a root has depth 1.
    int d = 0;
    for (int q = parent; q >= 0; q = at(q).parent) ++d;
    return d;
  }

  // The keys an object may have, each found in one pass over its members.
  struct ObjectKeys {
    const json *name = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr, *rotation = nullptr,
               *persistent = nullptr, *use = nullptr, *components = nullptr, *set = nullptr, *children = nullptr;
  };

  ObjectKeys keysOf(const json& o, int parent, const std::string& file) {
    ObjectKeys k;
    for (const auto& [key, v] : o.items()) {
      // Points at the member of k for this key, so that one assignment below serves all ten keys.
      // An unknown key ends the load instead of being ignored.
      const json** slot = key == "name"         ? &k.name
                          : key == "tag"        ? &k.tag
                          : key == "active"     ? &k.active
                          : key == "position"   ? &k.position
                          : key == "rotation"   ? &k.rotation
                          : key == "persistent" ? &k.persistent
                          : key == "use"        ? &k.use
                          : key == "components" ? &k.components
                          : key == "set"        ? &k.set
                          : key == "children"   ? &k.children
                                                : nullptr;
      if (!slot)
        fail(file, v, parent, key,
             "unknown key (name, tag, active, position, rotation, persistent, use, components, set, children)");
      *slot = &v;
    }
    return k;
  }

  // Adds one written object and its children to the node list and returns the index of its root
  // node. With "use", the template is expanded first and the remaining keys are applied to the
  // same node: if template Coin makes node 7, { "use": "Coin", "name": "C1" } renames node 7 and
  // adds no other. ctx is where relative paths start, proto marks nodes of a prototype, and
  // templateRoot says that o is the top of a template.
  int expand(const json& o, int parent, int ctx, const std::string& file, bool proto, bool templateRoot) {
    if (!o.is_object()) fail(file, o, parent, "", "an object is written as { ... }");
    const ObjectKeys k = keysOf(o, parent, file);
    int idx;
    if (k.use) {
      const Template& t = findTemplate(*k.use, file, parent);
      const std::string& tname = k.use->get_ref<const std::string&>();
      if (std::find(useStack.begin(), useStack.end(), tname) != useStack.end())
        fail(file, *k.use, parent, "use", "template '" + tname + "' uses itself");
      if (useStack.size() >= static_cast<std::size_t>(kMaxTemplateDepth))
        fail(file, *k.use, parent, "use",
             "templates use templates more than " + std::to_string(kMaxTemplateDepth) + " deep");
      useStack.push_back(tname);
      // The template's own file goes along, so faults inside it are reported where they were
      // written. The -1 for ctx is replaced at once by the new root, because templateRoot is true.
      idx = expand(*t.def, parent, -1, t.file, proto, true);
      useStack.pop_back();
    } else {
      if (depthOf(parent) >= kMaxObjectDepth)
        fail(file, o, parent, "children", "objects nest more than " + std::to_string(kMaxObjectDepth) + " deep");
      // The index is kept, not a reference: adding children later may move the whole list.
      idx = static_cast<int>(nodes.size());
      nodes.emplace_back();
      at(idx).parent = parent;
      at(idx).prototype = proto;
      if (parent >= 0) at(parent).children.push_back(idx);
    }
    // Paths written in a template start at its root. If the root is node 5 and its child node 6
    // names "Label", the search begins under 5. Components written beside "use" keep the
    // surrounding ctx instead.
    if (templateRoot) ctx = idx;
    if (k.name) {
      if (!k.name->is_string()) fail(file, *k.name, idx, "name", "expected a string");
      at(idx).name = k.name->get_ref<const std::string&>();
    }
    if (k.tag) {
      if (!k.tag->is_string()) fail(file, *k.tag, idx, "tag", "expected a string");
      at(idx).tag = k.tag->get_ref<const std::string&>();
    }
    // An absent key changes nothing, so an instance that does not mention "active" keeps what its
    // template set.
    auto flag = [&](const json* v, const char* key, bool& to) {
      if (!v) return;
      if (!v->is_boolean()) fail(file, *v, idx, key, "expected true or false");
      to = v->get<bool>();
    };
    flag(k.active, "active", at(idx).active);
    flag(k.persistent, "persistent", at(idx).persistent);
    if (k.position) at(idx).pos = toVec3(*k.position, file, idx, "position");
    if (k.rotation) at(idx).rot = number(*k.rotation, file, idx, "rotation", "expected a number of degrees");
    if (k.components) {
      if (!k.components->is_array()) fail(file, *k.components, idx, "components", "expected a list");
      // Components are appended to those a template already gave the node; changing one of those
      // is the work of "set".
      for (const auto& c : *k.components) addComponent(idx, c, ctx, file);
    }
    // Runs after the components and before this object's own children, so a path here reaches
    // children that came from the template but not those listed beside "set".
    if (k.set) {
      if (!k.set->is_object())
        fail(file, *k.set, idx, "set", "expected an object of \"[Path:]Class[#id].field\": value");
      for (const auto& [key, v] : k.set->items()) applySet(idx, key, v, file);
    }
    if (k.children) {
      if (!k.children->is_array()) fail(file, *k.children, idx, "children", "expected a list");
      for (const auto& c : *k.children) expand(c, idx, ctx, file, proto, false);
    }
    return idx;
  }

  // "[Path:]Class[#id].field": the path leads from the instance to the object;
  // the id picks one of several components of the class. The value's own
  // paths start at the instance too.
  void applySet(int idx, const std::string& key, const json& v, const std::string& file) {
    // For "Panel/Title:Text#big.size" the path is "Panel/Title", the class "Text", the id "big"
    // and the field "size". The path is cut off at the first colon before the last dot is looked
    // for, so dots in it, as in "../Title", do no harm.
    std::string path, rest = key;
    if (auto colon = key.find(':'); colon != std::string::npos) {
      path = key.substr(0, colon);
      rest = key.substr(colon + 1);
    }
    const auto dot = rest.rfind('.');
    if (dot == std::string::npos) fail(file, v, idx, key, "write \"[Path:]Class[#id].field\"");
    std::string cls = rest.substr(0, dot), id;
    const std::string fieldName = rest.substr(dot + 1);
    if (auto hash = cls.find('#'); hash != std::string::npos) {
      id = cls.substr(hash + 1);
      cls = cls.substr(0, hash);
    }
    // In a run without presentation the component was never added, so the setting is dropped here
    // instead of failing below as a missing component.
    if (leftOut(Registry::instance().find(cls))) return;
    const int target = path.empty() ? idx : walk(idx, path, file, lib.lineOf(file, v), idx, key);
    // Without an id the class must occur once on the target; with one, the id settles it, since
    // addComponent refuses a repeated id on an object. The pointers hold because setField adds no
    // components.
    std::vector<CompSpec*> found;
    for (auto& c : at(target).comps)
      if (c.cls->name == cls && (id.empty() || c.id == id)) found.push_back(&c);
    if (found.empty())
      fail(file, v, target, key,
           id.empty() ? "the object has no " + cls + " component"
                      : "the object has no " + cls + " component with the id '" + id + "'");
    if (found.size() > 1)
      fail(file, v, target, key,
           "the object has " + std::to_string(found.size()) + " " + cls + " components: name one by its id, as \"" + cls +
               "#id." + fieldName + "\"");
    // The instance, not the target, is passed as the context, so a path in the value starts where
    // the path in the key does.
    setField(target, *found.front(), fieldName, v, idx, file);
  }

  void addComponent(int idx, const json& c, int ctx, const std::string& file) {
    const auto typed = c.find("type");  // end() for a value that is no object
    if (typed == c.end() || !typed->is_string())
      fail(file, c, idx, "components", "each component is { \"type\": \"ClassName\", ... }");
    const std::string& type = typed->get_ref<const std::string&>();
    const ClassInfo* cls = Registry::instance().find(type);
    if (!cls) fail(file, *typed, idx, "components", "unknown behaviour or component '" + type + "'");
    if (leftOut(cls)) return;
    CompSpec entry;
    entry.cls = cls;
    entry.file = file;
    // Kept for checkPlayed, which reports faults of a component as a whole at this line.
    entry.line = lib.lineOf(file, c);
    at(idx).comps.push_back(std::move(entry));
    // The reference holds through the loop because setting fields adds neither components nor
    // nodes.
    CompSpec& s = at(idx).comps.back();
    for (const auto& [k, v] : c.items()) {
      if (k == "type") continue;
      if (k == "id") {
        if (!v.is_string() || !safeName(v.get<std::string>()))
          fail(file, v, idx, type + ".id", "an id is plain letters, digits, '_' or '-'");
        const auto& comps = at(idx).comps;
        const std::string id = v.get<std::string>();
        // The range stops before the last element, which is this component itself.
        if (std::any_of(comps.begin(), comps.end() - 1, [&](const CompSpec& o) { return o.id == id; }))
          fail(file, v, idx, type + ".id", "the object already has a component with the id '" + id + "'");
        s.id = id;
        continue;
      }
      if (k == "enabled") {
        if (!v.is_boolean()) fail(file, v, idx, type + ".enabled", "expected true or false");
        s.enabled = v.get<bool>();
        continue;
      }
      setField(idx, s, k, v, ctx, file);
    }
  }

  // Serves both components and "set". A later value replaces an earlier one for the same field, so
  // what an instance sets wins over its template. An unknown field ends the load, but a value that
  // does not convert is noted and skipped so that further faults can be found.
  void setField(int idx, CompSpec& c, const std::string& name, const json& v, int ctx, const std::string& file) {
    const std::string where = c.cls->name + "." + name;
    // Reached from "set" only, as addComponent handles this key itself.
    if (name == "enabled") {
      if (!v.is_boolean()) fail(file, v, idx, where, "expected true or false");
      c.enabled = v.get<bool>();
      return;
    }
    const FieldInfo* f = c.cls->field(name);
    if (!f) {
      std::string known;
      for (const auto& fi : c.cls->fields) known += (known.empty() ? "" : ", ") + fi.name;
      fail(file, v, idx, where, "no such field" + (known.empty() ? std::string(" (it has none)") : " (it has: " + known + ")"));
    }
    FieldSpec fs;
    fs.field = f;
    fs.file = file;
    fs.line = lib.lineOf(file, v);
    fs.ctx = ctx;
    try {
      convert(fs, v, idx, where);
    } catch (SceneError& e) {
      note(std::move(e));
      return;
    }
    // Comparing the FieldInfo pointers is enough, because both come from the field list of the
    // same registered class.
    auto it = std::find_if(c.fields.begin(), c.fields.end(), [f](const FieldSpec& x) { return x.field == f; });
    if (it != c.fields.end()) *it = std::move(fs);
    else c.fields.push_back(std::move(fs));
  }

  Vec3 toVec3(const json& v, const std::string& file, int idx, const std::string& where) {
    const char* expected = "expected [x, y] or [x, y, z]";
    if (!v.is_array() || v.size() < 2 || v.size() > 3) fail(file, v, idx, where, expected);
    // A missing third number gives z = 0.
    return {number(v[0], file, idx, where, expected), number(v[1], file, idx, where, expected),
            v.size() > 2 ? number(v[2], file, idx, where, expected) : 0.0f};
  }

  Color toColor(const json& v, const std::string& file, int idx, const std::string& where) {
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      if (s.size() == 7 || s.size() == 9) {
        if (s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](unsigned char ch) { return std::isxdigit(ch); })) {
          // Reads two hex digits at position i as a fraction of 255. "#ff8000" gives 255/255 = 1,
          // 128/255, about 0.502, and 0; with only seven characters, alpha becomes 1.
          auto byte = [&](std::size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
          return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        }
      }
      fail(file, v, idx, where, "expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] from 0 to 1");
    }
    const char* expected = "expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] from 0 to 1";
    if (!v.is_array() || v.size() < 3 || v.size() > 4) fail(file, v, idx, where, expected);
    auto part = [&](std::size_t i) { return number(v[i], file, idx, where, expected); };
    return {part(0), part(1), part(2), v.size() > 3 ? part(3) : 1.0f};
  }

  // What the field's hint allows; a state or a sound object is checked once
  // the whole scene is known (checkPlayed).
  void checkHint(const FieldHint& h, const std::string& text, const std::string& file, const json& v, int idx,
                 const std::string& where) {
    if (!h.words.empty() && std::find(h.words.begin(), h.words.end(), text) == h.words.end())
      fail(file, v, idx, where, "'" + text + "' is not one of: " + listed(h.words));
    // An empty name is accepted for an asset field and looked up nowhere.
    if (!h.asset || text.empty()) return;
    if (!isAssetPath(text)) fail(file, v, idx, where, "'" + text + "' is not a path inside assets/");
    std::string path = text;
    const char* ending = ".svg";
    switch (*h.asset) {
      case AssetKind::Animation:
        // Loading the animation checks more than its presence: a fault inside it is reported at
        // the field that names it. Nothing is left to check afterwards, hence the early return.
        try {
          anims.load(text);
        } catch (const AnimError& e) {
          fail(file, v, idx, where, e.what());
        }
        return;
      case AssetKind::Sound:
        // The field holds a clip name, so the file to look for is the one clipRecipeFile derives
        // from it.
        path = clipRecipeFile(text);
        ending = ".json";
        break;
      case AssetKind::Font: ending = ".ttf"; break;
      case AssetKind::Art: break;
    }
    const std::size_t n = std::strlen(ending);
    // The path must be longer than the ending, so ".svg" alone is refused. With a wrong ending the
    // disk is not asked, and the message names the right ending.
    const bool ends = path.size() > n && path.compare(path.size() - n, n, ending) == 0;
    if (!ends || !lib.isFile(anims.assetsDir() + "/" + path))
      fail(file, v, idx, where,
           "no " + std::string(assetKindName(*h.asset)) + " file assets/" + path +
               (ends ? "" : std::string(" (") + assetKindName(*h.asset) + " files end in " + ending + ")"));
  }

  // Checks the JSON against the field's type. Plain values are ready in literal afterwards. Kinds
  // that name objects only have their shape checked here and wait in raw, since the objects they
  // name may come later in the file. A fault is thrown to setField, which notes it.
  void convert(FieldSpec& fs, const json& v, int idx, const std::string& where) {
    const std::string& file = fs.file;
    switch (fs.field->type) {
      case FieldType::Bool:
        if (!v.is_boolean()) fail(file, v, idx, where, "expected true or false");
        fs.literal = v.get<bool>();
        break;
      case FieldType::Int: {
        // A number written as 2.0 is parsed as floating point and is refused here.
        if (!v.is_number_integer()) fail(file, v, idx, where, "expected a whole number");
        const auto n = int32Of(v);
        if (!n) fail(file, v, idx, where, "out of the 32-bit range (-2147483648 to 2147483647): " + v.dump());
        fs.literal = *n;
        break;
      }
      case FieldType::Float:
        fs.literal = number(v, file, idx, where, "expected a number");
        break;
      case FieldType::String: {
        if (!v.is_string()) fail(file, v, idx, where, "expected a string");
        const std::string text = v.get<std::string>();
        fs.literal = text;
        checkHint(fs.field->hint, text, file, v, idx, where);
        break;
      }
      case FieldType::StringList: {
        std::vector<std::string> out;
        if (!v.is_array()) fail(file, v, idx, where, "expected a list of strings");
        for (const auto& e : v) {
          if (!e.is_string()) fail(file, e, idx, where, "expected a list of strings");
          out.push_back(e.get<std::string>());
        }
        fs.literal = std::move(out);
        break;
      }
      case FieldType::Vec3:
        fs.literal = toVec3(v, file, idx, where);
        break;
      case FieldType::Color:
        fs.literal = toColor(v, file, idx, where);
        break;
      case FieldType::Object:
      case FieldType::Component:
        if (!v.is_null() && !v.is_string()) fail(file, v, idx, where, "expected an object path or null");
        fs.hasRefs = true;
        fs.raw = v;
        break;
      case FieldType::Template:
        // contains comes before the lookup because operator[] on a constant JSON object is
        // undefined for a missing key.
        if (!v.is_null() && !v.is_string() && !(v.is_object() && v.contains("ref") && v["ref"].is_string()))
          fail(file, v, idx, where, "expected a template name, { \"ref\": \"object path\" } or null");
        fs.hasRefs = true;
        fs.raw = v;
        break;
      case FieldType::ObjectList:
        if (!v.is_array() || !std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string() || e.is_null(); }))
          fail(file, v, idx, where, "expected a list of object paths");
        fs.hasRefs = true;
        fs.raw = v;
        break;
      case FieldType::BindingList: {
        if (!v.is_array()) fail(file, v, idx, where, "expected a list of { \"target\", \"class\", \"op\" }");
        Bindings b;
        // Grows in step with b, so that entry k of the literal, of raw and later of refs is the
        // same binding. One whose class is left out is skipped in both.
        json kept = json::array();
        for (const auto& e : v) {
          if (!e.is_object() || !e.contains("target") || !e.contains("class") || !e.contains("op") ||
              !e["target"].is_string() || !e["class"].is_string() || !e["op"].is_string())
            fail(file, e, idx, where, "each binding is { \"target\": path, \"class\": name, \"op\": name }");
          const ClassInfo* target = Registry::instance().find(e["class"].get<std::string>());
          if (!target) fail(file, e, idx, where, "unknown class '" + e["class"].get<std::string>() + "'");
          // The operation can be checked at once because it needs only the registry. Whether the
          // target carries the class waits for resolveAll.
          if (!target->op(e["op"].get<std::string>()))
            fail(file, e, idx, where, target->name + " has no operation '" + e["op"].get<std::string>() + "'");
          if (leftOut(target)) continue;
          b.push_back({ObjRef(), target->name, e["op"].get<std::string>()});
          kept.push_back(e);
        }
        fs.literal = std::move(b);
        fs.hasRefs = true;
        fs.raw = std::move(kept);
        break;
      }
    }
  }

  // Follows a path: "/A/B" from the scene root, "A/B" from ctx, "." and "..".
  int walk(int ctx, const std::string& path, const std::string& file, int line, int node, const std::string& where) {
    // cur is the node reached so far, -1 being the scene root. From a root object Menu,
    // "../HUD/Score" goes up to -1, finds HUD among the root objects and then Score among its
    // children.
    int cur = ctx;
    std::string rest = path;
    if (!rest.empty() && rest[0] == '/') {
      cur = -1;
      rest = rest.substr(1);
    }
    std::stringstream ss(rest);
    std::string seg;
    while (std::getline(ss, seg, '/')) {
      // Empty segments count for nothing, so "A//B" is the same as "A/B".
      if (seg.empty() || seg == ".") continue;
      if (seg == "..") {
        if (cur < 0) failAt(file, line, node, where, "path '" + path + "' goes above the scene root");
        cur = at(cur).parent;
        continue;
      }
      int found = -1;
      if (cur < 0) {
        // Prototypes have no parent either, so they must be skipped, or a path could lead to a
        // template instead of an object of the scene. Among equal names the first in the list is
        // taken.
        for (std::size_t i = 0; i < nodes.size(); ++i)
          if (nodes[i].parent < 0 && !nodes[i].prototype && nodes[i].name == seg) {
            found = static_cast<int>(i);
            break;
          }
      } else {
        for (int c : at(cur).children)
          if (at(c).name == seg) {
            found = c;
            break;
          }
      }
      if (found < 0) failAt(file, line, node, where, "no object at path '" + path + "'");
      cur = found;
    }
    // Reached by paths such as "/" or a ".." that ends at the top.
    if (cur < 0) failAt(file, line, node, where, "path '" + path + "' names the scene root, not an object");
    return cur;
  }

  // Expands a template the first time a field names it, as a tree without a parent, and answers
  // from prototypes afterwards. References inside it are left to resolveAll, so a template with a
  // field that names the template itself does not recurse: by then its index is stored.
  int prototype(const std::string& name, const std::string& file, int line, int node, const std::string& where) {
    if (auto it = prototypes.find(name); it != prototypes.end()) return it->second;
    auto t = templates.find(name);
    if (t == templates.end()) failAt(file, line, node, where, "no template named '" + name + "'");
    // Pushed as for "use", so that a template using itself is caught here as well.
    useStack.push_back(name);
    const int idx = expand(*t->second.def, -1, -1, t->second.file, true, true);
    useStack.pop_back();
    prototypes[name] = idx;
    return idx;
  }

  // Resolves every reference once all objects are known; prototypes that a
  // template field names are expanded here and resolved in turn.
  void resolveAll() {
    // The size is read anew on each round, because prototypes appended on the way must be visited
    // too.
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      for (std::size_t c = 0; c < nodes[n].comps.size(); ++c) {
        for (std::size_t f = 0; f < nodes[n].comps[c].fields.size(); ++f) {
          FieldSpec& fs = nodes[n].comps[c].fields[f];
          if (!fs.hasRefs || !fs.refs.empty()) continue;
          const int node = static_cast<int>(n);
          const std::string where = nodes[n].comps[c].cls->name + "." + fs.field->name;
          std::vector<int> refs;
          // Null and the empty string both give -1, the null reference; anything else must lead to
          // an object or the load ends.
          auto ref = [&](const json& p) {
            if (p.is_null() || p.get<std::string>().empty()) return -1;
            return walk(fs.ctx, p.get<std::string>(), fs.file, fs.line, node, where);
          };
          switch (fs.field->type) {
            case FieldType::Object: refs.push_back(ref(fs.raw)); break;
            case FieldType::Component: {
              const int r = ref(fs.raw);
              if (r >= 0 && !carries(r, *fs.field))
                failAt(fs.file, fs.line, node, where, "object '" + pathOf(r) + "' has no " + fs.field->componentKind);
              refs.push_back(r);
              break;
            }
            case FieldType::Template:
              if (fs.raw.is_null()) refs.push_back(-1);
              else if (fs.raw.is_object()) refs.push_back(ref(fs.raw["ref"]));
              else {
                // The name and file are copied out of fs because prototype still reads the name
                // after expanding, when the field it came from may have moved.
                const std::string tname = fs.raw.get<std::string>();
                const std::string file = fs.file;
                refs.push_back(prototype(tname, file, fs.line, node, where));  // may grow nodes
              }
              break;
            case FieldType::ObjectList:
              // A null entry keeps its place as -1, so the list keeps its length and order.
              for (const auto& e : fs.raw) refs.push_back(ref(e));
              break;
            case FieldType::BindingList: {
              // A press runs the operation on the target's component of that
              // class: one that is not there would make the button do nothing.
              const Bindings& bindings = std::get<Bindings>(fs.literal);
              for (std::size_t k = 0; k < bindings.size(); ++k) {
                const int r = ref(fs.raw[k]["target"]);
                if (r < 0) failAt(fs.file, fs.line, node, where, "a binding needs a target object");
                const auto& comps = at(r).comps;
                if (std::none_of(comps.begin(), comps.end(),
                                 [&](const CompSpec& x) { return x.cls->name == bindings[k].className; }))
                  failAt(fs.file, fs.line, node, where,
                       "object '" + pathOf(r) + "' has no " + bindings[k].className + " to run '" + bindings[k].op + "'");
                refs.push_back(r);
              }
              break;
            }
            default: break;
          }
          if (refs.empty()) refs.push_back(-1);  // an empty list is resolved too
          // `nodes` may have grown: find the field again before writing.
          nodes[n].comps[c].fields[f].refs = std::move(refs);
        }
      }
    }
  }

  // Sees only what the scene wrote: a field left at its class's default gives null.
  static const std::string* stringOf(const CompSpec& c, std::string_view field) {
    for (const auto& f : c.fields)
      if (f.field->name == field && !f.hasRefs) return std::get_if<std::string>(&f.literal);
    return nullptr;
  }

  // The animation a component's field names, null when it names none (or a
  // broken one, already noted).
  std::shared_ptr<const AnimSet> animOf(const CompSpec& c, std::string_view field) {
    const std::string* path = stringOf(c, field);
    if (!path || path->empty()) return nullptr;
    try {
      return anims.load(*path);
    } catch (const AnimError&) {
      return nullptr;
    }
  }

  static std::string statesOf(const AnimSet& set) {
    std::vector<std::string> names;
    for (const auto& [k, v] : set.states) names.push_back(k);
    return listed(names);
  }

  // States and sound objects, by name: the field hints that name them and
  // what the behaviours' classes say they play, against the whole scene.
  void checkPlayed() {
    // A sound object is a node with a component whose class has a field for a sound file, whether
    // or not the scene sets that field. Prototypes count too.
    std::set<std::string> sounds;
    for (const Node& n : nodes)
      for (const CompSpec& c : n.comps)
        for (const FieldInfo& f : c.cls->fields)
          if (f.hint.asset == AssetKind::Sound) sounds.insert(n.name);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const int node = static_cast<int>(i);
      for (const CompSpec& c : nodes[i].comps) {
        for (const FieldSpec& f : c.fields) {
          const std::string* text = std::get_if<std::string>(&f.literal);
          if (!text || text->empty()) continue;
          const std::string where = c.cls->name + "." + f.field->name;
          // The hint names another field of the same component, whose animation must have this
          // state. If that field is unset or its animation broken, there is nothing to compare
          // with and the check is skipped.
          if (const std::string& from = f.field->hint.stateOf; !from.empty())
            if (auto set = animOf(c, from); set && !set->states.count(*text))
              note(SceneError(f.file, f.line, pathOf(node), where,
                              "'" + *text + "' is not a state of " + set->source + " (it has: " + statesOf(*set) + ")"));
          if (f.field->hint.soundObject && !sounds.count(*text))
            note(SceneError(f.file, f.line, pathOf(node), where, "the scene has no sound object named '" + *text + "'"));
        }
        // What acts on its object's other components, where they are missing.
        auto has = [&](const std::string& kind) {
          return std::any_of(nodes[i].comps.begin(), nodes[i].comps.end(),
                             [&](const CompSpec& o) { return o.cls->name == kind; });
        };
        for (const std::string& kind : c.cls->needs)
          if (!has(kind))
            note(SceneError(c.file, c.line, pathOf(node), c.cls->name,
                            c.cls->name + " needs a " + kind + " on its object, and the object has none"));
        for (const FieldSpec& f : c.fields)
          if (!f.field->onlyWith.empty() && !has(f.field->onlyWith))
            note(SceneError(f.file, f.line, pathOf(node), c.cls->name + "." + f.field->name,
                            c.cls->name + "." + f.field->name + " sets a " + f.field->onlyWith +
                                " of its object, and the object has none"));
        for (const std::string& name : c.cls->playedSounds)
          if (!sounds.count(name))
            note(SceneError(c.file, c.line, pathOf(node), c.cls->name,
                            c.cls->name + " plays the sound object '" + name + "', which the scene does not have"));
        if (c.cls->playedStates.empty()) continue;
        // The first animation that loads, in the order of components and then of their fields, is
        // the one all played states are checked against.
        std::shared_ptr<const AnimSet> set;
        for (const CompSpec& other : nodes[i].comps)
          for (const FieldInfo& f : other.cls->fields)
            if (f.hint.asset == AssetKind::Animation && !set) set = animOf(other, f.name);
        for (const std::string& state : c.cls->playedStates) {
          if (!set)
            note(SceneError(c.file, c.line, pathOf(node), c.cls->name,
                            c.cls->name + " plays '" + state + "' on its object's animation, and the object has none"));
          else if (!set->states.count(state))
            note(SceneError(c.file, c.line, pathOf(node), c.cls->name,
                            c.cls->name + " plays '" + state + "', which is not a state of " + set->source +
                                " (it has: " + statesOf(*set) + ")"));
          // Without an animation one message is enough, so the loop stops after the first state.
          if (!set) break;
        }
      }
    }
  }

  // isKind needs a component to inspect, so a temporary one is made from each class and dropped.
  // It has no owner, so a constructor must not rely on one. The test is a dynamic_cast, so a class
  // derived from the wanted one counts as well.
  bool carries(int node, const FieldInfo& f) {
    for (const auto& c : at(node).comps)
      if (f.isKind(*c.cls->create())) return true;
    return false;
  }
};

// When it returns, the node list is complete and every reference resolved; otherwise it throws. A
// single fatal fault is thrown as it is, and noted ones go out together as SceneErrors.
SceneBuild::SceneBuild(SceneLibrary& lib, AnimLibrary& anims, const std::string& name, const std::string& path,
                       bool withoutPresentation)
    : name_(name) {
  const json& j = lib.file(path);
  // The initialisers follow the order of Expander's members, so a member added among them shifts
  // the rest.
  Expander ex{lib, anims, nodes_, withoutPresentation, {}, {}, {}, {}, {}};
  try {
    build(ex, j, path);
  } catch (SceneError& e) {
    // A fault the load cannot go past ends it; the ones noted before it are named too.
    if (ex.problems.empty()) throw;
    ex.problems.push_back(std::move(e));
  }
  if (!ex.problems.empty()) throw SceneErrors(std::move(ex.problems));
}

// The order matters: templates must be known before an object uses one, and every object must
// exist before references are resolved. checkPlayed comes last so that it also sees the prototypes
// which resolveAll adds.
void SceneBuild::build(Expander& ex, const json& j, const std::string& path) {
  if (!j.is_object()) ex.fail(path, j, -1, "", "a scene file is an object with \"objects\"");
  for (const auto& [k, v] : j.items())
    if (k != "import" && k != "templates" && k != "objects" && k != "camera")
      ex.fail(path, v, -1, k, "unknown key (import, templates, camera, objects)");
  if (j.contains("import")) ex.importLibrary(j["import"], path);
  if (j.contains("templates")) ex.addTemplates(j["templates"], path);
  // The camera, and the one a short screen frames the scene with (its
  // absent fields those of the first).
  auto camera = [&](const json& c, const std::string& key, Camera& cam, bool outer) {
    const char* keys = outer ? "center, halfHeight, short" : "center, halfHeight";
    if (!c.is_object()) ex.fail(path, c, -1, key, "expected { \"center\": [x, y], \"halfHeight\": h }");
    for (const auto& [k, v] : c.items())
      if (k != "center" && k != "halfHeight" && !(outer && k == "short"))
        ex.fail(path, v, -1, key + "." + k, std::string("unknown key (") + keys + ")");
    if (c.contains("center")) {
      Vec3 v = ex.toVec3(c["center"], path, -1, key + ".center");
      cam.centerX = v.x;
      cam.centerY = v.y;
    }
    if (c.contains("halfHeight")) {
      const char* expected = "expected a positive number";
      cam.halfHeight = ex.number(c["halfHeight"], path, -1, key + ".halfHeight", expected);
      if (cam.halfHeight <= 0) ex.fail(path, c["halfHeight"], -1, key + ".halfHeight", expected);
    }
  };
  if (j.contains("camera")) {
    camera(j["camera"], "camera", camera_, true);
    if (j["camera"].contains("short")) {
      // Copied once the main camera has been read. With halfHeight 5 and a short camera giving
      // only halfHeight 4, the short one has the same centre and 4.
      shortCamera_ = camera_;
      camera(j["camera"]["short"], "camera.short", *shortCamera_, false);
    }
  }
  if (!j.contains("objects") || !j["objects"].is_array())
    ex.fail(path, j.contains("objects") ? j["objects"] : j, -1, "objects", "expected a list of objects");
  // At the top level relative paths start at the scene root, hence -1 for ctx.
  for (const auto& o : j["objects"]) ex.expand(o, -1, -1, path, false, false);
  ex.resolveAll();
  ex.checkPlayed();
}

// Defined here because destroying the node list needs the complete Node type.
SceneBuild::~SceneBuild() = default;

bool SceneBuild::done() const { return built_.size() == nodes_.size(); }

// A scene without objects counts as finished. With 3 of 12 objects built the result is 0.25.
float SceneBuild::progress() const {
  return nodes_.empty() ? 1.0f : static_cast<float>(built_.size()) / static_cast<float>(nodes_.size());
}

// Creates at most budget objects and returns true once all exist. The number already built is the
// index of the next node, so each call carries on where the last one stopped. Fields that refer to
// objects are not set yet; take does that.
bool SceneBuild::step(World& world, std::size_t budget) {
  while (budget-- > 0 && built_.size() < nodes_.size()) {
    const Node& n = nodes_[built_.size()];
    auto obj = std::make_unique<GameObject>(world, world.nextId_++, n.name);
    obj->tag_ = n.tag;
    obj->activeSelf_ = n.active;
    obj->persistent_ = n.persistent;
    obj->prototype_ = n.prototype;
    obj->local_ = n.pos;
    obj->rotation_ = n.rot;
    if (n.parent >= 0) {
      // Already built, because a parent has a lower index than its children.
      GameObject* p = built_[static_cast<std::size_t>(n.parent)].get();
      obj->parent_ = p;
      p->children_.push_back(obj.get());
    }
    for (const auto& c : n.comps) {
      auto comp = c.cls->create();
      comp->owner_ = obj.get();
      comp->class_ = c.cls;
      comp->enabled_ = c.enabled;
      // Only literals can be set now: a referenced object may have a higher index and not exist
      // yet.
      for (const auto& f : c.fields)
        if (!f.hasRefs) f.field->set(*comp, f.literal);
      obj->components_.push_back(std::move(comp));
    }
    built_.push_back(std::move(obj));
  }
  return done();
}

// Builds whatever step has left, fits sprites to the camera, then fills in the references. Meant
// to be called once, as it empties built_.
std::vector<std::unique_ptr<GameObject>> SceneBuild::take(World& world) {
  step(world, nodes_.size());
  // A sprite with fillCamera takes the size and centre of the main camera's view; its object keeps
  // its own z.
  for (auto& obj : built_)
    for (auto& comp : obj->components_)
      if (auto* sprite = dynamic_cast<Sprite*>(comp.get()); sprite && sprite->fillCamera) {
        sprite->size = camera_.viewSize();
        obj->setPosition({camera_.centerX, camera_.centerY, obj->position().z});
      }
  auto refTo = [&](int i) { return i < 0 ? ObjRef() : ObjRef(built_[static_cast<std::size_t>(i)].get()); };
  for (std::size_t n = 0; n < nodes_.size(); ++n) {
    for (std::size_t c = 0; c < nodes_[n].comps.size(); ++c) {
      // step created the components in the order of the node's list, so the same index pairs the
      // two.
      Component& comp = *built_[n]->components_[c];
      for (const auto& f : nodes_[n].comps[c].fields) {
        if (!f.hasRefs) continue;
        switch (f.field->type) {
          case FieldType::ObjectList: {
            ObjList list;
            // Counts raw and not refs: an empty list has a single -1 in refs to mark it resolved,
            // which would otherwise become a list with one null object.
            for (std::size_t k = 0; k < f.raw.size(); ++k) list.push_back(refTo(f.refs[k]));
            f.field->set(comp, Value(std::move(list)));
            break;
          }
          case FieldType::BindingList: {
            Bindings b = std::get<Bindings>(f.literal);
            // Class and operation were stored when the value was converted, so only the targets
            // are missing.
            for (std::size_t k = 0; k < b.size(); ++k) b[k].target = refTo(f.refs[k]);
            f.field->set(comp, Value(std::move(b)));
            break;
          }
          default:
            // Object, component and template fields each hold one reference, the first in refs.
            f.field->set(comp, Value(refTo(f.refs.front())));
        }
      }
    }
  }
  // built_ is a member, which a return statement does not move by itself, and its unique_ptr
  // elements cannot be copied.
  return std::move(built_);
}

}  // namespace gf
