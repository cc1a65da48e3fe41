/*
 * Turns a fixed table of identifiers and a list of card descriptions into catalogue records, and
 * answers lookups by identifier, index, keyword or enum value. The position of an identifier in
 * CATALOGUE_IDS is its CardIndex, and the builders, both lookup directions and the deck rely on
 * that one numbering. Small builder functions make the effects and cards, build_catalogue() files
 * each card under its index, and a function-local static keeps the result for the rest of the run.
 * Lookups for display go through get_card(), which prefers a localized copy, while catalogue()
 * keeps the French source records that localize() translates from. Deck building expands DECK_LIST
 * into identifiers and then into indices, without touching the card records.
 */
#include "core/card_db.h"
#include "core/localized_cards.h"

#include <algorithm>

namespace quorne {

namespace {

// Catalogue order: the rows of the card table as they stand.
constexpr std::array<std::string_view, CARD_COUNT> CATALOGUE_IDS = {
    "ecuyer",        "archer",         "loup",          "gardien",       "chevalier",
    "pretresse",     "necromancien",   "squelette",     "ogre",          "templier",
    "griffon",       "golem",          "dragon",        "eclair",        "potion",
    "benediction",   "grimoire",       "boule_feu",     "blizzard",      "milicien",
    "herboriste",    "porte_bouclier", "voleur",        "alchimiste",    "barde",
    "paladine",      "capitaine",      "pyromancienne", "troll",         "liche",
    "chevalier_noir", "archimage",     "hydre",         "tir_precis",    "cri_ralliement",
    "pluie_fleches", "renforts",       "lumiere",       "meteores",      "etendard",
    "autel_vie",     "forge",          "tour_mage",     "cimetiere",     "bibliotheque",
    "dissipation",   "purification",   "sapeur",        "catapulte",     "briseur_sorts",
    "porte_etendard", "guerisseuse",   "tourmenteur",   "gardien_cryptes", "goule",
    "fossoyeur",     "resurrection",   "pacte_tombes",  "tri_archives",  "sabotage",
};

// Linear search over CATALOGUE_IDS, used while the records are being built. It reads the same
// table as card_index(), so both give the same number for an identifier: "ecuyer" is 0 and
// "milicien" is 19. Moving a row of the table renumbers cards, which changes the meaning of any
// index stored outside the program.
constexpr CardIndex index_of(std::string_view id) {
  for (std::size_t i = 0; i < CATALOGUE_IDS.size(); ++i)
    if (CATALOGUE_IDS[i] == id) return CardIndex(i);
  // An identifier missing from the table gives 0xFF, which is above any valid index as long as
  // CARD_COUNT stays below 256.
  return NO_CARD;
}

using K = Keyword;
using T = TargetKind;
using R = TargetRule;
using E = EffectKind;

// The fx view is stored, not copied, so it must point to text that lives as long as the catalogue;
// the string literals passed below do. The rule matters where the player picks the target, and the
// cards below pass one only together with T::Chosen.
Effect damage(int amount, TargetKind target, std::string_view fx, TargetRule rule = R::Any) {
  Effect e;
  e.kind = E::Damage;
  e.amount = amount;
  e.target = target;
  e.target_rule = rule;
  e.fx = fx;
  return e;
}

// Borrows the layout of a damage effect and changes just the kind, so the amount is positive here
// too: heal(4, ...) stores 4, and the kind alone tells healing from harm. The target rule stays
// R::Any.
Effect heal(int amount, TargetKind target, std::string_view fx) {
  Effect e = damage(amount, target, fx);
  e.kind = E::Heal;
  return e;
}

// Fills attack and health and leaves amount at 0, so code that handles a buff must read the two
// separate fields. benediction stores 2 and 2.
Effect buff(int attack, int health, TargetKind target, std::string_view fx,
            TargetRule rule = R::Any) {
  Effect e;
  e.kind = E::Buff;
  e.attack = attack;
  e.health = health;
  e.target = target;
  e.target_rule = rule;
  e.fx = fx;
  return e;
}

// No target is set, so target stays TargetKind::None. Conditions such as a graveyard bonus are
// added afterwards by the card that needs them.
Effect draw(int amount, std::string_view fx) {
  Effect e;
  e.kind = E::Draw;
  e.amount = amount;
  e.fx = fx;
  return e;
}

// Resolves the summoned card to its index straight away, so the effect carries one byte instead of
// text. The identifier must be in CATALOGUE_IDS, otherwise the effect holds NO_CARD. The board
// position field keeps its default of -1.
Effect summon(std::string_view card, int count, std::string_view fx) {
  Effect e;
  e.kind = E::Summon;
  e.card = index_of(card);
  e.count = count;
  e.fx = fx;
  return e;
}

// Destruction has no amount; the target kind and the rule say everything. dissipation pairs
// T::Chosen with R::EnemyEnchant, while purification needs no rule because its target kind already
// names the enemy enchantments.
Effect destroy(TargetKind target, std::string_view fx, TargetRule rule = R::Any) {
  Effect e;
  e.kind = E::Destroy;
  e.target = target;
  e.target_rule = rule;
  e.fx = fx;
  return e;
}

// For kinds whose parameters are specific to them (per, max_cost, min_cost, side). The fields keep
// their defaults here, and the card's own lambda sets those it needs.
Effect simple(EffectKind kind, std::string_view fx) {
  Effect e;
  e.kind = kind;
  e.fx = fx;
  return e;
}

// Base builder for all three card types. The identifier must be listed in CATALOGUE_IDS, because
// its index is used at once to read that table without a range check. Effects, aura and the token
// mark are left empty and come later through with().
Card minion(std::string_view id, std::string_view name, int cost, int attack, int health,
            std::vector<Keyword> keywords, std::string_view text) {
  Card c;
  c.index = index_of(id);
  // Takes the view from the static table rather than from the argument, so the record's id stays
  // valid whatever the caller passed and however often the record is moved or copied.
  c.id = CATALOGUE_IDS[c.index];
  c.name = name;
  c.type = CardType::Minion;
  c.cost = cost;
  c.attack = attack;
  c.health = health;
  c.keywords = std::move(keywords);
  c.text = text;
  c.flavor = card_flavor(id);
  return c;
}

// Reuses minion() with 0 attack, 0 health and no keywords, then corrects the type. The effect goes
// into the spell slot, not into battlecry, so code that resolves a played card has to choose the
// slot by type.
Card spell(std::string_view id, std::string_view name, int cost, Effect effect,
           std::string_view text) {
  Card c = minion(id, name, cost, 0, 0, {}, text);
  c.type = CardType::Spell;
  c.spell = effect;
  return c;
}

// Sets no effect itself: each enchantment below adds its aura or its turn_start or turn_end effect
// through with(). None of them lists a keyword, not even Ongoing, which the minions with a lasting
// effect do carry.
Card enchantment(std::string_view id, std::string_view name, int cost, std::string_view text) {
  Card c = minion(id, name, cost, 0, 0, {}, text);
  c.type = CardType::Enchantment;
  return c;
}

// Applies a change to a card taken by value and hands it back, so a record with extra fields can
// still be written as a single expression inside push_back().
template <class F>
Card with(Card c, F&& change) {
  change(c);
  return c;
}

// Writes out all 60 records. The French texts are typed by hand next to the numbers and are not
// derived from them, so a change of amount, cost limit or stats needs the matching text changed as
// well.
std::array<Card, CARD_COUNT> build_catalogue() {
  const std::string_view NONE = "Aucun effet spécial.";
  const std::string_view TAUNT_TEXT = "Provocation : doit être attaqué en premier.";
  const std::string_view CHARGE_TEXT = "Charge : attaque dès le tour où il est joué.";
  std::vector<Card> cards;
  cards.reserve(CARD_COUNT);
  cards.push_back(minion("ecuyer", "Écuyer", 1, 1, 2, {}, NONE));
  // The keyword and the effect are two separate facts: K::Battlecry is what has_keyword() and the
  // tips see, while the battlecry slot holds what happens. Setting one does not set the other, so
  // both must be kept in step, and likewise for Deathrattle and Ongoing.
  cards.push_back(with(minion("archer", "Archère de la garde", 1, 1, 1, {K::Battlecry},
                              "Cri de guerre : 1 dégât à un ennemi au hasard."),
                       [](Card& c) { c.battlecry = damage(1, T::RandomEnemy, "arrow"); }));
  cards.push_back(minion("loup", "Loup des bois", 2, 2, 1, {K::Charge}, CHARGE_TEXT));
  cards.push_back(minion("gardien", "Gardien du pont", 2, 1, 4, {K::Taunt}, TAUNT_TEXT));
  cards.push_back(minion("chevalier", "Chevalier errant", 3, 3, 2, {K::DivineShield},
                         "Bouclier divin : ignore les 1ers dégâts subis."));
  cards.push_back(with(minion("pretresse", "Prêtresse de l'aube", 3, 2, 3, {K::Battlecry},
                              "Cri de guerre : rend 4 PV à votre héros."),
                       [](Card& c) { c.battlecry = heal(4, T::OwnHero, "heal"); }));
  cards.push_back(with(minion("necromancien", "Nécromancien", 3, 2, 2, {K::Deathrattle},
                              "Râle d'agonie : invoque un Squelette 2/1."),
                       [](Card& c) { c.deathrattle = summon("squelette", 1, "summon"); }));
  // Has no place in DECK_LIST and enters play through the summon effects of necromancien, liche,
  // cimetiere and gardien_cryptes. Their four texts quote its 2/1, so new stats here mean editing
  // those texts too.
  cards.push_back(with(minion("squelette", "Squelette", 1, 2, 1, {},
                              "Jeton invoqué par le Nécromancien."),
                       [](Card& c) { c.token = true; }));
  cards.push_back(minion("ogre", "Ogre des collines", 4, 5, 4, {}, NONE));
  cards.push_back(minion("templier", "Templier", 4, 3, 5, {K::Taunt}, TAUNT_TEXT));
  cards.push_back(minion("griffon", "Chevaucheur de griffon", 5, 4, 4, {K::Charge}, CHARGE_TEXT));
  cards.push_back(minion("golem", "Golem runique", 6, 5, 7, {K::Taunt}, TAUNT_TEXT));
  cards.push_back(with(minion("dragon", "Dragon ancien", 7, 6, 6, {K::Battlecry},
                              "Cri de guerre : 2 dégâts aux autres serviteurs."),
                       [](Card& c) { c.battlecry = damage(2, T::AllOtherMinions, "dragon_fire"); }));
  cards.push_back(spell("eclair", "Éclair arcanique", 1, damage(2, T::Chosen, "lightning"),
                        "Inflige 2 dégâts à un héros ou serviteur."));
  cards.push_back(spell("potion", "Potion de soin", 1, heal(5, T::Chosen, "heal"),
                        "Rend 5 PV à un héros ou serviteur."));
  cards.push_back(spell("benediction", "Bénédiction", 2,
                        buff(2, 2, T::Chosen, "buff", R::FriendlyMinion),
                        "+2 attaque et +2 PV à un de vos serviteurs."));
  cards.push_back(spell("grimoire", "Grimoire ancien", 3, draw(2, "draw"),
                        "Piochez 2 cartes (sans choix)."));
  cards.push_back(spell("boule_feu", "Boule de feu", 4, damage(5, T::Chosen, "fireball"),
                        "Inflige 5 dégâts à un héros ou serviteur."));
  cards.push_back(spell("blizzard", "Tempête de givre", 5, damage(2, T::AllEnemyMinions, "frost"),
                        "2 dégâts à tous les serviteurs adverses."));
  cards.push_back(minion("milicien", "Milicien du village", 1, 2, 1, {}, NONE));
  cards.push_back(with(minion("herboriste", "Herboriste", 2, 2, 2, {K::Battlecry},
                              "Cri de guerre : rend 3 PV à votre héros."),
                       [](Card& c) { c.battlecry = heal(3, T::OwnHero, "heal"); }));
  cards.push_back(minion("porte_bouclier", "Porte-bouclier", 3, 2, 5, {K::Taunt}, TAUNT_TEXT));
  cards.push_back(minion("voleur", "Voleur des ombres", 3, 3, 2, {K::Charge}, CHARGE_TEXT));
  cards.push_back(with(minion("alchimiste", "Alchimiste fou", 3, 2, 3, {K::Battlecry},
                              "Cri de guerre : 1 dégât aux serviteurs adverses."),
                       [](Card& c) { c.battlecry = damage(1, T::AllEnemyMinions, "dragon_fire"); }));
  cards.push_back(with(minion("barde", "Barde itinérant", 3, 2, 3, {K::Battlecry},
                              "Cri de guerre : piochez 1 carte."),
                       [](Card& c) { c.battlecry = draw(1, "draw"); }));
  cards.push_back(minion("paladine", "Paladine sacrée", 3, 2, 2, {K::Taunt, K::DivineShield},
                         "Provocation. Bouclier divin."));
  cards.push_back(with(minion("capitaine", "Capitaine de la garde", 4, 3, 3, {K::Battlecry},
                              "Cri de guerre : +1/+1 à vos autres serviteurs."),
                       [](Card& c) { c.battlecry = buff(1, 1, T::OwnMinions, "buff"); }));
  cards.push_back(with(minion("pyromancienne", "Pyromancienne", 4, 3, 3, {K::Battlecry},
                              "Cri de guerre : 2 dégâts à un ennemi au hasard."),
                       [](Card& c) { c.battlecry = damage(2, T::RandomEnemy, "fireball"); }));
  cards.push_back(minion("troll", "Troll des marais", 5, 5, 6, {}, NONE));
  cards.push_back(with(minion("liche", "Liche", 5, 4, 4, {K::Deathrattle},
                              "Râle d'agonie : invoque deux Squelettes 2/1."),
                       [](Card& c) { c.deathrattle = summon("squelette", 2, "summon"); }));
  cards.push_back(minion("chevalier_noir", "Chevalier noir", 6, 6, 5, {K::Charge}, CHARGE_TEXT));
  cards.push_back(with(minion("archimage", "Archimage", 6, 4, 6, {K::Battlecry},
                              "Cri de guerre : piochez 2 cartes."),
                       [](Card& c) { c.battlecry = draw(2, "draw"); }));
  cards.push_back(minion("hydre", "Hydre des abysses", 8, 7, 9, {K::Taunt}, TAUNT_TEXT));
  cards.push_back(spell("tir_precis", "Tir précis", 2, damage(3, T::Chosen, "arrow"),
                        "Inflige 3 dégâts à un héros ou serviteur."));
  cards.push_back(spell("cri_ralliement", "Cri de ralliement", 2, buff(1, 1, T::OwnMinions, "buff"),
                        "+1/+1 à tous vos serviteurs."));
  cards.push_back(spell("pluie_fleches", "Pluie de flèches", 3, damage(1, T::AllEnemies, "arrow"),
                        "1 dégât à tous les ennemis, héros compris."));
  // Summons an ordinary deck card rather than a token, so the ecuyer stats apply to the summoned
  // copies, and the 1/2 in this text must follow them.
  cards.push_back(spell("renforts", "Renforts", 3, summon("ecuyer", 2, "summon"),
                        "Invoque deux Écuyers 1/2."));
  cards.push_back(spell("lumiere", "Lumière sacrée", 3, heal(8, T::OwnHero, "heal"),
                        "Rend 8 PV à votre héros."));
  cards.push_back(spell("meteores", "Pluie de météores", 7, damage(4, T::AllMinions, "dragon_fire"),
                        "4 dégâts à tous les serviteurs."));
  cards.push_back(with(enchantment("etendard", "Étendard royal", 3, "Vos serviteurs ont +1 attaque."),
                       [](Card& c) { c.aura = Aura{1, 0}; }));
  cards.push_back(with(enchantment("autel_vie", "Autel de vie", 2,
                                   "Début de votre tour : rend 2 PV à votre héros."),
                       [](Card& c) { c.turn_start = heal(2, T::OwnHero, "heal"); }));
  cards.push_back(with(enchantment("forge", "Forge runique", 5, "Vos serviteurs ont +1/+1."),
                       [](Card& c) { c.aura = Aura{1, 1}; }));
  cards.push_back(with(enchantment("tour_mage", "Tour des mages", 3,
                                   "Fin de tour : 1 dégât à un ennemi au hasard."),
                       [](Card& c) { c.turn_end = damage(1, T::RandomEnemy, "lightning"); }));
  cards.push_back(with(enchantment("cimetiere", "Cimetière maudit", 4,
                                   "Fin de votre tour : invoque un Squelette 2/1."),
                       [](Card& c) { c.turn_end = summon("squelette", 1, "summon"); }));
  cards.push_back(with(enchantment("bibliotheque", "Bibliothèque ancienne", 6,
                                   "Début de votre tour : piochez 1 carte."),
                       [](Card& c) { c.turn_start = draw(1, "draw"); }));
  cards.push_back(spell("dissipation", "Dissipation", 1,
                        destroy(T::Chosen, "lightning", R::EnemyEnchant),
                        "Détruit un enchantement adverse."));
  cards.push_back(spell("purification", "Purification", 3, destroy(T::AllEnemyEnchants, "heal"),
                        "Détruit tous les enchantements adverses."));
  cards.push_back(with(minion("sapeur", "Sapeur nain", 2, 2, 2, {K::Battlecry},
                              "Cri de guerre : 1 dégât à un ennemi au hasard."),
                       [](Card& c) { c.battlecry = damage(1, T::RandomEnemy, "fireball"); }));
  cards.push_back(with(minion("catapulte", "Catapulte de siège", 4, 4, 3, {K::Battlecry},
                              "Cri de guerre : 2 dégâts au héros adverse."),
                       [](Card& c) { c.battlecry = damage(2, T::EnemyHero, "fireball"); }));
  cards.push_back(with(minion("briseur_sorts", "Briseur de sorts", 3, 3, 2, {K::Battlecry},
                              "Cri de guerre : détruit un enchantement adverse."),
                       [](Card& c) { c.battlecry = destroy(T::RandomEnemyEnchant, "lightning"); }));
  cards.push_back(with(minion("porte_etendard", "Porte-étendard", 3, 2, 3, {K::Ongoing},
                              "En jeu : vos autres serviteurs ont +1 attaque."),
                       [](Card& c) { c.aura = Aura{1, 0}; }));
  cards.push_back(with(minion("guerisseuse", "Guérisseuse du temple", 3, 1, 4, {K::Ongoing},
                              "Fin de votre tour : rend 2 PV à votre héros."),
                       [](Card& c) { c.turn_end = heal(2, T::OwnHero, "heal"); }));
  cards.push_back(with(minion("tourmenteur", "Diablotin tourmenteur", 2, 1, 3, {K::Ongoing},
                              "Fin de votre tour : 1 dégât au héros adverse."),
                       [](Card& c) { c.turn_end = damage(1, T::EnemyHero, "fireball"); }));
  cards.push_back(with(minion("gardien_cryptes", "Gardien des cryptes", 6, 4, 5, {K::Ongoing},
                              "Fin de votre tour : invoque un Squelette 2/1."),
                       [](Card& c) { c.turn_end = summon("squelette", 1, "summon"); }));
  cards.push_back(with(minion("goule", "Goule affamée", 3, 2, 2, {K::Battlecry},
                              "Cri de guerre : +1/+1 par 4 cartes au cimetière."),
                       [](Card& c) {
                         // The buff's own attack and health fields stay 0 and max stays 0, which
                         // means no cap. The only parameter is the number of graveyard cards that
                         // make one step.
                         c.battlecry = simple(E::GraveBuff, "buff");
                         c.battlecry.per = 4;
                       }));
  cards.push_back(with(minion("fossoyeur", "Fossoyeur", 3, 2, 3, {K::Battlecry},
                              "Cri de guerre : reprend votre dernier sort joué."),
                       [](Card& c) { c.battlecry = simple(E::RecallSpell, "draw"); }));
  cards.push_back(with(spell("resurrection", "Résurrection", 5, simple(E::Resurrect, "heal"),
                             "Invoque un serviteur de coût 5 max du cimetière."),
                       [](Card& c) { c.spell.max_cost = 5; }));
  // The bonus amount is an addition to the base draw, not a replacement: 1 card normally, and 1 +
  // 1 = 2 once the graveyard reaches 8, as the text says.
  cards.push_back(with(spell("pacte_tombes", "Pacte des tombes", 2, draw(1, "draw"),
                             "Piochez 1 carte (2 si 8+ cartes au cimetière)."),
                       [](Card& c) { c.spell.bonus_grave = BonusGrave{8, 1}; }));
  cards.push_back(with(spell("tri_archives", "Tri des archives", 2, simple(E::PurgeDeck, "draw"),
                             "Votre deck perd toutes ses cartes de coût 1 (cimetière)."),
                       [](Card& c) {
                         // min_cost keeps its default of 0, so the cost range is 0 to 1. No
                         // catalogue card costs 0, so this matches the "coût 1" of the text. In a
                         // full starting deck that covers 17 cards: 3 ecuyer, 3 archer, 4
                         // milicien, 4 eclair, 1 potion and 2 dissipation.
                         c.spell.side = DeckSide::Own;
                         c.spell.max_cost = 1;
                       }));
  cards.push_back(with(spell("sabotage", "Sabotage", 4, simple(E::PurgeDeck, "lightning"),
                             "Le deck adverse perd toutes ses cartes de coût 6 ou plus."),
                       [](Card& c) {
                         // Here max_cost is left absent, which leaves the range open at the top.
                         // From a cost of 6 upwards a full starting deck holds 9 cards: 2 golem
                         // and one each of chevalier_noir, archimage, dragon, meteores, hydre,
                         // gardien_cryptes and bibliotheque.
                         c.spell.side = DeckSide::Enemy;
                         c.spell.min_cost = 6;
                       }));
  std::array<Card, CARD_COUNT> out;
  // Each record goes to the slot of its own index, so the order of the push_back calls has no
  // effect. An identifier with no record would leave an empty Card in its slot, and of two records
  // with the same identifier the later would win.
  for (Card& c : cards) out[c.index] = std::move(c);
  return out;
}

// One shared record for every failed lookup, so functions returning a reference have something
// valid to return. Its id is empty, which is what Card::empty() tests.
const Card& empty_card() {
  static const Card EMPTY;
  return EMPTY;
}

}  // namespace

// keyword_info() uses the enum value as the position in this array, so the rows must stay in the
// order of Keyword. As this is also the display order, showing them differently needs a separate
// list.
const std::array<KeywordInfo, KEYWORD_COUNT> KEYWORDS = {{
    {Keyword::Taunt, "taunt", "Provocation",
     "Les ennemis doivent attaquer ce serviteur avant de pouvoir cibler vos autres serviteurs ou "
     "votre héros."},
    {Keyword::Charge, "charge", "Charge",
     "Ce serviteur peut attaquer dès le tour où il est joué (pas de « mal d'invocation »)."},
    {Keyword::DivineShield, "divine_shield", "Bouclier divin",
     "La première fois que ce serviteur devrait subir des dégâts, le bouclier se brise à la place "
     "et il ne perd aucun PV."},
    {Keyword::Battlecry, "battlecry", "Cri de guerre",
     "Effet déclenché une seule fois, au moment où vous jouez la carte depuis votre main."},
    {Keyword::Deathrattle, "deathrattle", "Râle d'agonie", "Effet déclenché lorsque ce serviteur meurt."},
    {Keyword::Ongoing, "ongoing", "Effet continu",
     "Tant que ce serviteur est en jeu, son effet s'applique (bonus à vos autres serviteurs, ou "
     "effet au début / à la fin de votre tour). Il s'arrête quand le serviteur meurt."},
}};

// Lists every catalogue card except the squelette token, and the counts add up to DECK_SIZE, 100.
// Changing one count means balancing another. Row order matters as well: it is the starting order
// for the shuffle, so moving rows makes the same seed deal different cards.
const std::array<DeckEntry, 59> DECK_LIST = {{
    {"ecuyer", 3},         {"archer", 3},         {"milicien", 4},      {"eclair", 4},
    {"potion", 1},         {"dissipation", 2},    {"tri_archives", 2},  {"loup", 3},
    {"gardien", 2},        {"herboriste", 2},     {"benediction", 2},   {"tir_precis", 2},
    {"cri_ralliement", 1}, {"sapeur", 2},         {"autel_vie", 1},     {"tourmenteur", 2},
    {"pacte_tombes", 2},   {"chevalier", 2},      {"pretresse", 2},     {"necromancien", 2},
    {"porte_bouclier", 2}, {"voleur", 2},         {"alchimiste", 1},    {"barde", 2},
    {"paladine", 1},       {"grimoire", 1},       {"pluie_fleches", 1}, {"renforts", 1},
    {"lumiere", 1},        {"briseur_sorts", 2},  {"etendard", 1},      {"tour_mage", 1},
    {"purification", 1},   {"porte_etendard", 2}, {"guerisseuse", 1},   {"goule", 2},
    {"fossoyeur", 2},      {"sabotage", 1},       {"ogre", 3},          {"templier", 2},
    {"capitaine", 1},      {"pyromancienne", 2},  {"boule_feu", 2},     {"catapulte", 1},
    {"cimetiere", 1},      {"griffon", 2},        {"troll", 3},         {"liche", 2},
    {"blizzard", 1},       {"forge", 1},          {"resurrection", 1},  {"golem", 2},
    {"chevalier_noir", 1}, {"archimage", 1},      {"dragon", 1},        {"meteores", 1},
    {"hydre", 1},          {"gardien_cryptes", 1}, {"bibliotheque", 1},
}};

// Minions come first, then spells, then enchantments, each group by rising cost, with the
// squelette token after the other minions. This order is independent of CATALOGUE_IDS, so rows can
// move here without renumbering any card. A new card needs an entry in both tables.
const std::array<std::string_view, CARD_COUNT> COLLECTION_ORDER = {
    "ecuyer",        "archer",         "milicien",       "loup",          "gardien",
    "herboriste",    "sapeur",         "tourmenteur",    "chevalier",     "pretresse",
    "necromancien",  "porte_bouclier", "voleur",         "alchimiste",    "barde",
    "paladine",      "briseur_sorts",  "porte_etendard", "guerisseuse",   "goule",
    "fossoyeur",     "ogre",           "templier",       "capitaine",     "pyromancienne",
    "catapulte",     "griffon",        "troll",          "liche",         "golem",
    "chevalier_noir", "archimage",     "gardien_cryptes", "dragon",       "hydre",
    "squelette",     "eclair",         "potion",         "dissipation",   "tri_archives",
    "benediction",   "tir_precis",     "cri_ralliement", "pacte_tombes",  "grimoire",
    "pluie_fleches", "renforts",       "lumiere",        "purification",  "sabotage",
    "boule_feu",     "blizzard",       "resurrection",   "meteores",      "autel_vie",
    "etendard",      "tour_mage",      "cimetiere",      "forge",         "bibliotheque",
};

const std::array<HeroIdentity, 2> HEROES = {{
    {"Sire Aldric", "Roi-Paladin", "hero_joueur"},
    {"Morgrath", "Seigneur des Ombres", "hero_ia"},
}};

// Holds the same nine numbers as AVATAR_NAMES. They jump from 8 to 15, so an avatar number is not
// a position: the name of 15 sits at position 8 and has to be found by its avatar field.
const std::array<int, 9> BASE_AVATARS = {1, 2, 3, 4, 5, 6, 7, 8, 15};

const std::array<AvatarName, 9> AVATAR_NAMES = {{
    {1, "Chevalier"},
    {2, "Mage"},
    {3, "Rôdeuse"},
    {4, "Nain"},
    {5, "Voleur"},
    {6, "Prêtresse"},
    {7, "Orc"},
    {8, "Sorcière"},
    {15, "Aventurier"},
}};

// Gives the same answers as index_of(), but in about six comparisons for 60 cards instead of up to
// 60.
CardIndex card_index(std::string_view id) {
  // The edges (JSON, records) look cards up by name; a sorted copy of the
  // identifiers keeps that a binary search.
  struct Entry {
    std::string_view id;
    CardIndex index;
  };
  // Built on the first call and kept. Initialization of a local static is thread-safe, and the
  // array is only read afterwards, so concurrent lookups need no lock.
  static const std::array<Entry, CARD_COUNT> SORTED = [] {
    std::array<Entry, CARD_COUNT> s;
    // Each index is stored beside its identifier before sorting, because afterwards the position
    // in this array no longer tells the catalogue position.
    for (std::size_t i = 0; i < CARD_COUNT; ++i) s[i] = {CATALOGUE_IDS[i], CardIndex(i)};
    std::sort(s.begin(), s.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return s;
  }();
  auto it = std::lower_bound(SORTED.begin(), SORTED.end(), id,
                             [](const Entry& e, std::string_view v) { return e.id < v; });
  // lower_bound gives the first entry not less than id, which need not be equal to it: "drag"
  // lands on "dragon". Without the second test a prefix would pass for a card. The end test must
  // come first, since the end iterator cannot be read.
  if (it == SORTED.end() || it->id != id) return NO_CARD;
  return it->index;
}

std::string_view card_key(CardIndex index) {
  // Covers NO_CARD too, since 255 is above CARD_COUNT. Valid results point into the static table,
  // so the view can be kept without copying.
  if (index >= CARD_COUNT) return {};
  return CATALOGUE_IDS[index];
}

// The switch has no default case, which lets compilers warn when a new enumerator is not handled.
// The final return serves values cast from outside the enum. The other key functions below follow
// the same pattern.
std::string_view card_type_key(CardType type) {
  switch (type) {
    case CardType::Minion: return "minion";
    case CardType::Spell: return "spell";
    case CardType::Enchantment: return "enchantment";
  }
  return {};
}

// A plain array access with no range check, so k must be one of the declared keywords. Text from
// outside should go through keyword_from_key(), which reports unknown names as an empty optional.
const KeywordInfo& keyword_info(Keyword k) { return KEYWORDS[std::size_t(k)]; }

std::optional<Keyword> keyword_from_key(std::string_view key) {
  for (const KeywordInfo& k : KEYWORDS)
    if (k.key == key) return k.keyword;
  return std::nullopt;
}

std::string_view effect_kind_key(EffectKind kind) {
  switch (kind) {
    case E::None: return {};
    case E::Damage: return "damage";
    case E::Heal: return "heal";
    case E::Buff: return "buff";
    case E::Draw: return "draw";
    case E::Summon: return "summon";
    case E::Destroy: return "destroy";
    case E::GraveBuff: return "grave_buff";
    case E::Resurrect: return "resurrect";
    case E::RecallSpell: return "recall_spell";
    case E::PurgeDeck: return "purge_deck";
  }
  return {};
}

std::string_view target_kind_key(TargetKind kind) {
  switch (kind) {
    case T::None: return {};
    case T::Chosen: return "chosen";
    case T::RandomEnemy: return "random_enemy";
    case T::EnemyHero: return "enemy_hero";
    case T::OwnHero: return "own_hero";
    case T::AllEnemyMinions: return "all_enemy_minions";
    case T::AllOtherMinions: return "all_other_minions";
    case T::AllMinions: return "all_minions";
    case T::AllEnemies: return "all_enemies";
    case T::OwnMinions: return "own_minions";
    case T::AllEnemyEnchants: return "all_enemy_enchants";
    case T::RandomEnemyEnchant: return "random_enemy_enchant";
  }
  return {};
}

std::string_view target_rule_key(TargetRule rule) {
  switch (rule) {
    case R::Any: return "any";
    case R::FriendlyMinion: return "friendly_minion";
    case R::EnemyEnchant: return "enemy_enchant";
  }
  return {};
}

// Searches the short list in the card record; no card has more than two keywords. The answer is
// about what is printed on the card, such as paladine's Taunt and DivineShield.
bool Card::has_keyword(Keyword k) const {
  return std::find(keywords.begin(), keywords.end(), k) != keywords.end();
}

// The catalogue is built on the first call, and C++ guarantees that threads arriving together wait
// for that single build. Code run by build_catalogue() must not ask for the catalogue, since
// re-entering the initialization of a static is undefined behaviour.
const std::array<Card, CARD_COUNT>& CardDB::_build_catalogue() {
  static const std::array<Card, CARD_COUNT> CATALOGUE = build_catalogue();
  return CATALOGUE;
}

const Card& CardDB::empty_record() { return empty_card(); }

// Meant for display, because the name and text may be translated. The checks go from unknown
// identifier to localized copy to catalogue record, so a card without a localized copy shows its
// French text.
const Card& CardDB::get_card(std::string_view id) {
  CardIndex i = card_index(id);
  if (i == NO_CARD) return empty_card();
  if (const Card* shown = LocalizedCards::find(i)) return *shown;
  return catalogue()[i];
}

// Starts from the French catalogue each time rather than from the previous localized copies, so
// switching language repeatedly does not translate an already translated text.
void CardDB::localize() { LocalizedCards::rebuild(catalogue()); }

// Repeats each identifier by its count, keeping copies side by side: positions 0 to 2 are ecuyer,
// 3 to 5 archer and 6 to 9 milicien. Each call returns a new vector that the caller owns.
std::vector<std::string_view> CardDB::build_deck() {
  std::vector<std::string_view> deck;
  deck.reserve(DECK_SIZE);
  for (const DeckEntry& e : DECK_LIST)
    for (int k = 0; k < e.count; ++k) deck.push_back(e.id);
  return deck;
}

// Runs build_deck() through card_index() once and shares the result, which begins 0, 0, 0, 1, 1,
// 1, 19. The reference is const, so a caller that shuffles must take its own copy. An identifier
// in DECK_LIST that is missing from the catalogue would appear here as NO_CARD.
const std::vector<CardIndex>& CardDB::build_deck_indices() {
  static const std::vector<CardIndex> DECK = [] {
    std::vector<CardIndex> d;
    for (std::string_view id : build_deck()) d.push_back(card_index(id));
    return d;
  }();
  return DECK;
}

// The reference points into the record that get_card() returns. For an unknown identifier that is
// the shared empty record, whose list is empty, so callers can loop over the result without a
// check.
const std::vector<Keyword>& CardDB::card_keywords(std::string_view id) {
  return get_card(id).keywords;
}

}  // namespace quorne
