#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quorne {

// What the verifier takes from the command line. The flags are recognised
// before and after a lone "--".
struct VerifierArgs {
  bool verifier = false;
  std::optional<std::string> job;      // text after the first "=" of the last "--job="
  std::optional<std::string> version;  // "--fake-version=", when given
};

VerifierArgs parse_verifier_args(const std::vector<std::string>& args);

// True when the command line asks for verifier mode.
bool wants_verifier(int argc, char** argv);

// The result line for these arguments: "@@RESULT " followed by compact JSON,
// without the newline. Reads the job file; writes nothing anywhere.
std::string verifier_result_line(const VerifierArgs& args);

// Runs the verifier on the job named by "--job=", prints the one result line
// on standard output and returns the process's exit code (always 0).
int verifier_main(int argc, char** argv);

}  // namespace quorne
