#include "ui/rules_panel.h"

#include "core/card_db.h"
#include "core/loc.h"
#include "ui/rich_text.h"
#include "ui/scroll_box.h"

namespace quorne {

// Every rule stated here is one the rules engine applies; keep them in step.
const char* const RulesPanel::RULES_TEXT = Loc::key(
    "[center][b][color=#f2c14e]BUT DU JEU[/color][/b][/center]"
    "Chaque joueur incarne un héros qui commence avec 25 points de vie (PV). Amenez le héros adverse "
    "à 0 PV pour gagner la partie. Il n'y a pas de maximum de PV : les soins peuvent dépasser les PV "
    "de départ, et les PV au-dessus du départ s'affichent en vert.\n\n"
    "[center][b][color=#f2c14e]QUI COMMENCE ?[/color][/b][/center]"
    "Une pièce frappée des avatars des deux joueurs est lancée au début de la partie : la face qui "
    "tombe désigne celui qui commence.\n\n"
    "[center][b][color=#f2c14e]L'ÉNERGIE[/color][/b][/center]"
    "Jouer une carte coûte de l'énergie (la gemme bleue). Vous avez 1 point d'énergie au premier "
    "tour, puis un de plus à chaque tour, jusqu'à 10. Votre énergie est entièrement rechargée au "
    "début de chacun de vos tours ; celle que vous ne dépensez pas est perdue. Le coût d'une carte "
    "est inscrit en haut à gauche.\n\n"
    "[center][b][color=#f2c14e]DÉROULEMENT D'UN TOUR[/color][/b][/center]"
    "1. [b]Pioche au choix[/b] : les 3 cartes du dessus de votre deck vous sont proposées ; gardez-en "
    "une (touches 1 à 3), les autres repartent sous le deck. Pendant le choix, vous pouvez regarder "
    "le plateau.\n"
    "2. [b]Jouez des cartes[/b] tant que vous avez l'énergie nécessaire.\n"
    "3. [b]Défaussez[/b] librement les cartes dont vous ne voulez pas en les posant sur la zone de "
    "défausse : c'est gratuit.\n"
    "4. [b]Attaquez[/b] : chaque serviteur peut attaquer une fois par tour.\n"
    "5. [b]Finissez votre tour[/b] avec le bouton ou la touche Espace.\n"
    "À votre premier tour, vous pouvez changer une fois toute votre main : elle part au cimetière "
    "et vous piochez une carte de moins qu'elle n'en comptait.\n\n"
    "[center][b][color=#f2c14e]LES DECKS[/color][/b][/center]"
    "Les deux joueurs jouent le même deck de 100 cartes, mélangé différemment pour chacun. Le joueur "
    "qui commence pioche 3 cartes, l'autre 4. Votre main contient au plus 9 cartes : une carte "
    "piochée avec une main pleine est détruite et part au cimetière. Votre plateau accueille au plus "
    "6 serviteurs. Quand votre deck est vide, chaque pioche inflige à votre héros des dégâts de "
    "fatigue qui augmentent de 1 à chaque fois (1, puis 2, puis 3...).\n\n"
    "[center][b][color=#f2c14e]SERVITEURS[/color][/b][/center]"
    "Un serviteur a une attaque (en bas à gauche) et des points de vie (en bas à droite). Il ne "
    "peut pas attaquer le tour où il est joué, sauf s'il a la Charge. Quand deux serviteurs se "
    "battent, chacun inflige ses dégâts à l'autre ; un héros attaqué ne riposte pas. Un serviteur "
    "dont les PV tombent à 0 meurt. Certains serviteurs ont un effet continu qui agit tant qu'ils "
    "sont en jeu.\n\n"
    "[center][b][color=#f2c14e]SORTS[/color][/b][/center]"
    "Un sort agit immédiatement, puis part au cimetière. Certains sorts demandent de choisir une "
    "cible : cliquez-la après avoir joué la carte.\n\n"
    "[center][b][color=#c9a0ff]ENCHANTEMENTS[/color][/b][/center]"
    "Les enchantements, au cadre violet, restent en jeu dans la zone entre les héros, deux au plus "
    "par joueur. Leur effet est permanent ou se déclenche au début ou à la fin de votre tour. Ils "
    "n'ont pas de PV et ne peuvent pas être attaqués : seules les cartes de destruction les "
    "retirent.\n\n"
    "[center][b][color=#c9a0ff]CIMETIÈRE ET DECK[/color][/b][/center]"
    "Vont au cimetière de leur propriétaire : les sorts joués, les serviteurs morts, les "
    "enchantements détruits, les cartes défaussées, détruites par une main pleine ou changées au "
    "premier tour. Les serviteurs invoqués par un effet et les jetons disparaissent sans y aller. "
    "Certaines cartes utilisent votre cimetière : elles grandissent selon le nombre de cartes qu'il "
    "contient, ramènent un serviteur en jeu ou un sort dans votre main, ou piochent davantage quand "
    "il est bien rempli. D'autres retirent des cartes d'un deck et les envoient au cimetière.\n\n"
    "[center][b][color=#f2c14e]CONTRE L'IA[/color][/b][/center]"
    "Cinq niveaux : Apprenti, Chevalier, Seigneur de guerre, Challenger et Inferno. Le Challenger "
    "réfléchit comme le Seigneur de guerre mais commence avec 5 PV et 1 carte de plus. Chaque niveau "
    "battu reçoit une coche dans le choix de l'adversaire et débloque des cosmétiques. À l'Inferno, "
    "le héros de l'IA ne peut pas tomber : infligez-lui un maximum de dégâts avant de perdre ; votre "
    "score entre à l'onglet Inferno du classement. Dans les options, vous pouvez faire finir votre "
    "tour automatiquement quand plus rien n'est jouable, ou demander une confirmation avant de le "
    "finir.\n\n"
    "[center][b][color=#f2c14e]MULTIJOUEUR[/color][/b][/center]"
    "Dans le menu multijoueur, créez une partie ou rejoignez-en une, ou invitez un ami. Tout passe "
    "par le serveur officiel. Quitter une partie en cours compte comme un abandon.\n\n"
    "[center][b][color=#f2c14e]PIÈCES D'OR, BOUTIQUE ET PASSE DE COMBAT[/color][/b][/center]"
    "Chaque partie rapporte des pièces d'or (PO), davantage pour une victoire, avec un bonus pour la "
    "première victoire du jour ; une partie de moins de 45 secondes ne rapporte rien. Dépensez vos PO "
    "à la boutique et personnalisez votre titre, votre avatar, votre bordure, votre dos de carte et "
    "votre plateau. Chaque mois commence une nouvelle saison, avec un passe de combat de 30 niveaux "
    "et ses récompenses.\n\n"
    "[center][b][color=#f2c14e]FAIR-PLAY[/color][/b][/center]"
    "Le serveur distribue chaque partie et la rejoue pour la valider : seules les parties vérifiées "
    "comptent. Au-delà de 10 parties par jour contre le même adversaire, les parties ne comptent "
    "plus.\n\n"
    "[center][b][color=#f2c14e]MOTS-CLÉS[/color][/b][/center]"
    "%s\n"
    "[center][b][color=#f2c14e]CONTRÔLES[/color][/b][/center]"
    "Cliquez une carte de votre main pour la sélectionner et la jouer, ou faites-la glisser sur le "
    "plateau. Votre main peut être triée par coût, attaque ou PV. L'horloge de la "
    "partie est affichée pendant le match, et une revanche peut être proposée à la fin. Pour "
    "attaquer, cliquez un de vos serviteurs puis sa cible. Survolez une carte pour la voir en grand. "
    "Le deck et le cimetière de chaque joueur sont affichés sous son héros. "
    "Échap ouvre les paramètres ; maintenez Maj pour accélérer les animations.");

QString RulesPanel::keyword_list() {
  std::string out;
  for (const KeywordInfo& k : KEYWORDS)
    // One pattern per line, so that English loses the French " : " spacing.
    out += Loc::tf("• [b]%s[/b] : %s", {Loc::t(k.name), Loc::t(k.explanation)}) + "\n";
  return QString::fromStdString(out);
}

QString RulesPanel::rules_bbcode() {
  QString text = QString::fromStdString(Loc::tf(RULES_TEXT, {keyword_list().toStdString()}));
  // A centred title is a block of its own: one line break before it is
  // already a blank line.
  text.replace("\n\n[center]", "\n[center]");
  return text;
}

RulesPanel::RulesPanel(QGraphicsItem* parent)
    : OverlayPanel(QString::fromStdString(Loc::t("Règles du jeu")), 38, QSizeF(900, 640), parent) {
  const QRectF area = content_rect();
  _scroll = new ScrollBox(area.size(), this);
  _scroll->setPos(area.topLeft());
  _text = new RichText(rules_bbcode(), area.width() - 14);
  _scroll->set_content(_text);
}

}  // namespace quorne
