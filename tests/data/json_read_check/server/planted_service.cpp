// The server side of the JSON read check's tree: one call that throws on a
// wrong type (line 5), and the same field read through the defensive reader.
void on_message(const nlohmann::json& m) {
  auto kind = JsonRead::text(m, "kind");
  int level = m.value("level", 0);
}
