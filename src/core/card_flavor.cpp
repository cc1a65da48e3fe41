/*
 * Looks up the flavour sentence of a card by its identifier. The texts sit in a fixed table built
 * at compile time; card_flavor walks it from the top and hands back a view of the matching
 * sentence, or an empty view when there is none. Nothing is copied, allocated or changed, so calls
 * need no set-up and may come in any order. The sentences leave here in French as written: the
 * lookup does no translation.
 */
#include <array>
#include <string_view>
#include <utility>

#include "core/card_db.h"

namespace quorne {

namespace {

// French flavour texts, one or two light sentences per card, in collection
// order. They are shown in the collection browser and translated through
// the localized copies of the catalogue, like names and rules texts.
constexpr std::array<std::pair<std::string_view, std::string_view>, 60> FLAVORS{{
    {"ecuyer", "Il porte l'épée, le bouclier, les bagages et, les jours de pluie, le chevalier."},
    {"archer",
     "Elle ne rate jamais sa cible. C'est la cible qui, parfois, se trouve au mauvais endroit."},
    {"milicien",
     "La fourche le matin, la hallebarde l'après-midi, la fourche à nouveau pour le souper."},
    {"loup", "Il ne connaît qu'une règle de politesse : ne jamais attendre d'être invité."},
    {"gardien", "Personne ne passe. Sauf le mardi, jour de marché."},
    {"herboriste",
     "Une tisane pour chaque blessure, et une autre pour faire passer le goût de la première."},
    {"sapeur", "Il creuse, il mine, il fait tout sauter. Puis il demande où était le problème."},
    {"tourmenteur", "Il ne fait pas très mal. Mais il le fait tous les soirs, et en chantant."},
    {"chevalier", "Errant, oui. Perdu, jamais. Il refuse simplement de demander son chemin."},
    {"pretresse", "Elle se lève avant le soleil, pour vérifier qu'il se lève aussi."},
    {"necromancien", "Il n'a jamais vraiment compris le principe du repos éternel."},
    {"porte_bouclier", "Son bouclier a un nom, une histoire et plus de cicatrices que lui."},
    {"voleur", "Si vous l'avez vu, ce n'était pas lui. Vérifiez quand même votre bourse."},
    {"alchimiste", "Il a enfin trouvé la pierre philosophale. Puis il l'a lancée sur l'ennemi."},
    {"barde", "Il connaît mille chansons, dont neuf cent quatre-vingt-dix-neuf parlent de lui."},
    {"paladine", "Sa foi est inébranlable, son bouclier aussi, et son sermon dure trois heures."},
    {"briseur_sorts", "Il ne croit pas à la magie. Vexée, la magie s'en va."},
    {"porte_etendard",
     "Tant que le drapeau flotte, tout le monde frappe plus fort. Surtout quand il y a du vent."},
    {"guerisseuse",
     "Elle soigne vos plaies chaque soir et vous reproche chaque matin de vous être battu."},
    {"goule", "Le cimetière est son garde-manger, et elle a toujours un petit creux."},
    {"fossoyeur", "Il enterre les morts, mais garde leurs parchemins. On ne sait jamais."},
    {"ogre", "Il sait compter jusqu'à cinq sur ses doigts. Il en a six."},
    {"templier", "Il a juré de protéger les faibles, surtout ceux qui se cachent derrière lui."},
    {"capitaine", "Un seul cri de sa part et toute la caserne se tient droite. Même les chaises."},
    {"pyromancienne",
     "Renvoyée de l'académie pour « excès d'enthousiasme ». L'académie est en cendres."},
    {"catapulte", "Précision garantie, à un château près."},
    {"griffon", "Le griffon choisit la destination. Le chevaucheur fait semblant d'être d'accord."},
    {"troll",
     "Il sent la vase, il pense comme la vase, et il est aussi dur à déloger que la vase."},
    {"liche", "Mourir ? Elle l'a déjà fait une fois et n'a pas trouvé ça si terrible."},
    {"golem", "Les runes lui ordonnent de protéger. Elles ne disent rien sur le fait de bouger."},
    {"chevalier_noir", "Son armure est noire, son cheval est noir, et son humeur aussi."},
    {"archimage", "Il a lu tous les livres de la bibliothèque. Deux fois. Il en réclame d'autres."},
    {"gardien_cryptes",
     "Chaque soir, il compte ses squelettes. Chaque soir, il y en a un de plus."},
    {"dragon", "Il a vu naître les royaumes, et il a brûlé la plupart d'entre eux."},
    {"hydre",
     "Coupez-lui une tête, il en repousse deux. "
     "Coupez-en neuf et demandez-vous pourquoi vous insistez."},
    {"squelette", "Ni cœur ni tripes, mais un sacré cran."},
    {"eclair", "Le plus court chemin entre un mage et son problème."},
    {"potion", "Goût fraise. Enfin, c'est ce que dit l'étiquette."},
    {"dissipation", "Abracadabra, à l'envers."},
    {"tri_archives",
     "Tout ce qui vaut moins de deux pièces part au feu. L'archiviste pleure en silence."},
    {"benediction", "Quelques mots sacrés, un peu d'eau bénite, et soudain les biceps gonflent."},
    {"tir_precis", "Entre les deux yeux. Ou entre les deux oreilles, selon l'adversaire."},
    {"cri_ralliement", "« Pour le royaume ! » Trois mots qui valent bien une armure."},
    {"pacte_tombes", "Les morts savent des choses. Il suffit de leur demander poliment."},
    {"grimoire", "Chapitre un : comment lire ce grimoire. Chapitre deux : comment arrêter."},
    {"pluie_fleches", "Prévisions du jour : ciel couvert, avec de fortes averses de pointes."},
    {"renforts", "Deux écuyers arrivent en courant. Ils ont oublié leur chevalier."},
    {"lumiere",
     "Une douce chaleur, une lueur dorée, et l'envie soudaine de pardonner à tout le monde."},
    {"purification", "Le grand ménage de printemps, version sacrée."},
    {"sabotage",
     "Quelqu'un a mis de la colle dans les coffres. Les grosses cartes ne sortiront plus."},
    {"boule_feu", "Un grand classique. Ne jamais lancer à l'intérieur."},
    {"blizzard", "Pensez à bien couvrir vos serviteurs. Ah, trop tard."},
    {"resurrection",
     "Revenir d'entre les morts, c'est facile. Expliquer son absence, c'est une autre histoire."},
    {"meteores", "Le ciel nous tombe sur la tête, et cette fois ce n'est pas une façon de parler."},
    {"autel_vie", "Déposez une offrande, recevez un peu de santé. Les pièces ne sont pas rendues."},
    {"etendard",
     "Personne ne sait ce que représente le blason, mais tout le monde se bat mieux dessous."},
    {"tour_mage",
     "Les apprentis s'entraînent depuis la fenêtre. Vous êtes la cible d'entraînement."},
    {"cimetiere", "Ici, les tombes ne restent jamais fermées bien longtemps."},
    {"forge",
     "Le forgeron y frappe si fort que même les armures d'à côté se sentent plus solides."},
    {"bibliotheque", "Silence, s'il vous plaît. Les livres essaient de vous lire."},
}};

}  // namespace

// The returned view points into a string literal, which lives as long as the program, so a caller
// may keep it without copying the text. The argument is read only during the call and may be a
// temporary. An identifier that is not in the table is not an error; it gives an empty view.
std::string_view card_flavor(std::string_view id) {
  // A plain scan, at most 60 short comparisons. The order of the table does not affect the result
  // as long as no identifier occurs twice; with a duplicate the earlier entry would win and the
  // later text would be unreachable. The array size is part of the type: a 61st entry does not
  // compile, while a removed one leaves an empty pair at the end, so the number has to change
  // together with the list.
  for (const auto& [card, text] : FLAVORS) {
    // The whole identifier has to match, byte for byte and in the same case. "chevalier" matches
    // the ninth entry, while "chevalier_noir" fails there because the lengths differ and goes on
    // to the 31st. A prefix is therefore not enough, and the longer name needs no place ahead of
    // the shorter one.
    if (card == id) return text;
  }
  // A default string_view has size 0 and a null data pointer, so test it with empty() and do not
  // hand its data() to code that expects a C string.
  return {};
}

}  // namespace quorne
