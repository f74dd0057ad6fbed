/*
 * Sets up the level selection from the catalogue and the stored ratings. On start it first writes
 * every chapter's texts and button bindings, then reads the helmet total. The first chapter's
 * ratings are read at once; the other two are read only if the total reaches their opensAt, and
 * get a cover otherwise. Panel parts are found by child position, so the order of a panel's
 * children must match the constants below.
 */
#include "menus/ControladorBotones.h"

#include "menus/SelLvl_Man.h"
#include "platform/store.h"

using game::LevelCatalogue;

namespace {

constexpr std::size_t kLockOf = 10;  // level k's lock is child 10 + k
constexpr std::size_t kCover = 20;
constexpr std::size_t kCoverNumber = 2;

// An empty parent gives an empty result, so look-ups can be nested without a check between them.
gf::ObjRef child(const gf::ObjRef& parent, std::size_t i) {
  gf::GameObject* p = parent.get();
  return p ? p->child(i) : nullptr;
}

gf::ObjRef named(const gf::ObjRef& parent, std::string_view name) {
  gf::GameObject* p = parent.get();
  return p ? p->childByName(name) : nullptr;
}

// The text with each "{key}" of `values` replaced.
void fill(const gf::ObjRef& o, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  gf::Text* t = o ? o.get()->get<gf::Text>() : nullptr;
  if (!t) return;
  // Each search starts again at the front of the text, so a value must not contain its own key in
  // braces, or the loop would not end. The 2 added to the key's length covers the braces:
  // "{cascos}" is 8 characters.
  for (const auto& [key, value] : values)
    for (std::size_t at; (at = t->text.find("{" + std::string(key) + "}")) != std::string::npos;)
      t->text.replace(at, key.size() + 2, value);
}

}  // namespace

void ControladorBotones::bind(gf::ClassBinder<ControladorBotones>& b) {
  GF_FIELD(b, botonesTaberna);
  GF_FIELD(b, botonesFeria);
  GF_FIELD(b, botonesCastillo);
  GF_FIELD(b, indiceAuxiliar1);
  GF_FIELD(b, indiceAuxiliar2);
  GF_FIELD(b, indiceAuxiliar3);
  GF_FIELD(b, auxiliarMochilaCascos);
  GF_FIELD(b, CapaFeria);
  GF_FIELD(b, CapaCastillo);
}

void ControladorBotones::onStart() {
  fillFromCatalogue(1, botonesTaberna);
  fillFromCatalogue(2, botonesFeria);
  fillFromCatalogue(3, botonesCastillo);
  // Must be set before openOrCover runs, which compares it with each chapter's threshold.
  auxiliarMochilaCascos = store().get(std::string(LevelCatalogue::kHelmetTotal), 0);
  readChapter(1, botonesTaberna, auxiliar, indiceAuxiliar1, 1);
  openOrCover(2, botonesFeria, auxiliar1, indiceAuxiliar2, CapaFeria);
  openOrCover(3, botonesCastillo, auxiliar2, indiceAuxiliar3, CapaCastillo);
}

void ControladorBotones::fillFromCatalogue(std::int32_t chapter, const gf::ObjRef& panel) {
  const LevelCatalogue::Chapter& c = LevelCatalogue::chapters()[static_cast<std::size_t>(chapter - 1)];
  const std::string title(c.title);
  gf::setText(gf::CompRef<gf::Text>(named(panel, "Nombre")), title);
  const gf::ObjRef cover = child(panel, kCover);
  gf::setText(gf::CompRef<gf::Text>(named(cover, "Nombre")), title);
  // inThrees rounds up to whole groups of three: an opensAt of 10 gives 12 / 3 = 4, and 9 gives 11
  // / 3 = 3.
  const std::string opensAt = std::to_string(c.opensAt), inThrees = std::to_string((c.opensAt + 2) / 3);
  for (const char* text : {"Meta", "Explicacion"}) fill(named(cover, text), {{"cascos", opensAt}, {"trios", inThrees}});
  // The operations are the selector's, on its own object.
  const gf::ClassInfo* selector = gf::Registry::instance().find(std::type_index(typeid(SelLvl_Man)));
  // Without the selector on this object the buttons keep the bindings they have.
  if (!sibling<SelLvl_Man>() || !selector) return;
  const std::string loading = selector->op(&MainMenu_Man::ActiveCargar)->name;
  for (std::int32_t k = 1; k <= LevelCatalogue::kLevelsPerChapter; ++k) {
    gf::GameObject* level = child(panel, static_cast<std::size_t>(k - 1)).get();
    if (gf::Button* b = level ? level->get<gf::Button>() : nullptr)
      b->bindings = {{&self(), selector->name, loading},
                     {&self(), selector->name, SelLvl_Man::levelOperation(chapter, k)}};
  }
}

// Levels count from 1 but children and ratings from 0: level 5 with a rating of 2 is child 4 of
// the panel and lights that button's child 1. number is the caller's field and is left at the last
// level's number.
void ControladorBotones::readChapter(std::int32_t chapter, const gf::ObjRef& panel, Ratings& ratings,
                                     std::string& number, std::int32_t firstLock) {
  for (std::int32_t k = 1; k <= LevelCatalogue::kLevelsPerChapter; ++k) {
    number = std::to_string(k);
    const std::int32_t rating = store().get(LevelCatalogue::chapterPrefix(chapter) + number, 0);
    ratings[static_cast<std::size_t>(k - 1)] = rating;
    if (chapter == 1)
      log("indice del hijo: " + std::to_string(k - 1) + " CascoAlmacenado: " + std::to_string(rating));
    // With a firstLock of 2, a rating on level 1 hides no lock, while one on level 2 hides child
    // 12.
    if (k >= firstLock && rating != 0) child(panel, kLockOf + static_cast<std::size_t>(k)).setActive(false);
    // Only the icon of the rating lights; a value the game never writes
    // (outside 1 to 3) opens the way on but shows none.
    if (rating >= 1 && rating <= 3)
      child(child(panel, static_cast<std::size_t>(k - 1)), static_cast<std::size_t>(rating - 1)).setActive(true);
  }
}

void ControladorBotones::openOrCover(std::int32_t chapter, const gf::ObjRef& panel, Ratings& ratings,
                                     std::string& number, gf::CompRef<gf::Text>& coverText) {
  // Reaching the threshold exactly is enough to open the chapter.
  if (auxiliarMochilaCascos >= LevelCatalogue::chapters()[static_cast<std::size_t>(chapter - 1)].opensAt) {
    // Opening the chapter takes its first lock away; its first level removes none.
    child(panel, kLockOf + 1).setActive(false);
    readChapter(chapter, panel, ratings, number, 2);
    return;
  }
  const gf::ObjRef cover = child(panel, kCover);
  cover.setActive(true);
  coverText = child(cover, kCoverNumber);
  // Only full groups of three count here, so a total of 14 shows as 4, whereas the goal in
  // fillFromCatalogue is rounded up.
  gf::setText(coverText, std::to_string(auxiliarMochilaCascos / 3));
}

GF_REGISTER(ControladorBotones, "ControladorBotones");
