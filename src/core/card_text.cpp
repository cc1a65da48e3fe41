/*
 * Builds the explanatory texts of a card from its record. The entry point is tips, which looks the
 * card up, adds the bubbles for its type, then one per keyword, then one for a token. The
 * sentences inside come from effect_text, which asks target_phrase for the words naming the target
 * and fills them into a translated pattern. There is no state besides constant tables, so each
 * call reads the current records and language afresh.
 */
#include "core/card_text.h"

#include "core/loc.h"

namespace quorne {

// Each entry is a noun phrase without a capital or full stop, because it is set into the middle of
// a sentence: AllEnemyMinions with 3 damage gives "inflige 3 dégâts à tous les serviteurs
// adverses." The array is searched by kind, so its order is free, but its size must match here and
// in the class.
const std::array<std::pair<TargetKind, std::string_view>, 10> CardText::TARGET_TEXT{{
    {TargetKind::RandomEnemy,
     Loc::key("un ennemi au hasard (le héros adverse ou l'un de ses serviteurs)")},
    {TargetKind::EnemyHero, Loc::key("le héros adverse")},
    {TargetKind::OwnHero, Loc::key("votre héros")},
    {TargetKind::AllEnemyMinions, Loc::key("tous les serviteurs adverses")},
    {TargetKind::AllOtherMinions,
     Loc::key("tous les autres serviteurs du plateau, les vôtres compris")},
    {TargetKind::AllEnemies, Loc::key("tous les ennemis (le héros adverse et tous ses serviteurs)")},
    {TargetKind::AllEnemyEnchants, Loc::key("tous les enchantements adverses")},
    {TargetKind::RandomEnemyEnchant, Loc::key("un enchantement adverse au hasard (s'il y en a un)")},
    {TargetKind::OwnMinions, Loc::key("vos autres serviteurs sur le plateau")},
    {TargetKind::AllMinions, Loc::key("tous les serviteurs du plateau, les vôtres compris")},
}};

namespace {

std::string highlighted(const std::string& line) {
  return "[color=" + std::string(CardText::HIGHLIGHT) + "]" + line + "[/color]";
}

std::string summoned_name(const Effect& e) {
  return CardDB::get_card(card_key(e.card)).name;
}

std::string draw_text(const Effect& e) {
  // The singular and plural are two complete patterns rather than a glued-on "s", so that a
  // translation can change the whole sentence. An amount of 0 or 1 takes the singular.
  std::string s = e.amount > 1
      ? Loc::tf("vous piochez %d cartes du dessus de votre deck (sans choix)", {e.amount})
      : Loc::tf("vous piochez %d carte du dessus de votre deck (sans choix)", {e.amount});
  // The bonus is added before the full stop, so it stays in the same sentence: a bonus of 1 from
  // 10 cartes on adds ", +1 si votre cimetière contient au moins 10 cartes".
  if (e.bonus_grave) {
    s += Loc::tf(", +%d si votre cimetière contient au moins %d cartes",
                 {e.bonus_grave->amount, e.bonus_grave->min});
  }
  return s + ".";
}

std::string purge_text(const Effect& e) {
  // A maximum cost takes precedence, and min_cost is read only without one. max_cost 1 reads "1 ou
  // moins"; no max_cost and min_cost 5 reads "5 ou plus".
  std::string condition = e.max_cost ? Loc::tf("%d ou moins", {*e.max_cost})
                                     : Loc::tf("%d ou plus", {e.min_cost});
  std::string deck = e.side == DeckSide::Enemy ? Loc::t("du deck adverse") : Loc::t("de votre deck");
  return Loc::tf(
      "retire toutes les cartes de coût %s %s ; elles vont dans le cimetière de leur propriétaire.",
      {condition, deck});
}

std::string summon_text(const Effect& e) {
  // Attack and health come from the summoned card's own record, not from the effect, so the text
  // follows any change to that card.
  const Card& c = CardDB::get_card(card_key(e.card));
  if (e.count > 1) {
    return Loc::tf("invoque %d %s %d/%d sur votre plateau (s'il reste de la place).",
                   {e.count, summoned_name(e), c.attack, c.health});
  }
  return Loc::tf("invoque un %s %d/%d sur votre plateau (s'il reste de la place).",
                 {summoned_name(e), c.attack, c.health});
}

// Appends each line of `lines` to `body`, one per line, highlighted.
void add_lines(std::string& body, const std::vector<std::string>& lines) {
  // The line break goes in front of each line because the body already holds the keyword's general
  // explanation.
  for (const std::string& line : lines) body += "\n" + highlighted(line);
}

// The "Ici ..." lines of a keyword tip: what the keyword does on this card.
std::vector<std::string> keyword_lines(const Card& card, Keyword k) {
  // A keyword whose effect is absent falls through to the check for Ongoing below and yields no
  // lines, so its tip keeps only the general explanation.
  if (k == Keyword::Battlecry && card.battlecry.present()) {
    return {Loc::t("Ici : ") + CardText::effect_text(card.battlecry)};
  }
  if (k == Keyword::Deathrattle && card.deathrattle.present()) {
    return {Loc::t("Ici : ") + CardText::effect_text(card.deathrattle)};
  }
  std::vector<std::string> lines;
  if (k != Keyword::Ongoing) return lines;
  // These three checks are independent: a card with an aura and both turn effects gets three
  // lines, in this order.
  if (card.aura) {
    lines.push_back(Loc::tf("Ici : vos autres serviteurs ont +%d attaque et +%d PV.",
                            {card.aura->attack, card.aura->health}));
  }
  if (card.turn_start.present()) {
    lines.push_back(Loc::tf("Ici, %s : %s", {Loc::t("au début de votre tour"),
                                             CardText::effect_text(card.turn_start)}));
  }
  if (card.turn_end.present()) {
    lines.push_back(Loc::tf("Ici, %s : %s", {Loc::t("à la fin de votre tour"),
                                             CardText::effect_text(card.turn_end)}));
  }
  return lines;
}

void add_type_tips(const Card& card, std::vector<Tip>& tips) {
  switch (card.type) {
    case CardType::Minion:
      tips.push_back({Loc::tf("Serviteur %d/%d  ·  coût %d", {card.attack, card.health, card.cost}),
                      Loc::t("Épée = attaque (dégâts qu'il inflige), cœur = points de vie. Une fois "
                             "posé, il attaque une fois par tour à partir de votre tour suivant. "
                             "Quand ses PV tombent à 0, il meurt.")});
      return;
    case CardType::Enchantment:
      tips.push_back({Loc::tf("Enchantement  ·  coût %d", {card.cost}),
                      Loc::tf("Reste en jeu à côté de votre héros (%d au maximum) et agit tant "
                              "qu'il n'est pas détruit. Il n'a pas de PV : seules les cartes de "
                              "destruction le retirent (Dissipation, Purification, Briseur de "
                              "sorts).",
                              {MAX_ENCHANTS})});
      // Permanent and turn effects get a bubble each here. The aura body inserts card.text with no
      // punctuation after it, so that text must bring its own full stop.
      if (card.aura) {
        tips.push_back({Loc::t("Effet permanent"),
                        Loc::tf("Tant qu'il est en jeu : %s S'il est détruit, le bonus disparaît.",
                                {card.text})});
      }
      if (card.turn_start.present()) {
        tips.push_back({Loc::t("Début de votre tour"),
                        CardText::upper_first(CardText::effect_text(card.turn_start))});
      }
      if (card.turn_end.present()) {
        tips.push_back({Loc::t("Fin de votre tour"),
                        CardText::upper_first(CardText::effect_text(card.turn_end))});
      }
      return;
    case CardType::Spell:
      tips.push_back({Loc::tf("Sort  ·  coût %d", {card.cost}),
                      Loc::t("Se joue depuis la main en dépensant l'énergie indiquée : l'effet "
                             "s'applique tout de suite, puis la carte est défaussée.")});
      // effect_text starts in lower case so that it can follow "Ici : "; here it opens the body
      // and needs a capital.
      tips.push_back({Loc::t("Effet"), CardText::upper_first(CardText::effect_text(card.spell))});
      if (card.spell.target == TargetKind::Chosen) {
        tips.push_back({Loc::t("Ciblage"),
                        Loc::t("Après avoir cliqué la carte, cliquez sa cible. Clic droit ou clic "
                               "dans le vide pour annuler.")});
      }
      return;
  }
}

}  // namespace

std::string CardText::target_phrase(const Effect& effect) {
  if (effect.target == TargetKind::None) return {};
  // Chosen has to be settled before the table search, as it has no entry there. A rule other than
  // the two named ones ends in the general "any hero or minion" phrase.
  if (effect.target == TargetKind::Chosen) {
    switch (effect.target_rule) {
      case TargetRule::FriendlyMinion:
        return Loc::t("un de vos serviteurs, au choix");
      case TargetRule::EnemyEnchant:
        return Loc::t("un enchantement adverse, au choix");
      case TargetRule::Any:
        break;
    }
    return Loc::t("la cible de votre choix : n'importe quel héros ou serviteur, allié ou ennemi");
  }
  for (const auto& [kind, phrase] : TARGET_TEXT) {
    if (kind == effect.target) return Loc::t(phrase);
  }
  return {};
}

std::string CardText::effect_text(const Effect& e) {
  // Worked out once for all kinds, though only damage, heal, buff and destroy put it in their
  // sentence.
  const std::string target = target_phrase(e);
  switch (e.kind) {
    case EffectKind::Damage:
      return e.amount > 1 ? Loc::tf("inflige %d dégâts à %s.", {e.amount, target})
                          : Loc::tf("inflige %d dégât à %s.", {e.amount, target});
    case EffectKind::Heal:
      return Loc::tf("rend %d PV à %s (peut dépasser les PV de départ : il n'y a pas de maximum).",
                     {e.amount, target});
    case EffectKind::Buff:
      return Loc::tf("donne +%d attaque et +%d PV (maximum augmenté) à %s, de façon permanente.",
                     {e.attack, e.health, target});
    case EffectKind::Draw:
      return draw_text(e);
    case EffectKind::GraveBuff:
      // A positive max is a ceiling shared by attack and health: per 3 and max 4 read "par tranche
      // de 3 cartes" and "au plus +4/+4". Zero or less means no ceiling.
      if (e.max > 0) {
        return Loc::tf(
            "ce serviteur gagne +1/+1 par tranche de %d cartes dans votre cimetière (au plus "
            "+%d/+%d).",
            {e.per, e.max, e.max});
      }
      return Loc::tf(
          "ce serviteur gagne +1/+1 par tranche de %d cartes dans votre cimetière, sans limite.",
          {e.per});
    case EffectKind::Resurrect:
      // Without a cost limit the sentence shows 99.
      return Loc::tf(
          "invoque au hasard un serviteur de votre cimetière coûtant %d ou moins (il quitte le "
          "cimetière).",
          {e.max_cost.value_or(99)});
    case EffectKind::RecallSpell:
      return Loc::t("remet dans votre main le dernier sort de votre cimetière (s'il y en a un).");
    case EffectKind::PurgeDeck:
      return purge_text(e);
    case EffectKind::Destroy:
      return Loc::tf("détruit %s.", {target});
    case EffectKind::Summon:
      return summon_text(e);
    case EffectKind::None:
      break;
  }
  return {};
}

std::vector<Tip> CardText::tips(std::string_view id) {
  const Card& card = CardDB::get_card(id);
  std::vector<Tip> tips;
  // An unknown identifier has to stop here, since add_type_tips would otherwise describe the empty
  // record as a card.
  if (card.empty()) return tips;
  add_type_tips(card, tips);
  for (Keyword k : card.keywords) {
    const KeywordInfo& info = keyword_info(k);
    Tip tip{Loc::t(info.name), Loc::t(info.explanation)};
    add_lines(tip.body, keyword_lines(card, k));
    tips.push_back(std::move(tip));
  }
  if (card.token) {
    tips.push_back({Loc::t("Jeton"),
                    Loc::t("Carte créée par un effet : elle ne fait pas partie du deck et ne peut "
                           "pas être piochée.")});
  }
  return tips;
}

std::string CardText::upper_first(std::string text) {
  if (text.empty()) return text;
  // Plain char may be signed, in which case the byte C3 would be negative and the comparison with
  // 0xC3 would fail. With the cast, "é" (C3 A9) becomes "É" (C3 89). Letters outside the two
  // ranges stay as they are.
  unsigned char c0 = static_cast<unsigned char>(text[0]);
  if (c0 >= 'a' && c0 <= 'z') {
    text[0] = static_cast<char>(c0 - 'a' + 'A');
  } else if (c0 == 0xC3 && text.size() > 1) {
    // Latin-1 lower-case letters à..þ (U+00E0..U+00FE, except ÷) are two
    // bytes C3 A0..BE in UTF-8; their capitals are 0x20 lower.
    unsigned char c1 = static_cast<unsigned char>(text[1]);
    if (c1 >= 0xA0 && c1 <= 0xBE && c1 != 0xB7) text[1] = static_cast<char>(c1 - 0x20);
  }
  return text;
}

}  // namespace quorne
