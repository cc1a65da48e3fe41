/*
 * Handles three requests on an account's cosmetics: claiming pass rewards, buying an item and
 * equipping one. Each handler reads its fields, stops if fields_ok has already answered, checks
 * the request against the stored account and the catalogue, writes, and only then replies. Gold
 * and unlocked items change together in one transaction, with a row recording the claim or
 * purchase. Refusals go through refuse, which counts them and sends the error.
 */
#include "server/cosmetic_service.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "core/cosmetics.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "server/account_store.h"
#include "server/client.h"
#include "server/database.h"
#include "server/message_stats.h"
#include "server/profile_service.h"
#include "server/season_pass.h"
#include "server/server_log.h"
#include "server/wardrobe.h"

namespace quorne::lobby {

using nlohmann::json;
using protocol::MessageReader;

namespace {

// The bound is in bytes and applies to text ids: 64 pass, 65 do not.
constexpr size_t MAX_ID = 64;

// An item id as a message carries it: text or a whole number, bounded.
std::optional<json> read_id(const json* v) {
  if (!v) return std::nullopt;
  if (v->is_string() && JsonRead::as_text_ref(*v).size() <= MAX_ID) return *v;
  if (v->is_number()) {
    const std::string text = Cosmetics::id_text(*v);
    if (!text.empty()) return *v;
  }
  return std::nullopt;
}

// Equipping writes the account's avatar, or its entry in "equipped".
bool is_avatar(const std::string& kind) { return kind == "avatar"; }

}  // namespace

// The code serves both the client and the statistics: "server" is counted as "err.server".
void CosmeticService::refuse(Client& c, const char* code, const char* french_message) {
  _stats.count(std::string("err.") + code);
  c.send_error(code, french_message);
}

void CosmeticService::claim_pass(Client& c, MessageReader& r) {
  const json* level = r.any("level");
  if (!c.fields_ok(r)) return;
  const bool all = level && level->is_string() && JsonRead::as_text_ref(*level) == "all";
  // -1 stands for no single level. Text other than "all" leaves it there, so the number 7 is
  // accepted and the text "7" is refused.
  const int one = level && level->is_number() ? JsonRead::as_int(*level, -1, -1, 1 << 20) : -1;
  if (!all && one < 0) {
    return refuse(c, "bad_message", Loc::key("Message refusé : un champ n'a pas le bon type."));
  }
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const json season = SeasonPass::current(now);
  const int n = SeasonPass::season_number(season);
  // No current season and a pass that cannot be read both leave this empty, and get the same
  // answer.
  std::optional<PassState> state = season.empty() ? std::nullopt : _pass.read(c.account_id, n);
  if (!state) return refuse(c, "pass_unavailable", Loc::key("Le passe de combat n'est pas disponible."));
  // What may be claimed comes from stored progress, not from the client. With 2, 3 and 5 open,
  // "all" takes the three, 3 takes itself, and 4 leaves chosen empty and is refused.
  std::vector<int> open = SeasonPass::claimable(season, state->xp, state->claimed);
  std::vector<int> chosen;
  if (all) {
    chosen = open;
  } else if (std::find(open.begin(), open.end(), one) != open.end()) {
    chosen = {one};
  }
  if (chosen.empty()) {
    return refuse(c, "not_claimable", Loc::key("Aucune récompense du passe à récupérer à ce niveau."));
  }
  Claimed done;
  if (!commit_claim(c.account_id, n, season, chosen, done)) {
    return refuse(c, "server", Loc::key("Le serveur n'a pas pu enregistrer la récompense : réessayez plus tard."));
  }
  _stats.count("pass.claimed", static_cast<long long>(chosen.size()));
  c.send({{"t", "pass_claimed"}, {"gold", done.gold}, {"po", done.po}});
  if (!done.items.empty()) c.send({{"t", "unlocked"}, {"items", done.items}});
  _profiles.send_profile(c.account_id);
}

// All the levels succeed or none do: a failure at the third also undoes the first two. out is
// filled along the way, so it counts only when the result is true.
bool CosmeticService::commit_claim(qint64 account, int season, const json& season_record,
                                   const std::vector<int>& levels, Claimed& out) {
  QSqlDatabase& db = _db.db();
  if (!db.transaction()) return false;
  // Read inside the transaction, because the whole unlocked object is written back below from this
  // copy.
  std::optional<Account> a = _accounts.find(account);
  if (!a) {
    db.rollback();
    return false;
  }
  QSqlQuery q(db);
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  for (int level : levels) {
    // Starts again for each level, since the claim row stores that level's gold; out.po keeps the
    // sum. Levels worth 50 and 100 give two rows and one increase of 150.
    int po = 0;
    for (const json& reward : SeasonPass::rewards_at(season_record, level)) {
      po += JsonRead::integer(reward, "po", 0, 0, 1 << 24);
      // A reward may carry a second item under "extra". A missing extra, or a reward of gold
      // alone, has no kind and is skipped.
      for (const json* item : {&reward, JsonRead::object(reward, "extra")}) {
        if (!item || !item->contains("kind")) continue;
        const std::string kind = JsonRead::text(*item, "kind");
        const json& id = JsonRead::member(*item, "id");
        // Only items that add reports as added reach the client's "unlocked" list; the level is
        // claimed either way.
        if (Wardrobe::add(a->unlocked, kind, id)) out.items.push_back({{"kind", kind}, {"id", id}});
      }
    }
    // The key (account, season, level) makes a level claimable once.
    q.prepare("INSERT INTO pass_claims (account, season, level, po, ts) VALUES (?, ?, ?, ?, ?)");
    for (const QVariant& v : {QVariant(account), QVariant(season), QVariant(level), QVariant(po), QVariant(now)})
      q.addBindValue(v);
    // A level already claimed by another request fails here, and the whole batch is rolled back.
    if (!q.exec()) {
      ServerLog::line("Db", "récompense du passe non enregistrée : " + q.lastError().text());
      db.rollback();
      return false;
    }
    out.po += po;
  }
  q.prepare("UPDATE accounts SET gold = gold + ?, unlocked = ? WHERE id = ?");
  q.addBindValue(out.po);
  q.addBindValue(QString::fromStdString(a->unlocked.dump()));
  q.addBindValue(account);
  if (!q.exec()) {
    db.rollback();
    return false;
  }
  out.gold = a->gold + out.po;
  if (db.commit()) return true;
  db.rollback();
  return false;
}

void CosmeticService::shop_buy(Client& c, MessageReader& r) {
  const std::string kind = r.text("kind");
  const std::optional<json> id = read_id(r.any("id"));
  if (!c.fields_ok(r)) return;
  // A missing id is given price 0, so it falls under the same refusal as an item without a price.
  const int price = id ? Cosmetics::price(kind, *id) : 0;
  if (!id || price <= 0) return refuse(c, "not_for_sale", Loc::key("Cet objet n'est pas en vente."));
  std::optional<Account> a = _accounts.find(c.account_id);
  if (!a) return refuse(c, "server", Loc::key("Le serveur n'a pas pu enregistrer l'achat : réessayez plus tard."));
  if (Wardrobe::owns(a->unlocked, kind, *id)) return refuse(c, "already_owned", Loc::key("Vous possédez déjà cet objet."));
  if (a->gold < price) return refuse(c, "not_enough_gold", Loc::key("Pas assez de PO pour cet achat."));
  // Changes only the copy in memory; the update below stores it together with the payment.
  Wardrobe::add(a->unlocked, kind, *id);

  QSqlDatabase& db = _db.db();
  // ok runs through the steps: after a failure the later ones are skipped, and one rollback at the
  // end covers them all.
  bool ok = db.transaction();
  QSqlQuery q(db);
  if (ok) {
    // The balance is checked again by the write itself.
    q.prepare("UPDATE accounts SET gold = gold - ?, unlocked = ? WHERE id = ? AND gold >= ?");
    for (const QVariant& v : {QVariant(price), QVariant(QString::fromStdString(a->unlocked.dump())),
                              QVariant(c.account_id), QVariant(price)})
      q.addBindValue(v);
    // No matching row is a failure too. If the price is 300 and the balance has dropped to 250,
    // the update touches nothing and no purchase is recorded.
    ok = q.exec() && q.numRowsAffected() == 1;
  }
  if (ok) {
    q.prepare("INSERT INTO purchases (account, kind, item, price, ts) VALUES (?, ?, ?, ?, ?)");
    for (const QVariant& v : {QVariant(c.account_id), QVariant(QString::fromStdString(kind)),
                              QVariant(QString::fromStdString(Cosmetics::id_text(*id))), QVariant(price),
                              QVariant(QDateTime::currentSecsSinceEpoch())})
      q.addBindValue(v);
    ok = q.exec() && db.commit();
  }
  if (!ok) {
    db.rollback();
    return refuse(c, "server", Loc::key("Le serveur n'a pas pu enregistrer l'achat : réessayez plus tard."));
  }
  _stats.count("shop.bought");
  // The id is sent in the catalogue's own form, whichever form the client used.
  c.send({{"t", "bought"}, {"gold", a->gold - price}, {"kind", kind}, {"id", JsonRead::member(Cosmetics::item(kind, *id), "id")}});
  _profiles.send_profile(c.account_id);
}

void CosmeticService::equip(Client& c, MessageReader& r) {
  const std::string kind = r.text("kind");
  const std::optional<json> id = read_id(r.any("id"));
  if (!c.fields_ok(r)) return;
  std::optional<Account> a = _accounts.find(c.account_id);
  if (!a) return refuse(c, "server", Loc::key("Le serveur n'a pas pu enregistrer votre personnalisation : réessayez plus tard."));
  // The kind is checked as well, so an unknown one cannot become a new key in "equipped".
  if (!id || !Cosmetics::kind_index(kind) || !Wardrobe::owns(a->unlocked, kind, *id)) {
    return refuse(c, "not_owned", Loc::key("Cet objet n'est pas encore débloqué."));
  }
  // Kept in a named variable because catalogue_id may refer to a value inside it.
  const json item = Cosmetics::item(kind, *id);
  const json& catalogue_id = JsonRead::member(item, "id");
  QSqlQuery q(_db.db());
  if (is_avatar(kind)) {
    a->avatar = JsonRead::as_int(catalogue_id, 1);
    q.prepare("UPDATE accounts SET avatar = ? WHERE id = ?");
    q.addBindValue(a->avatar);
  } else {
    // The object is rewritten whole, so the choices for other kinds stay as they were loaded.
    a->equipped[kind] = Cosmetics::id_text(catalogue_id);
    q.prepare("UPDATE accounts SET equipped = ? WHERE id = ?");
    q.addBindValue(QString::fromStdString(a->equipped.dump()));
  }
  q.addBindValue(c.account_id);
  if (!q.exec()) {
    return refuse(c, "server", Loc::key("Le serveur n'a pas pu enregistrer votre personnalisation : réessayez plus tard."));
  }
  _stats.count("equip");
  // The account in memory already holds the saved choice, so the connection's look and the reply
  // are built from it without another read.
  ProfileService::take_look(c, *a);
  c.send({{"t", "profile"}, {"profile", _profiles.profile_of(*a)}});
}

}  // namespace quorne::lobby
