#include "app/launcher/verifier_main.h"

#include <cstdio>
#include <exception>
#include <string_view>

#include "core/match_check.h"

namespace quorne {

namespace {

constexpr std::string_view JOB_FLAG = "--job=";
constexpr std::string_view VERSION_FLAG = "--fake-version=";

std::vector<std::string> to_args(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  return out;
}

// The build's version, "0.0.0" when the project sets none.
std::string build_version() {
  std::string v = QUORNE_VERSION;
  return v.empty() ? "0.0.0" : v;
}

}  // namespace

VerifierArgs parse_verifier_args(const std::vector<std::string>& args) {
  VerifierArgs out;
  for (const std::string& a : args) {
    std::string_view s(a);
    if (s == "--verifier") {
      out.verifier = true;
    } else if (s.starts_with(JOB_FLAG)) {
      // Everything after the first "=", so a path that holds "=" still works.
      out.job = std::string(s.substr(JOB_FLAG.size()));
    } else if (s.starts_with(VERSION_FLAG)) {
      // Like the game's other valued flags: up to a second "=", if any.
      std::string_view v = s.substr(VERSION_FLAG.size());
      out.version = std::string(v.substr(0, v.find('=')));
    }
  }
  return out;
}

bool wants_verifier(int argc, char** argv) {
  return parse_verifier_args(to_args(argc, argv)).verifier;
}

std::string verifier_result_line(const VerifierArgs& args) {
  nlohmann::json result;
  // The server reads exactly one result line, whatever happens: a failure
  // that the checks did not foresee (memory running out on a huge job)
  // still ends as a refusal, not as a silent crash.
  try {
    result = MatchCheck::verify_file(args.job.value_or(""));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[Verifier] %s\n", e.what());
    result = {{"ok", false}, {"error", "fichier illisible"}};
  }
  result["version"] = args.version.value_or(build_version());
  return "@@RESULT " + result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int verifier_main(int argc, char** argv) {
  std::string line = verifier_result_line(parse_verifier_args(to_args(argc, argv)));
  // The result line is the only thing this mode writes on standard output.
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace quorne
