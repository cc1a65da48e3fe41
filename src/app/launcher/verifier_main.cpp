#include "app/launcher/verifier_main.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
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

// Written in the result's form: compact, every character outside ASCII
// escaped, so that no byte of a job can start a second line for a reader
// that splits lines on U+2028 or U+0085.
std::string result_line(const nlohmann::json& result) {
  return "@@RESULT " + result.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// The refusal line, made before the job is read, for the allocation that
// fails: the job's bounds keep an honest or hostile job far below any sane
// memory limit, but a server that runs the verifier under a tighter one
// still reads one line. Running out of memory cannot be left to an
// exception: the JSON library frees values through a work list of its own,
// and an allocation that fails while a value is destroyed during unwinding
// ends the process (std::terminate) before any handler runs.
std::string* out_of_memory_line = nullptr;

void out_of_memory() {
  const std::string& line = *out_of_memory_line;
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  _exit(0);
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
  const std::string version = args.version.value_or(build_version());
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
  result["version"] = version;
  return result_line(result);
}

int verifier_main(int argc, char** argv) {
  VerifierArgs args = parse_verifier_args(to_args(argc, argv));
  // Nothing has been written to standard output yet, so the handler's raw
  // write is the process's only line.
  static std::string refusal =
      result_line({{"ok", false},
                   {"error", "fichier illisible"},
                   {"version", args.version.value_or(build_version())}}) +
      "\n";
  out_of_memory_line = &refusal;
  std::set_new_handler(out_of_memory);
  std::string line = verifier_result_line(args);
  // The result line is the only thing this mode writes on standard output.
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace quorne
