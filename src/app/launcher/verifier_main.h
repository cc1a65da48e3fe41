#pragma once

namespace quorne {

// True when the command line asks for verifier mode ("--verifier", before or
// after a lone "--").
bool wants_verifier(int argc, char** argv);

// Runs the verifier on the job named by "--job=", prints the one result line
// on standard output and returns the process's exit code.
int verifier_main(int argc, char** argv);

}  // namespace quorne
