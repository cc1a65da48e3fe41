// A source file of a small project tree for the translation check's tests.
// Loc::t("Commentaire") in a comment is not a key.
#include "core/loc.h"

namespace quorne {

// The file's own shorthands for the lookup: their literal arguments are keys.
std::string tr(const char* french) { return Loc::t(french); }
std::string trf(const char* french, int n) {
  if (n < 0) {
    return Loc::tf(french, {0});
  }
  return Loc::tf(french, {n});
}
// The text it translates is its second parameter; the first is not a key.
std::string failure(const char* state, const char* french) { return state + tr(french); }

constexpr std::string_view LEVELS[] = {Loc::key("Apprenti"), Loc::key("Chevalier")};

std::string panel(int hp, bool won, const std::string& name) {
  auto field = [](const char* key) { return std::string(key); };
  /* Loc::t("Bloc de commentaire") is not a key either. */
  std::string s = Loc::t("Bonjour");
  s += Loc::tf("%d PV", {hp});
  s += Loc::t(won ? "Victoire" : (hp > 0 ? "Défaite" : "Égalité"));
  s += Loc::t(field("pas une clé non plus"));
  s += Loc::tf("[b]%s[/b] gagne", {std::string("pas une clé")});
  s += Loc::t("Ici : ") + Loc::t(LEVELS[0]);
  s += Loc::t("Une phrase écrite "
              "sur deux lignes.");
  s += Loc::t(R"(Texte « brut » avec "guillemets")");
  s += Loc::t("Ligne 1\nLigne 2 \"citée\"");
  s += Loc::tf("%d sur %s", {hp, name});
  s += other::t("Pas une clé");
  auto tl = [](std::string_view french) { return Loc::t(french); };
  s += tr("Par une fonction") + trf("%d par une autre", hp) + tl("Par un lambda");
  s += failure("pas une clé", "Échec") + panel.tr("pas une clé");
  return s + Loc::t(name);
}

}  // namespace quorne
