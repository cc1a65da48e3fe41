// A tree for the JSON read check: three calls that throw on a wrong type
// (lines 6 to 8) and four look-alikes that do not.
#include <variant>

void planted(const nlohmann::json& j, std::variant<int, double> v, QHash<int, int>::iterator it) {
  std::string a = j.value("name", std::string());
  int b = j["n"].get<int>();
  const std::string& c = j["s"].template get_ref<const std::string&>();
  int d = std::get<int>(v);  // std::get on a variant
  int e = it.value();
  // j.value("in a comment", 0)
  auto f = JsonRead::text(j, "name");
}

void own(nlohmann::json& list) {
  list.get_ref<nlohmann::json::array_t&>().reserve(4);  // own value, not outside data
}
